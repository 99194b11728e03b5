// GoogleTest entry point for the test programs that need the programs' own application object: the one
// whose guard at the event boundary shows what an event handler throws and goes on. The test databases the
// program made on the test MariaDB are dropped at the end.
#include "platform/ui/guard.h"
#include "tests/support/mariadbserver.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    const auto home = tiv::test::prepareTestEnvironment();
    tiv::ui::GuardedApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    tiv::test::MariaDbServer::dropOwnDatabases();
    return result;
}
