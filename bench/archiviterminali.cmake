# The terminals' archive files written by the export's writers on a company of 2 000 venues and 15 000 machines
# (12 000 active, 500 change machines) holding 600 000 collection rows against the same company with 60 000, on
# SQLite: each file and the whole export (aim: the large history at most 1.5x the small one).
tiv_add_benchmark(tivarchiviterminali_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/archiviterminali_bench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/installazione.h
    LIBS tivarchivi tivcom tivui tivinstallation Qt6::Sql Qt6::Widgets)
target_compile_definitions(tivarchiviterminali_bench PRIVATE TIV_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tivarchiviterminali_bench TivoraApplicazione)
