# The device link's receive state machine: 10 MB drained in one receive event against 10 KB, in a mode-1 link
# (delimited frames and plain lines) and in the polling protocol (one read per frame, as the protocol has it).
tiv_add_benchmark(tivricezione_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ricezione_bench.cpp
    LIBS tivcollegamento tivserialscripted)
