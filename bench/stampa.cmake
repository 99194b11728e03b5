# The openings and closings print: "&PDF" over ten years of cash days (3 650 rows), preparation included,
# against rendering the same report to PDF from the work copy already filled (aim: at most twice).
tiv_add_benchmark(tivstampa_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/stampa_bench.cpp
    LIBS tivstampa tivcom tivui tivinstallation tivtestsupport Qt6::Sql Qt6::Widgets)
target_compile_definitions(tivstampa_bench PRIVATE TIV_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tivstampa_bench TivoraApplicazione)
