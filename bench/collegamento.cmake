# The device link's configuration lookup on a long file against a short one, and the application log on a
# large Log.txt against an empty one.
tiv_add_benchmark(tivcollegamento_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/collegamento_bench.cpp
    LIBS tivcollegamento)
