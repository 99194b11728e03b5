# The cash books' export routine on 50 000 closing rows against a bare libxlsxwriter loop writing the
# same cells (ratio at most 1.5), and the real 501-row tobacco closing export, click to file opened
# (under one second).
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
tiv_add_benchmark(tivesportalibri_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/esportalibri_bench.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/storico.cpp ${CMAKE_CURRENT_SOURCE_DIR}/storico.h
    ${CMAKE_CURRENT_SOURCE_DIR}/libri.cpp ${CMAKE_CURRENT_SOURCE_DIR}/libri.h
    LIBS tivlibrocassa tivexcel tivcom tivui tivinstallation Qt6::Sql Qt6::Widgets Qt6::Test PkgConfig::XLSXWRITER)
target_compile_definitions(tivesportalibri_bench PRIVATE TIV_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tivesportalibri_bench TivoraApplicazione TivCalcolatrice)
