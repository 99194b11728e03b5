# A card payment's save through the card-deposit form, with its day total, on a company holding ten years of
# card payments (about 40 000 POS headers with their lines) against one day of them. The ratio should stay
# near 1.
tiv_add_benchmark(tivpos_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/pos_bench.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/storico.cpp ${CMAKE_CURRENT_SOURCE_DIR}/storico.h
    LIBS tivpos tivcom tivui tivinstallation Qt6::Sql Qt6::Widgets)
target_compile_definitions(tivpos_bench PRIVATE TIV_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tivpos_bench TivoraApplicazione)
