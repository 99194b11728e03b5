// GoogleTest entry point for every test program: a QApplication on the offscreen platform in the private
// test environment; the test databases the program made on the test MariaDB are dropped at the end.
#include "tests/support/mariadbserver.h"
#include "tests/support/testenv.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    const auto home = tiv::test::prepareTestEnvironment();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    tiv::test::MariaDbServer::dropOwnDatabases();
    return result;
}
