// GoogleTest entry point for the test programs that need the programs' own application object: the one
// whose guard at the event boundary shows what an event handler throws and goes on.
#include "platform/ui/guard.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    const auto home = tiv::test::prepareTestEnvironment();
    tiv::ui::GuardedApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
