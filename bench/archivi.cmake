# The incremental fetch of an archive with "W.", request by request through the core: 20 000 records of
# 80 bytes with 1 % changed against its image, against 2 000 (aim: at most 12x, linear in the records).
tiv_add_benchmark(tivarchivi_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/archivi_bench.cpp
    LIBS tivcollegamento)
