# The shell's start-up, login, component check, closing and competence-date forms, and its launcher glue.
list(APPEND TIVSHELL_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/dichiarazioni.cpp ${CMAKE_CURRENT_LIST_DIR}/dichiarazioni.h
    ${CMAKE_CURRENT_LIST_DIR}/frmsplash.cpp ${CMAKE_CURRENT_LIST_DIR}/frmsplash.h
    ${CMAKE_CURRENT_LIST_DIR}/frmregistra.cpp ${CMAKE_CURRENT_LIST_DIR}/frmregistra.h
    ${CMAKE_CURRENT_LIST_DIR}/frmlogin.cpp ${CMAKE_CURRENT_LIST_DIR}/frmlogin.h
    ${CMAKE_CURRENT_LIST_DIR}/frmchiudi.cpp ${CMAKE_CURRENT_LIST_DIR}/frmchiudi.h
    ${CMAKE_CURRENT_LIST_DIR}/frmdatacompetenza.cpp ${CMAKE_CURRENT_LIST_DIR}/frmdatacompetenza.h)
list(APPEND TIVSHELL_LIBS tivlancio)
