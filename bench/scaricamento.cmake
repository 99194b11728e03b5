# The updater's download client against libcurl: a 100 MB file from the test nginx on loopback, in the same run.
find_package(CURL REQUIRED)
tiv_add_benchmark(tivscaricamento_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/scaricamento_bench.cpp
    LIBS tivupdaterdownload tivhttptestserver CURL::libcurl Qt6::Gui Qt6::Network)
target_compile_definitions(tivscaricamento_bench PRIVATE
    TIV_HTTP_SCRIPT="${PROJECT_SOURCE_DIR}/tests/support/http-test-servers.sh")
