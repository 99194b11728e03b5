# The scratch-card window's load (four lists and the balances) and the closing's save with its reload, on a
# company holding ten years of the book among 1 000 000 journal lines, against one month of the same. The
# ratios should stay near 1.
tiv_add_benchmark(tivgrattaevinci_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/grattaevinci_bench.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/storico.cpp ${CMAKE_CURRENT_SOURCE_DIR}/storico.h
    ${CMAKE_CURRENT_SOURCE_DIR}/libri.cpp ${CMAKE_CURRENT_SOURCE_DIR}/libri.h
    LIBS tivgrattaevinci tivlibrocassa tivcom tivui tivinstallation Qt6::Sql Qt6::Widgets)
target_compile_definitions(tivgrattaevinci_bench PRIVATE TIV_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tivgrattaevinci_bench TivoraApplicazione TivCalcolatrice)
