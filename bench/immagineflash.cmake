# The flash image loader: a 2 MiB image of 32 Intel HEX banks loaded into the 4 MiB buffer against srec_cat
# converting the same files to one binary (aim: at most 1x).
tiv_add_benchmark(tivimmagineflash_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/immagineflash_bench.cpp
    LIBS tivcollegamento)
