# Connections from the system's connection strings, and the Access notation run on SQLite.
list(APPEND TIVDATA_SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/connectionstring.cpp ${CMAKE_CURRENT_SOURCE_DIR}/connectionstring.h
    ${CMAKE_CURRENT_SOURCE_DIR}/connection.cpp ${CMAKE_CURRENT_SOURCE_DIR}/connection.h
    ${CMAKE_CURRENT_SOURCE_DIR}/accessadapter.cpp ${CMAKE_CURRENT_SOURCE_DIR}/accessadapter.h
    ${CMAKE_CURRENT_SOURCE_DIR}/dialect.h)
list(APPEND TIVDATA_TESTS
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/connection_string_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/connection_sqlite_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/adapter_text_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/adapter_sqlite_test.cpp)
list(APPEND TIVDATA_MARIADB_TESTS
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/connection_mariadb_test.cpp)
