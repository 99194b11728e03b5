# The terminal's collection headers file: 400 records (each an INC6, an INC and a PRE header with their
# lines and an advance closing, each record its own registration) into a journal of 150 000 headers against
# an empty journal, on SQLite and on the test MariaDB server (started by hand with
# tests/support/mariadb-test-server.sh start build/mariadb). Aim: at most 1.5x.
tiv_add_benchmark(tivincassi_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/incassi_bench.cpp
    LIBS tivimportazione tivcom tivui tivinstallation tivtestsupport Qt6::Sql Qt6::Widgets)
target_compile_definitions(tivincassi_bench PRIVATE TIV_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tivincassi_bench TivoraApplicazione)
