# The van movements file of 200 records on a company of 15 000 machines with 100 000 warehouse movement lines
# against one with none, on SQLite and on the test MariaDB server (aim: at most 1.5x).
tiv_add_benchmark(tivfurgoni_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/furgoni_bench.cpp
    LIBS tivimportazione tivcom tivui tivinstallation tivtestsupport Qt6::Sql)
target_compile_definitions(tivfurgoni_bench PRIVATE TIV_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tivfurgoni_bench TivoraApplicazione)
