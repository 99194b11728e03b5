# The updater's extraction of one 100 MB member to its staged file against python3's zipfile, in the same run.
tiv_add_benchmark(tivestrazione_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/estrazione_bench.cpp
    LIBS tivupdara Qt6::Core)
