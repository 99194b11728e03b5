# The collector's start up to its main window (the start procedure on the company, the start-up export, the
# main window loaded) on a company of 15 000 machines against an empty one.
tiv_add_benchmark(tivcollettore_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/collettore_bench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/installazione.h
    LIBS tivcollettorefinestre tivcom tivui tivinstallation Qt6::Sql Qt6::Widgets)
target_compile_definitions(tivcollettore_bench PRIVATE TIV_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tivcollettore_bench TivoraApplicazione)
