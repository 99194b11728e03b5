# The structure updater: a run on a company of 1 000 000 journal lines against the same run on an empty company,
# and the extraction of a model of 200 tables of 30 columns and 2 indexes.
tiv_add_benchmark(tivstrubel_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/strubel_bench.cpp
    LIBS tivstrubel tivinstallation tivschema Qt6::Sql)
