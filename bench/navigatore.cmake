# The browser adapter and the VLT reading window: the body of a 2 MB page written and cleaned against a 20 KB
# page (aim: about the same time per byte); a batch of 20 machines on the test portal with the window's time
# scale at 0.01 against one machine (aim: at most 25 times).
tiv_add_benchmark(tivnavigatore_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/navigatore_bench.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/storico.cpp ${CMAKE_CURRENT_SOURCE_DIR}/storico.h
    LIBS tivgestoriforms tivschema tivcom tivui tivinstallation Qt6::Sql Qt6::Widgets)
target_compile_definitions(tivnavigatore_bench PRIVATE TIV_BUILD_DIR="${CMAKE_BINARY_DIR}"
    TIV_PORTALE_PROVA="${PROJECT_SOURCE_DIR}/extensions/portals/tests/portale/portale-prova.sh")
add_dependencies(tivnavigatore_bench TivoraApplicazione)
