# The receive path of terminal messages during a modem call (the countdown set back by each message, the modem's
# clock ticking every second) against the same link with no modem configured.
tiv_add_benchmark(tivmodem_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/modem_bench.cpp
    LIBS tivcollegamento tivserialscripted)
