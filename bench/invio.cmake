# The upload of the journal and the readings: 5 000 headers (8 collection rows and 4 lines each) and
# 10 000 readings sent to a head office that holds 500 000 readings of other halls, against the same sent
# to an empty head office: at most 1.5. Also counts the head-office statements per header.
tiv_add_benchmark(tivclientsala_invio_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/invio_bench.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/storico.cpp ${CMAKE_CURRENT_SOURCE_DIR}/storico.h
    LIBS tivclientsalacore tivschema tivcom tivui tivinstallation Qt6::Sql Qt6::Widgets)
target_compile_definitions(tivclientsala_invio_bench PRIVATE TIV_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tivclientsala_invio_bench TivoraApplicazione)
