// Version texts.
#include "platform/sys/version.h"

#include <gtest/gtest.h>

using namespace tiv::sys;

namespace {

TEST(Version, Text) {
    EXPECT_EQ(versionText(2, 0, 25), QStringLiteral("2.000.025"));
    // Only the last three digits are kept: "000" + "1234" is "0001234", which ends in "234".
    EXPECT_EQ(versionText(1, 0, 1234), QStringLiteral("1.000.234"));
    EXPECT_EQ(versionText(3, 1, 75), QStringLiteral("3.001.075"));
    EXPECT_EQ(versionText(10, 12, 0), QStringLiteral("10.012.000"));
    EXPECT_EQ(versionText(4, 999, 999), QStringLiteral("4.999.999"));
}

struct NumberCase {
    const char* text;
    qint64 number;
};

TEST(Version, Number) {
    // The digits are joined, not weighted by part: " 4.0.4 " is 404 while "2.000.025" is 2000025.
    // The last case has twenty digits, more than a qint64 holds.
    const NumberCase cases[] = {
        {"2.000.025", 2000025},
        {"3.1.75", 3175},
        {"1.000.234", 1000234},
        {" 4.0.4 ", 404},
        {"10", 10},
        {"", 0},
        {"abc", 0},
        {"1.2.3b", 0},
        {"1,2", 0},
        {"...", 0},
        {"99999999999999999999", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(versionNumber(QString::fromUtf8(c.text)), c.number) << c.text;
}

TEST(Version, Compare) {
    EXPECT_EQ(compareVersions(u"2.000.025", u"2.000.026"), -1);
    EXPECT_EQ(compareVersions(u"2.001.000", u"2.000.999"), 1);
    EXPECT_EQ(compareVersions(u"2.000.025", u"2.000.025"), 0);
    EXPECT_EQ(compareVersions(u"3.000.000", u"2.999.999"), 1);
    // The padding makes the order right: 1000009 is below 1000010, though "9" is above "10" as
    // text.
    EXPECT_EQ(compareVersions(versionText(1, 0, 9), versionText(1, 0, 10)), -1);
    // An empty text reads as 0, which is below 1000000.
    EXPECT_EQ(compareVersions(u"", u"1.000.000"), -1);
}

} // namespace
