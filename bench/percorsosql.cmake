# A statement on its whole way from the application object to SQLite (Execute, OpenRecordset), against the
# bare query SQLite runs.
tiv_add_benchmark(tivpercorsosql_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/percorsosql_bench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/installazione.h
    LIBS tivcom tivui tivinstallation tivtraduci Qt6::Sql)
target_compile_definitions(tivpercorsosql_bench PRIVATE TIV_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tivpercorsosql_bench TivoraApplicazione)
