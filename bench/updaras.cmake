# The updater's start: from the start of the program to its shown wizard, on an installation of 20 000 files
# against an empty one. The program is the test build of the start-up, which tells when its wizard is shown.
tiv_add_benchmark(tivupdaras_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/updaras_bench.cpp LIBS Qt6::Widgets)
target_include_directories(tivupdaras_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(tivupdaras_bench PRIVATE TIV_UPDARAS_PROVA="$<TARGET_FILE:updaras_prova>")
add_dependencies(tivupdaras_bench updaras_prova)
