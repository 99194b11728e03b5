# The VLT request list of 10 000 and 100 000 lines read back through the browser adapter and read as the
# machine selection window reads it (aim: seconds for 100 000 lines).
tiv_add_benchmark(tivpaginaportale_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/paginaportale_bench.cpp
    LIBS tivgestoricore tivbrowser Qt6::Widgets)
