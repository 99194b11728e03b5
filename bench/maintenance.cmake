# One machine withdrawal, and one hall fund change, saved on a company holding ten years of a 60-machine hall
# (about 650 000 machine rows and 1.3 million journal lines) against the same save on an empty company: the
# ratios should stay near 1.
tiv_add_benchmark(tivmanutenzione_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/maintenance_bench.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/storico.cpp ${CMAKE_CURRENT_SOURCE_DIR}/storico.h
    LIBS tivmanutenzione tivcom tivui tivinstallation Qt6::Sql Qt6::Widgets)
target_compile_definitions(tivmanutenzione_bench PRIVATE TIV_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tivmanutenzione_bench TivoraApplicazione)
