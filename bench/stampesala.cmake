# The hall prints: the seven-day advances print to PDF on three years of a 200-machine hall against the same
# on those seven days alone (aim: at most 1.5 times), and the card-payment preparation of a year of 40 000
# headers against a bare prepared insert of the same rows (aim: at most twice).
tiv_add_benchmark(tivstampesala_bench
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/stampesala_bench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/storico.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/storico.h
    LIBS tivstampesala tivcom tivui tivinstallation tivtestsupport Qt6::Sql Qt6::Widgets)
target_compile_definitions(tivstampesala_bench PRIVATE TIV_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tivstampesala_bench TivoraApplicazione)
