# The uploads of the terminals: blocks written into a received file already holding 50 MB against an empty
# one (aim: about 1x, at most 1.3x), and the transfer coding of 10 MB in 255-unit calls (aim: 50 MB/s).
tiv_add_benchmark(tivcaricamento_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/caricamento_bench.cpp
    LIBS tivcollegamento)
