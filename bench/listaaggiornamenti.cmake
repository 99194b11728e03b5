# The updater's installation scan with and without the comparison against an update list, in the same run.
tiv_add_benchmark(tivlistaaggiornamenti_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/listaaggiornamenti_bench.cpp
    LIBS tivupdara tivcanaleaggiornamenti)
target_include_directories(tivlistaaggiornamenti_bench PRIVATE ${PROJECT_SOURCE_DIR})
