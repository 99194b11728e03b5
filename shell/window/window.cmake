# The shell's main window: the fixed ribbon, the static menu and the menu movie, the opening check and
# the menu style chooser.
find_package(Qt6 REQUIRED COMPONENTS WebEngineWidgets WebChannel)

set(TIVSHELL_WINDOW_DIR ${CMAKE_CURRENT_LIST_DIR})
set(TIVSHELL_WINDOW_SOURCES
    ${TIVSHELL_WINDOW_DIR}/disegni.cpp ${TIVSHELL_WINDOW_DIR}/disegni.h
    ${TIVSHELL_WINDOW_DIR}/filmatomenu.cpp ${TIVSHELL_WINDOW_DIR}/filmatomenu.h
    ${TIVSHELL_WINDOW_DIR}/frmmenuprincipale.cpp ${TIVSHELL_WINDOW_DIR}/frmmenuprincipale.h
    ${TIVSHELL_WINDOW_DIR}/frmtipomenu.cpp ${TIVSHELL_WINDOW_DIR}/frmtipomenu.h
    ${TIVSHELL_WINDOW_DIR}/menustatico.cpp ${TIVSHELL_WINDOW_DIR}/menustatico.h
    ${TIVSHELL_WINDOW_DIR}/orologio.cpp ${TIVSHELL_WINDOW_DIR}/orologio.h
)
set(TIVSHELL_WINDOW_LIBS tivribbon tivui tivsys tivdata Qt6::Widgets Qt6::WebEngineWidgets Qt6::WebChannel)
# The caption shows the shell's own version.
set_source_files_properties(${TIVSHELL_WINDOW_DIR}/frmmenuprincipale.cpp PROPERTIES COMPILE_DEFINITIONS
    "TIV_SHELL_VERSION_MAJOR=${PROJECT_VERSION_MAJOR};TIV_SHELL_VERSION_MINOR=${PROJECT_VERSION_MINOR};TIV_SHELL_VERSION_PATCH=${PROJECT_VERSION_PATCH}")

list(APPEND TIVSHELL_SOURCES ${TIVSHELL_WINDOW_SOURCES})
list(APPEND TIVSHELL_LIBS ${TIVSHELL_WINDOW_LIBS})

# The window's tests run on its own sources and a stand-in of the routines of the other shell forms.
tiv_add_gtest(tivshellwindow_tests
    SOURCES
        ${TIVSHELL_WINDOW_SOURCES}
        ${TIVSHELL_WINDOW_DIR}/tests/shellstub.cpp ${TIVSHELL_WINDOW_DIR}/tests/shellstub.h
        ${TIVSHELL_WINDOW_DIR}/tests/finestrafixture.h
        ${TIVSHELL_WINDOW_DIR}/tests/menustatico_test.cpp
        ${TIVSHELL_WINDOW_DIR}/tests/frmmenuprincipale_test.cpp
        ${TIVSHELL_WINDOW_DIR}/tests/verificaapertura_test.cpp
        ${TIVSHELL_WINDOW_DIR}/tests/frmtipomenu_test.cpp
    LIBS ${TIVSHELL_WINDOW_LIBS} tivapptestsupport tivdemomenu_lib Qt6::Test)
target_compile_definitions(tivshellwindow_tests PRIVATE TIV_DEMO_ASSETS="${TIV_DEMO_ASSETS}"
                                                        TIV_DEMO_SOURCES="${PROJECT_SOURCE_DIR}/tools/demo")
add_dependencies(tivshellwindow_tests tivdemoassets)

# The main window among the shell's real forms (closing form, competence-date dialog), under the shell's
# guarded application object.
tiv_add_gtest(tivshellchiusura_tests GUARDED
    SOURCES ${TIVSHELL_WINDOW_DIR}/tests/chiusura_test.cpp
    LIBS tivshell tivshelltestsupport)

# The real shell under an X server with a window manager: maximised after the login, and a frame close ends
# it through the closing form. Run alone: it times the three seconds of the shutdown.
add_test(NAME ShellChiusuraDallaCornice
         COMMAND bash ${TIVSHELL_WINDOW_DIR}/tests/chiusura_xvfb.sh ${CMAKE_BINARY_DIR})
set_tests_properties(ShellChiusuraDallaCornice PROPERTIES RUN_SERIAL TRUE TIMEOUT 180)

# The real shell on a 1280 x 1024 screen: the tiles at the ends of the menu page's rows are on the screen and each
# opens its window. It drives an X server of its own.
add_test(NAME ShellTessereDelMenu COMMAND bash ${TIVSHELL_WINDOW_DIR}/tests/tessere_xvfb.sh ${CMAKE_BINARY_DIR})
set_tests_properties(ShellTessereDelMenu PROPERTIES TIMEOUT 240)
