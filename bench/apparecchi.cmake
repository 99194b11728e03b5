# The machine form on 20 000 machines: its load against the bare QSqlQuery fetch of the same query, and one
# navigation step against the same on 10 rows.
tiv_add_benchmark(tivapparecchi_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/apparecchi_bench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/installazione.h
    LIBS tivapparecchi tivcom tivui tivinstallation Qt6::Sql Qt6::Widgets)
target_compile_definitions(tivapparecchi_bench PRIVATE TIV_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tivapparecchi_bench TivoraApplicazione)
