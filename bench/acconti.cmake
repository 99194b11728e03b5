# The advances form on three years of a hall's daily ACC, HOP and INC entries against the same 200 machines on
# a company holding only today: the opening with its first page, a next page, and a save (aim: at most 1.5x).
tiv_add_benchmark(tivacconti_bench
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/acconti_bench.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/storico.cpp ${CMAKE_CURRENT_SOURCE_DIR}/storico.h
    LIBS tivacconti tivcom tivui tivinstallation Qt6::Sql Qt6::Widgets)
target_compile_definitions(tivacconti_bench PRIVATE TIV_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tivacconti_bench TivoraApplicazione)
