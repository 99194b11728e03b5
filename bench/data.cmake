# Recordsets on a local file of 200 000 counter readings: reading them all, the first rows of an
# asynchronous open, and adding rows through AddNew/Update, each against the bare Qt SQL loop.
tiv_add_benchmark(tivdata_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/data_bench.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/contatori.cpp ${CMAKE_CURRENT_SOURCE_DIR}/contatori.h LIBS tivdata tivsys Qt6::Sql)
