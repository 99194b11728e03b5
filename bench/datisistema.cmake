# The structure updater's system rows copy: 5 000 model rows overwriting a company table that holds them all,
# against the same rows added to an empty company table.
tiv_add_benchmark(tivdatisistema_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/datisistema_bench.cpp
    LIBS tivstrubel tivschema Qt6::Sql)
