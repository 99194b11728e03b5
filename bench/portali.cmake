# The portal library: the operator rebuild of the portal readings registry, 3 000 LOTTOMATICA boards among
# 10 000 against the same 3 000 alone (aim: at most 1.5); the decipher of 10 000 stored passwords against
# libmcrypt on the same blocks (aim: at most 3); the save of 20 batch readings on 1 000 000 readings against
# none (aim: at most 1.5); the machine selection's tree of 3 000 LOTTOMATICA boards among 10 000 against 30,
# per node (aim: at most 1.5).
find_library(TIV_MCRYPT_LIBRARY mcrypt REQUIRED)
tiv_add_benchmark(tivgestori_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/portali_bench.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/storico.cpp ${CMAKE_CURRENT_SOURCE_DIR}/storico.h
    LIBS tivgestoricore tivschema tivcom tivui tivinstallation ${TIV_MCRYPT_LIBRARY} Qt6::Sql Qt6::Widgets)
target_compile_definitions(tivgestori_bench PRIVATE TIV_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tivgestori_bench TivoraApplicazione)
