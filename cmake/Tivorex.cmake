# Build helpers shared by every component folder.

set(TIV_WARNINGS -Wall -Wextra)
if(TIV_WERROR)
    list(APPEND TIV_WARNINGS -Werror)
endif()

# Warnings for a target of our own code.
function(tiv_warnings target)
    target_compile_options(${target} PRIVATE ${TIV_WARNINGS})
endfunction()

# tiv_add_library(name [SHARED|STATIC] SOURCES ... LIBS ... [OUTPUT_NAME n])
function(tiv_add_library name)
    cmake_parse_arguments(L "SHARED;STATIC" "OUTPUT_NAME" "SOURCES;LIBS;PUBLIC_LIBS" ${ARGN})
    set(kind SHARED)
    if(L_STATIC)
        set(kind STATIC)
    endif()
    add_library(${name} ${kind} ${L_SOURCES})
    target_link_libraries(${name} PUBLIC ${L_PUBLIC_LIBS} PRIVATE ${L_LIBS})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    if(L_OUTPUT_NAME)
        set_target_properties(${name} PROPERTIES OUTPUT_NAME ${L_OUTPUT_NAME})
    endif()
    tiv_warnings(${name})
endfunction()

# A plugin library as the object registry loads it: bin/<Name>.so, no "lib" prefix.
function(tiv_add_plugin name)
    cmake_parse_arguments(P "" "OUTPUT_DIRECTORY" "SOURCES;LIBS" ${ARGN})
    add_library(${name} MODULE ${P_SOURCES})
    target_link_libraries(${name} PRIVATE tivcom ${P_LIBS})
    set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so")
    if(P_OUTPUT_DIRECTORY)
        set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${P_OUTPUT_DIRECTORY})
    endif()
    tiv_warnings(${name})
endfunction()

# tiv_add_gtest(name SOURCES ... LIBS ... [MARIADB] [MARIADB_DEFAULTS] [GALERA] [GUARDED] [LOCK resource]
#               [FIXTURE name] [PREFIX text])
# One GoogleTest program; its cases become CTest tests. MARIADB ties them to the test server fixture; each
# case works in databases of its own on it (see tests/support/mariadbserver.h), so they run side by side.
# MARIADB_DEFAULTS ties them to the servers with MariaDB's own settings (tests/support/mariadbdefaults.h),
# GALERA to the test Galera cluster's.
# GUARDED runs them under the programs' guarded application object instead of a plain QApplication.
# LOCK makes its cases take turns with every other test holding that resource. FIXTURE ties them to another
# fixture of the run (an outside party its setup test starts). PREFIX names the cases in place of the
# fixture's own prefix, for two programs built from one source whose cases would otherwise share names.
function(tiv_add_gtest name)
    cmake_parse_arguments(T "MARIADB;MARIADB_DEFAULTS;GALERA;GUARDED" "LOCK;FIXTURE;PREFIX" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    set(entry tivtestmain)
    if(T_GUARDED)
        set(entry tivtestmain_guarded)
    endif()
    target_link_libraries(${name} PRIVATE ${entry} ${T_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    tiv_warnings(${name})
    set(props TIMEOUT 300)
    set(prefix "")
    if(T_MARIADB)
        # One server for the run. The prefix keeps its tests apart from the SQLite twins that many of them
        # have under the same case names.
        list(APPEND props FIXTURES_REQUIRED mariadb)
        set(prefix "MariaDB:")
    elseif(T_MARIADB_DEFAULTS)
        list(APPEND props FIXTURES_REQUIRED mariadb_defaults RESOURCE_LOCK mariadb_defaults)
        set(prefix "MariaDB:")
    elseif(T_GALERA)
        list(APPEND props FIXTURES_REQUIRED galera RESOURCE_LOCK galera)
        set(prefix "Galera:")
    endif()
    if(DEFINED T_PREFIX)
        set(prefix "${T_PREFIX}")
    endif()
    if(T_LOCK)
        list(APPEND props RESOURCE_LOCK ${T_LOCK})
    endif()
    if(T_FIXTURE)
        list(APPEND props FIXTURES_REQUIRED ${T_FIXTURE})
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_PREFIX "${prefix}"
                         PROPERTIES ${props})
endfunction()

# tiv_add_benchmark(name SOURCES ... LIBS ...): built by default, never run by the tests.
function(tiv_add_benchmark name)
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    target_link_libraries(${name} PRIVATE benchmark::benchmark ${B_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
    tiv_warnings(${name})
endfunction()
