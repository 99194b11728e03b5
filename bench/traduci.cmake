# TraduciSql over a statement of about 1 KB, per dialect, against a plain copy of the same text.
tiv_add_benchmark(tivtraduci_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/traduci_bench.cpp LIBS tivtraduci)
