# The structure updater: a run on a company of 1 000 000 journal lines against the same run on an empty company,
# on SQLite and on the test MariaDB server (start it by hand: tests/support/mariadb-test-server.sh start
# build/mariadb), the company's journal description wider than the model's; and the extraction of a model of 200
# tables of 30 columns and 2 indexes.
tiv_add_benchmark(tivstrubel_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/strubel_bench.cpp
    LIBS tivstrubel tivinstallation tivschema tivtestsupport Qt6::Sql)
