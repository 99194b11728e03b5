# Recordsets: client-side rows with filter, sort, find, bookmarks and optimistic or batch writes.
list(APPEND TIVDATA_SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/fieldtypes.cpp ${CMAKE_CURRENT_SOURCE_DIR}/fieldtypes.h
    ${CMAKE_CURRENT_SOURCE_DIR}/filter.cpp ${CMAKE_CURRENT_SOURCE_DIR}/filter.h
    ${CMAKE_CURRENT_SOURCE_DIR}/recordset.cpp ${CMAKE_CURRENT_SOURCE_DIR}/recordset.h
)
list(APPEND TIVDATA_TESTS
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/filter_tests.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/recordset_fixture.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/recordset_fixture.h
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/recordset_sqlite_tests.cpp
)
list(APPEND TIVDATA_MARIADB_TESTS
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/recordset_fixture.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/recordset_fixture.h
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/recordset_mariadb_tests.cpp
)
