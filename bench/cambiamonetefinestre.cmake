# The balances window's page fill (16 balances) on ten years of a 40-machine hall against the same machines
# with one day of movements (aim: at most 1.5x), and the movement list of one month on that history against
# a table that holds that month only (aim: about 1).
tiv_add_benchmark(tivcambiamonete_finestre_bench
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/cambiamonetefinestre_bench.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/storico.cpp ${CMAKE_CURRENT_SOURCE_DIR}/storico.h
    LIBS tivcambiamonete tivcom tivui tivinstallation Qt6::Sql Qt6::Widgets)
target_compile_definitions(tivcambiamonete_finestre_bench PRIVATE TIV_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tivcambiamonete_finestre_bench TivoraApplicazione)
