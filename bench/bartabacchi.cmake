# The tobacco window's load (three lists and the balances) on a company holding ten years of the three cash
# books among 200 000 headers and 1 000 000 journal lines, against one month of the same; and a list fill
# over 600 headers of its code against 60 000; and the bar closing's save with its reload on the same two
# companies. The ratios should stay near 1.
tiv_add_benchmark(tivbartabacchi_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bartabacchi_bench.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/storico.cpp ${CMAKE_CURRENT_SOURCE_DIR}/storico.h
    ${CMAKE_CURRENT_SOURCE_DIR}/libri.cpp ${CMAKE_CURRENT_SOURCE_DIR}/libri.h
    LIBS tivbartabacchi tivlibrocassa tivcom tivui tivinstallation Qt6::Sql Qt6::Widgets)
target_compile_definitions(tivbartabacchi_bench PRIVATE TIV_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tivbartabacchi_bench TivoraApplicazione TivCalcolatrice)
