# The data grid on a local file of 100 000 counter readings: binding and painting the first screen, MoveLast
# with its repaint, and a filter with the grid bound, each against the bare recordset.
tiv_add_benchmark(tivgrid_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/grid_bench.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/contatori.cpp ${CMAKE_CURRENT_SOURCE_DIR}/contatori.h
    LIBS tivgrid tivdata tivsys Qt6::Widgets Qt6::Sql)
