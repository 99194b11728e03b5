# A refill save and a hopper-level save on a hall of 200 machines, on a company holding three years of their
# closed REF and HOP headers with a row per machine, against the same on a company holding only today: the
# ratios should stay near 1.
tiv_add_benchmark(tivrefillhopper_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/machineentries_bench.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/storico.cpp ${CMAKE_CURRENT_SOURCE_DIR}/storico.h
    LIBS tivrefill tivhopper tivcom tivui tivinstallation Qt6::Sql Qt6::Widgets)
target_compile_definitions(tivrefillhopper_bench PRIVATE TIV_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tivrefillhopper_bench TivoraApplicazione)
