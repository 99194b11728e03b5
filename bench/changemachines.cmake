# A CAM posting with 50 pending movements on a company holding ten years of a 40-machine hall (about 200 000
# movements with their headers, collection rows and lines) against the same on an empty company, and the
# balance of a machine with 5 000 movements against one with a single movement: the ratios should stay
# near 1. The fund wizard on the same companies: a keypad key on a money tab for the machine with 5 000
# movements against the one with a single movement (aim: about 1), and "Salvataggio" up to "Salvataggio
# effettuato" on the ten years against the empty company (aim: at most 1.5x).
tiv_add_benchmark(tivcambiamonete_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/changemachines_bench.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/storico.cpp ${CMAKE_CURRENT_SOURCE_DIR}/storico.h
    LIBS tivcambiamonete tivcambiamonetecore tivcom tivui tivinstallation Qt6::Sql Qt6::Widgets)
target_compile_definitions(tivcambiamonete_bench PRIVATE TIV_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tivcambiamonete_bench TivoraApplicazione)
