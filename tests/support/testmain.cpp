// GoogleTest entry point for every test program: a QApplication on the offscreen platform in the private
// test environment.
#include "tests/support/testenv.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    const auto home = tiv::test::prepareTestEnvironment();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
