# The remote mode's download: 200 archive files of 100 KB from the loopback FTP server with TLS against
# copying the same files between folders, in the same run.
tiv_add_benchmark(tivftpremoto_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ftpremoto_bench.cpp
    LIBS tivcollettore Qt6::Core)
target_compile_definitions(tivftpremoto_bench PRIVATE
    TIV_FTP_SERVER_PROVA="${PROJECT_SOURCE_DIR}/tests/support/ftp-server-prova.py")
