// Date texts, Access literals and the injectable clock.
#include "platform/sys/dates.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace tiv::sys;

namespace {

// Local date-time; the time defaults to midnight, which is what a text with a date alone is
// expected to read as.
QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// Invalid dates and times must give an empty text. Years are padded to at least four digits but
// not cut, so 987 gives "0987" and 12345 stays whole.
TEST(Dates, Texts) {
    EXPECT_EQ(shortDate(QDate(2024, 3, 5)), QStringLiteral("05/03/2024"));
    EXPECT_EQ(shortDate(QDate(987, 1, 1)), QStringLiteral("01/01/0987"));
    EXPECT_EQ(shortDate(QDate()), QString());
    EXPECT_EQ(shortDate(QDate(12345, 12, 31)), QStringLiteral("31/12/12345"));
    EXPECT_EQ(dateTimeText(at(2024, 3, 5, 7, 5, 3)), QStringLiteral("05/03/2024 07:05:03"));
    EXPECT_EQ(dateTimeText(QDateTime()), QString());
    EXPECT_EQ(dateTimeText(DateParts{QDate(2024, 3, 5), QTime(0, 0)}), QStringLiteral("05/03/2024 00:00:00"));
    // A missing time empties the whole text, while midnight in the case before is a real time and
    // is written out.
    EXPECT_EQ(dateTimeText(DateParts{QDate(2024, 3, 5), QTime()}), QString());
    EXPECT_EQ(timeText(QTime(7, 5, 3)), QStringLiteral("07:05:03"));
    // Milliseconds are dropped, not rounded; rounding 23:59:59.999 up would run into the next day.
    EXPECT_EQ(timeText(QTime(23, 59, 59, 999)), QStringLiteral("23:59:59"));
    EXPECT_EQ(isoText(at(2024, 3, 5, 14, 30, 15)), QStringLiteral("2024-03-05 14:30:15"));
    EXPECT_EQ(isoText(QDate(2024, 3, 5)), QStringLiteral("2024-03-05 00:00:00"));
}

// A value of nullopt means the text must be refused.
struct ParseCase {
    const char* text;
    std::optional<QDateTime> value;
};

TEST(Dates, ParseDateText) {
    // Two-digit years fall in two centuries: "24" is 2024 and "30" is 1930. The two date
    // separators must be the same, a time needs at least hours and minutes, and a fraction of a
    // second is dropped. Days that do not exist, such as 29/02/2023, are refused and not moved to
    // the next month.
    const ParseCase cases[] = {
        {"05/03/2024", at(2024, 3, 5)},
        {"5/3/2024", at(2024, 3, 5)},
        {" 05/03/2024 ", at(2024, 3, 5)},
        {"05/03/2024 14:30", at(2024, 3, 5, 14, 30)},
        {"05/03/2024 14:30:15", at(2024, 3, 5, 14, 30, 15)},
        {"5/3/2024 - 9:5", at(2024, 3, 5, 9, 5)},
        {"5/3/2024 - 9:05:07", at(2024, 3, 5, 9, 5, 7)},
        {"05/03/24", at(2024, 3, 5)},
        {"1/1/30", at(1930, 1, 1)},
        {"29/02/2024", at(2024, 2, 29)},
        {"2024-03-05", at(2024, 3, 5)},
        {"2024-03-05 14:30:15", at(2024, 3, 5, 14, 30, 15)},
        {"2024-03-05T14:30:15", at(2024, 3, 5, 14, 30, 15)},
        {"2024-03-05 14:30:15.123", at(2024, 3, 5, 14, 30, 15)},
        {"2024-3-5", at(2024, 3, 5)},
        {"31/02/2024", std::nullopt},
        {"29/02/2023", std::nullopt},
        {"2024-13-01", std::nullopt},
        {"05/03/2024 25:00", std::nullopt},
        {"05/03/2024 12:60", std::nullopt},
        {"05/03/2024x", std::nullopt},
        {"05/03/2024 14", std::nullopt},
        {"05-03-2024", at(2024, 3, 5)},
        {"5-3-24", at(2024, 3, 5)},
        {"01.02.2005", at(2005, 2, 1)},
        {"1.2.05 10:30", at(2005, 2, 1, 10, 30)},
        {"05-03-2024 - 9:05", at(2024, 3, 5, 9, 5)},
        {"05/03-2024", std::nullopt},
        {"05.03/2024", std::nullopt},
        {"05 03 2024", std::nullopt},
        {"31.04.2024", std::nullopt},
        {"05/03/202", std::nullopt},
        {"05/03/20245", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"12/05", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto v = parseDateText(QString::fromUtf8(c.text));
        // Has to be an ASSERT: going on after a mismatch would dereference an empty c.value below.
        ASSERT_EQ(v.has_value(), c.value.has_value()) << '"' << c.text << '"';
        if (v) {
            EXPECT_EQ(*v, *c.value) << '"' << c.text << '"';
        }
        EXPECT_EQ(isDate(QString::fromUtf8(c.text)), c.value.has_value()) << c.text;
        // The day and time read without a local date-time: the same texts, the same values.
        const auto parti = parseDateParts(QString::fromUtf8(c.text));
        ASSERT_EQ(parti.has_value(), c.value.has_value()) << '"' << c.text << '"';
        if (parti) {
            EXPECT_EQ(parti->date, c.value->date()) << '"' << c.text << '"';
            EXPECT_EQ(parti->time, c.value->time()) << '"' << c.text << '"';
            EXPECT_EQ(dateTimeText(*parti), dateTimeText(*c.value)) << '"' << c.text << '"';
        }
    }
}

// Steps of three days, one hour and seven seconds move the date and the time of day together,
// across two year ends. The short date carries no time, so it must read back as midnight.
TEST(Dates, TextsReadBack) {
    for (QDateTime dt = at(1999, 12, 28, 23, 59, 59); dt < at(2001, 1, 5);
         dt = dt.addSecs(86400 * 3 + 3607)) {
        EXPECT_EQ(parseDateText(dateTimeText(dt)), dt) << dateTimeText(dt).toStdString();
        EXPECT_EQ(parseDateText(isoText(dt)), dt) << isoText(dt).toStdString();
        EXPECT_EQ(parseDateText(shortDate(dt.date())), QDateTime(dt.date(), QTime(0, 0)));
    }
}

// Day 5 and month 3 differ, so a swapped order would show. The case of the pattern letters does
// not matter, a single "m" or "d" drops the leading zero, and an invalid date gives an empty text.
TEST(Dates, AccessLiteralsAreWrittenInTheFormAsked) {
    const QDate d(2024, 3, 5);
    EXPECT_EQ(accessLiteral(d, u"mm-dd-yyyy"), QStringLiteral("03-05-2024"));
    EXPECT_EQ(accessLiteral(d, u"mm/dd/yyyy"), QStringLiteral("03/05/2024"));
    EXPECT_EQ(accessLiteral(d, u"yyyy-mm-dd"), QStringLiteral("2024-03-05"));
    EXPECT_EQ(accessLiteral(d, u"MM-DD-YYYY"), QStringLiteral("03-05-2024"));
    EXPECT_EQ(accessLiteral(d, u"m/d/yyyy"), QStringLiteral("3/5/2024"));
    EXPECT_EQ(accessLiteral(d, u"dd/mm/yyyy"), QStringLiteral("05/03/2024"));
    EXPECT_EQ(accessLiteral(QDate(), u"mm-dd-yyyy"), QString());
}

// The fixed time holds until reset(), so a test that sets it must also reset it, or later readers
// of the clock would keep getting 2024.
TEST(Dates, InjectableClock) {
    Clock::setFixed(at(2024, 7, 1, 8, 30, 0));
    EXPECT_TRUE(Clock::isFixed());
    EXPECT_EQ(Clock::now(), at(2024, 7, 1, 8, 30, 0));
    EXPECT_EQ(Clock::today(), QDate(2024, 7, 1));
    Clock::reset();
    EXPECT_FALSE(Clock::isFixed());
    const QDateTime real = QDateTime::currentDateTime();
    // The two readings are taken at different moments, hence the tolerance of two seconds.
    EXPECT_LE(qAbs(Clock::now().secsTo(real)), 2);
    // The clock gives whole seconds, so a time taken from it survives being written as text and
    // read back.
    EXPECT_EQ(Clock::now().time().msec(), 0);
}

} // namespace
