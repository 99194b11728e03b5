# The meter record form on 1.5 million readings: its opening up to the first reading shown against a bare
# QSqlQuery reading the first 100 rows of the same statement, the filter of one code over one year against
# the bare query, and one navigation step on all the readings against the same on 100.
tiv_add_benchmark(tivfrmcontatori_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/frmcontatori_bench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/installazione.h
    LIBS tivcontatorimenu tivcom tivui tivinstallation Qt6::Sql Qt6::Widgets)
target_compile_definitions(tivfrmcontatori_bench PRIVATE TIV_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tivfrmcontatori_bench TivoraApplicazione txtTivRicerca)
