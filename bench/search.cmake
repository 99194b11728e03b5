# The search window on a local file of 100 000 counter readings: a search up to the window shown and
# painted against opening the recordset alone; a heading sort against the recordset's own sort; the value
# list of 5 000 values on the local file and on the test MariaDB server (started by hand with
# tests/support/mariadb-test-server.sh start build/mariadb); sending every row of a multiple search.
tiv_add_benchmark(tivricerca_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/search_bench.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/contatori.cpp ${CMAKE_CURRENT_SOURCE_DIR}/contatori.h
    LIBS tivricerca tivgrid tivdata tivsys tivtestsupport Qt6::Widgets Qt6::Sql Qt6::Test)

# The search window's exports on a local file of 50 000 rows of 12 columns: the whole-rows xlsx export against
# libxlsxwriter alone on the same cells; the clipboard text of a 10 000-row block against a plain loop.
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
tiv_add_benchmark(tivesporta_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/esporta_bench.cpp
    LIBS tivricerca tivgrid tivdata tivsys PkgConfig::XLSXWRITER Qt6::Widgets Qt6::Sql)
