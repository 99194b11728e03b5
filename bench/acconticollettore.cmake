# The terminal's advances and refills file of 1 000 lines (each its own registration, then the marked headers
# recomputed and posted) on a journal of 150 000 headers and 600 000 machine rows against an empty journal, on
# SQLite and on the test MariaDB server (aim: at most 1.5x).
tiv_add_benchmark(tivacconticollettore_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/acconticollettore_bench.cpp
    LIBS tivimportazione tivcom tivui tivinstallation tivtestsupport Qt6::Sql Qt6::Widgets)
target_compile_definitions(tivacconticollettore_bench PRIVATE TIV_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tivacconticollettore_bench TivoraApplicazione)
