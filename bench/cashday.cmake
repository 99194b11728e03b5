# The cancel of a pre-closing and the load of the detail window, each with 500 open entries, the load of
# the opening window with its vault balance, the load of the pre-closing with its figures, and the closing's
# load with three date changes and its save, on a company
# holding ten years of a 60-machine hall with its closed POS, REF, VER, CAM and CAV headers, against the same
# on an empty company: the ratios should stay near 1.
tiv_add_benchmark(tivconteggi_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/cashday_bench.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/storico.cpp ${CMAKE_CURRENT_SOURCE_DIR}/storico.h
    LIBS tivconteggi tivcom tivui tivinstallation Qt6::Sql Qt6::Widgets)
target_compile_definitions(tivconteggi_bench PRIVATE TIV_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tivconteggi_bench TivoraApplicazione)
