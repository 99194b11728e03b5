# The previous reading of a machine and its payout percentages on 1.5 million meter readings against 1 000,
# on SQLite and on the test MariaDB server: the ratio should stay near 1. The batch meter entry's list
# against the bare machine query (aim 1.5x at most) and its save against bare inserts (aim 2x at most). The
# terminal's meter readings file of 5 000 readings into 1 000 000 readings against 10 000 (aim 1.5x at most).
tiv_add_benchmark(tivcontatori_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/letture_bench.cpp
    LIBS tivimportazione tivcontatorimenu tivcontatori tivcom tivui tivinstallation tivtestsupport Qt6::Sql Qt6::Widgets)
target_compile_definitions(tivcontatori_bench PRIVATE TIV_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tivcontatori_bench TivoraApplicazione)
