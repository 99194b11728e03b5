# The terminal requests HELLO and CK with an exchange folder of five years of dated backups (about 1800 day
# folders, 10 000 files) against an empty one (aim: at most 1.5x).
tiv_add_benchmark(tivrichieste_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/richieste_bench.cpp
    LIBS tivcollegamento)
