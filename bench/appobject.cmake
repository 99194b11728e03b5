# LeggiSettaggio on a settings table of 20 000 rows, through the built plugin as the programs load it.
tiv_add_benchmark(tivapplicazione_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/appobject_bench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/installazione.h
    LIBS tivcom tivui tivinstallation Qt6::Sql)
target_compile_definitions(tivapplicazione_bench PRIVATE TIV_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tivapplicazione_bench TivoraApplicazione)
