# The head-office settings window: its load and one save of its row, on a company holding ten years of a
# 60-machine hall against the same on an empty company: the ratios should stay near 1. The synchronisation's
# machines step of 3 000 machines onto a company holding them against onto an empty one: at most 1.5. The
# reading of the socket answer of those machines against their apply from a direct download: at most 0.5.
tiv_add_benchmark(tivclientsala_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/clientsala_bench.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/storico.cpp ${CMAKE_CURRENT_SOURCE_DIR}/storico.h
    LIBS tivclientsala tivclientsalacore tivsedesockettest tivschema tivcom tivui tivinstallation Qt6::Sql Qt6::Widgets)
target_compile_definitions(tivclientsala_bench PRIVATE TIV_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tivclientsala_bench TivoraApplicazione)
