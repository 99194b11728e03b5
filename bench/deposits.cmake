# The hall-cash deposit form's opening (with the vault value) and one deposit saved, on a company holding ten
# years of a 60-machine hall (1.3 million journal lines) against one month: the ratios should stay near 1.
tiv_add_benchmark(tivgiroconto_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/deposits_bench.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/storico.cpp ${CMAKE_CURRENT_SOURCE_DIR}/storico.h
    LIBS tivgiroconto tivcom tivui tivinstallation Qt6::Sql Qt6::Widgets)
target_compile_definitions(tivgiroconto_bench PRIVATE TIV_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tivgiroconto_bench TivoraApplicazione)
