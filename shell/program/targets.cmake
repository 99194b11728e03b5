# The shell library made of every part's sources, and the program above bin/. Included last, once each part
# has added its sources.
tiv_add_library(tivshell STATIC
    SOURCES ${TIVSHELL_SOURCES}
    PUBLIC_LIBS tivribbon tivlancio tivcom tivui tivdata tivsys Qt6::Widgets ${TIVSHELL_LIBS})

add_executable(Ludora ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(Ludora PRIVATE tivshell)
target_compile_definitions(Ludora PRIVATE TIV_LUDORA_VERSION="${PROJECT_VERSION}")
set_target_properties(Ludora PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
tiv_warnings(Ludora)

add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/tests ${CMAKE_CURRENT_BINARY_DIR}/program-tests)
