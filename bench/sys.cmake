# Money parse and format, and Val, over a few thousand texts.
tiv_add_benchmark(tivsys_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/sys_bench.cpp LIBS tivsys)
