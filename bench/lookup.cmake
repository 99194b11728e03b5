# The look-up control on 20 000 venues, on SQLite and on the test MariaDB (when it runs): a unique resolve
# (typed text + Enter) and one Text set, each against the bare fetch of the control's query.
tiv_add_benchmark(tivtxtricerca_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/lookup_bench.cpp
    LIBS tivtxtricerca tivinstallation tivtestsupport Qt6::Sql Qt6::Widgets Qt6::Test)
add_dependencies(tivtxtricerca_bench TivoraApplicazione TivUpRicerca)
