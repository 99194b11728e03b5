# The terminal's collection details file of 3 000 records and its totals pass on 15 000 machines holding
# 600 000 earlier machine rows against the same machines without collection history, on SQLite and on the
# test MariaDB server (aim: at most 1.5x).
tiv_add_benchmark(tivdettagli_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/dettagli_bench.cpp
    LIBS tivimportazione tivcom tivui tivinstallation tivtestsupport Qt6::Sql Qt6::Widgets)
target_compile_definitions(tivdettagli_bench PRIVATE TIV_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tivdettagli_bench TivoraApplicazione)
