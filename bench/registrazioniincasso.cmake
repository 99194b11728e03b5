# The collection posting engine: 10 000 calls on new-slot collection headers of 11 lines each, in a journal of
# 1 000 000 lines against the same in an empty journal (aim: at most 1.5x).
tiv_add_benchmark(tivregistrazioniincasso_bench
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/registrazioniincasso_bench.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/storico.cpp ${CMAKE_CURRENT_SOURCE_DIR}/storico.h
    LIBS tivregistrazioniincasso tivcom tivui tivinstallation Qt6::Sql Qt6::Widgets)
target_compile_definitions(tivregistrazioniincasso_bench PRIVATE TIV_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tivregistrazioniincasso_bench TivoraApplicazione)
