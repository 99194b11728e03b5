# The view configurator on a local file of 100 000 counter readings: the dialog up to the end of its first
# tick against a bare grid bound to the same rows.
tiv_add_benchmark(tivviewconfig_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/viewconfig_bench.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/contatori.cpp ${CMAKE_CURRENT_SOURCE_DIR}/contatori.h
    LIBS tivviewconfig tivgrid tivdata tivsys Qt6::Widgets Qt6::Sql)
