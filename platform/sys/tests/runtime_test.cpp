// The basic-runtime helpers: Val, the Italian CDbl, the general format, rounding, Null,
// texts.
#include "platform/sys/dates.h"
#include "platform/sys/money.h"
#include "platform/sys/runtime.h"

#include <QDateTime>
#include <QLocale>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

using namespace tiv::sys;

namespace {

struct ValCase {
    const char* text;
    double value;
};

// val reads the number at the start of a text and stops at the first character that cannot
// continue it; with no number it gives 0. Blanks, tabs and line feeds are skipped even between
// digits, so `1615 198th` gives 1615198. An exponent without digits is ignored: `1e+` is 1.
// Hexadecimal values that fit 16 bits are signed 16-bit numbers, so `&HFFFF` is -1, while
// `&H10000` needs more and is 65536; `&HFFFFFFFF` is -1 again, as a signed 32-bit number.
const ValCase valCases[] = {
    {"1 2,5", 12}, // blanks inside skipped, "," stops
    {"12,50", 12},
    {"2x", 2},
    {"", 0},
    {"Link:12", 0},
    {"  42", 42},
    {"12.5", 12.5},
    {"-3.5", -3.5},
    {"+7", 7},
    {"- 5", -5},
    {"--5", 0},
    {"1e3", 1000},
    {"1.5E-2", 0.015},
    {"2d2", 200},
    {"1e", 1},
    {"1e+", 1},
    {"1 e 2", 100},
    {"&H10", 16},
    {"&hff", 255},
    {"&HFFFF", -1},
    {"&H8000", -32768},
    {"&H10000", 65536},
    {"&HFFFFFFFF", -1},
    {"&O17", 15},
    {"&H", 0},
    {"&X1", 0},
    {".", 0},
    {".5", 0.5},
    {"5.", 5},
    {"1.2.3", 1.2},
    {"\t12\n3", 123},
    {"123,45", 123},
    {"    1615 198th Street N.E.", 1615198},
    {"abc", 0},
    {"0012", 12},
    {"3 ", 3},
    {"-", 0},
    {"1e400", std::numeric_limits<double>::infinity()},
    // However long the exponent, a number beyond the range reads as any other one does.
    {"1e99999999999999999999", std::numeric_limits<double>::infinity()},
    {"-1e9223372036854775808", -std::numeric_limits<double>::infinity()},
    {"1e-99999999999999999999", 0},
    {"0.0001e310", 1e306},
    {"0.001e-400", 0},
    {"0.00001e400", std::numeric_limits<double>::infinity()},
};

// The range is judged on mantissa and exponent together: `0.0001e310` is 1e306 and fits, while
// `0.00001e400` is 1e395 and becomes infinity.
TEST(Runtime, Val) {
    for (const auto& c : valCases)
        EXPECT_EQ(val(QString::fromUtf8(c.text)), c.value) << '"' << c.text << '"';
    // Overflow through digits alone, with no exponent: a 1 and 400 zeros.
    EXPECT_EQ(val(QStringLiteral("1") + QString(400, u'0')), std::numeric_limits<double>::infinity());
}

// An empty value means that the text is refused, which differs from a result of 0.
struct ItalianCase {
    const char* text;
    std::optional<double> value;
};

// Unlike val, the whole text must be a number, with blanks allowed only around it. Points before
// the comma are dropped wherever they stand, so `12.5` is 125 and `1.234,5` is 1234.5; a point
// after the comma, as in `1,2.5`, makes the text invalid. One side of the comma may be empty, but
// not both the digits and the exponent's value.
const ItalianCase italianCases[] = {
    {"12,5", 12.5},
    {"1.234,5", 1234.5},
    {"12.5", 125},
    {" 3 ", 3},
    {"-5", -5},
    {"+5", 5},
    {",5", 0.5},
    {"5,", 5},
    {"1,5E2", 150},
    {"1,5E99999999999999999999", std::numeric_limits<double>::infinity()},
    {"-1,5E-99999999999999999999", -0.0},
    {"0,1", 0.1},
    {"1.234.567", 1234567},
    {"-0,05", -0.05},
    {"", std::nullopt},
    {"  ", std::nullopt},
    {"abc", std::nullopt},
    {"12,5x", std::nullopt},
    {"1,2,3", std::nullopt},
    {"-", std::nullopt},
    {".", std::nullopt},
    {"1 234", std::nullopt},
    {"1,5E", std::nullopt},
    {"1,2.5", std::nullopt},
};

TEST(Runtime, ItalianNumber) {
    for (const auto& c : italianCases) {
        const auto v = italianNumber(QString::fromUtf8(c.text));
        // Must stop the test on a difference, because the comparison below reads both values and
        // needs them present.
        ASSERT_EQ(v.has_value(), c.value.has_value()) << '"' << c.text << '"';
        if (v) {
            EXPECT_EQ(*v, *c.value) << '"' << c.text << '"';
        }
    }
}

struct GeneralCase {
    double value;
    const char* text;
};

// At most 15 significant digits, a decimal comma and no grouping, so 0.1 + 0.2 gives `0,3`. The
// exponent form begins at 1e15 for large numbers, while 1e14 is still written out; for small ones
// 0.0001 stays plain and 0.00001 becomes `1E-05`, with at least two exponent digits. Negative zero
// loses its sign.
const GeneralCase generalCases[] = {
    {12.5, "12,5"},
    {3, "3"},
    {16, "16"},
    {2.5, "2,5"},
    {0, "0"},
    {-0.0, "0"},
    {-12.5, "-12,5"},
    {0.1 + 0.2, "0,3"},
    {1.0 / 3, "0,333333333333333"},
    {2.0 / 3, "0,666666666666667"},
    {123456789012345, "123456789012345"},
    {1e14, "100000000000000"},
    {1e15, "1E+15"},
    {1.5e20, "1,5E+20"},
    {0.0001, "0,0001"},
    {0.00001, "1E-05"},
    {-1.5e-10, "-1,5E-10"},
    {1234.5678, "1234,5678"},
    {100, "100"},
    {-0.05, "-0,05"},
    {300.12, "300,12"},
};

TEST(Runtime, GeneralNumber) {
    for (const auto& c : generalCases)
        EXPECT_EQ(generalNumber(c.value), QString::fromUtf8(c.text)) << c.value;
    // The same digits as generalNumber, with a point in place of the comma.
    EXPECT_EQ(sqlNumber(12.5), QStringLiteral("12.5"));
    EXPECT_EQ(sqlNumber(-3), QStringLiteral("-3"));
    EXPECT_EQ(sqlNumber(0.1 + 0.2), QStringLiteral("0.3"));
}

// Each writer is paired with the reader of its own form: generalNumber with italianNumber,
// sqlNumber with val. The values need no more than 15 digits; one such as 1/3 would not come back
// equal. A refused text fails too, because an empty optional equals no number.
TEST(Runtime, GeneralNumberReadsBack) {
    for (double v : {12.5, 3.0, -0.05, 1234.5678, 0.1, 99999.99, 1e-3, 7e10}) {
        EXPECT_EQ(italianNumber(generalNumber(v)), v) << v;
        EXPECT_EQ(val(sqlNumber(v)), v) << v;
    }
}

struct RoundCase {
    double value;
    int decimals;
    double expected;
};

// The tie is judged on the decimal text, not on the binary value: 2.675 is stored slightly below
// 2.675, yet gives 2.68, because its text ends in 5 and the 7 before it is odd. 1.125 gives 1.12,
// as 2 is even. A carry may run through the whole number: 99.995 gives 100.
const RoundCase roundCases[] = {
    {1.125, 2, 1.12},     {1.375, 2, 1.38}, {0.285, 2, 0.28},   {1.135, 2, 1.14},   {2.5, 0, 2},
    {3.5, 0, 4},          {-2.5, 0, -2},    {-1.125, 2, -1.12}, {12.345, 2, 12.34}, {12.355, 2, 12.36},
    {300.125, 2, 300.12}, {2.675, 2, 2.68}, {1.005, 2, 1.0},    {0.125, 2, 0.12},   {1.2, 2, 1.2},
    {1e20, 2, 1e20},      {0.001, 2, 0},    {0.5, 0, 0},        {1.5, 0, 2},        {1.23456, 4, 1.2346},
    {1.00005, 4, 1.0},    {99.995, 2, 100}, {-0.004, 2, 0},
};

TEST(Runtime, RoundHalfEvenOnTheDecimalText) {
    for (const auto& c : roundCases)
        EXPECT_EQ(roundHalfEven(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
    // -0.0 and 0.0 compare equal, so the table cannot show that the sign is gone.
    EXPECT_FALSE(std::signbit(roundHalfEven(-0.004, 2)));
    // NaN is not equal even to itself, so it cannot stand in the table.
    EXPECT_TRUE(std::isnan(roundHalfEven(std::nan(""), 2)));
}

// nullZero replaces only Null, by a 0 of type short; other values pass with value and type
// unchanged. nullVuoto always gives a text: empty for Null, otherwise the value in its Italian
// form.
TEST(Runtime, NullZeroAndNullVuoto) {
    const QVariant null;
    const QVariant typedNull(QMetaType::fromType<int>()); // as a driver gives a Null column
    ASSERT_TRUE(isNull(null));
    ASSERT_TRUE(isNull(typedNull));
    EXPECT_EQ(nullZero(null).metaType(), QMetaType::fromType<short>());
    EXPECT_EQ(nullZero(null).toInt(), 0);
    EXPECT_EQ(nullZero(typedNull).toInt(), 0);
    EXPECT_EQ(nullZero(QStringLiteral("")), QVariant(QStringLiteral("")));
    EXPECT_EQ(nullZero(QString()).metaType(), QMetaType::fromType<QString>()); // an empty text is not Null
    EXPECT_EQ(nullZero(5), QVariant(5));
    EXPECT_EQ(nullVuoto(null), QString());
    EXPECT_EQ(nullVuoto(typedNull), QString());
    EXPECT_EQ(nullVuoto(QStringLiteral("abc")), QStringLiteral("abc"));
    EXPECT_EQ(nullVuoto(12.5), QStringLiteral("12,5"));
    EXPECT_EQ(nullVuoto(7), QStringLiteral("7"));
    // Money counts in ten-thousandths, so -500 units are -0,05.
    EXPECT_EQ(nullVuoto(QVariant::fromValue(tiv::Money::fromUnits(-500))), QStringLiteral("-0,05"));
    // At midnight the time is left out; any other time is written after the date, as in the next
    // check.
    EXPECT_EQ(nullVuoto(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), QStringLiteral("05/03/2024"));
    EXPECT_EQ(nullVuoto(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3))), QStringLiteral("05/03/2024 09:07:03"));
    EXPECT_EQ(nullVuoto(QDate(2024, 3, 5)), QStringLiteral("05/03/2024"));
}

struct TruthCase {
    QVariant value;
    bool truth;
};

// Null is false and any number other than 0 is true, even a single Money unit, so nothing is
// rounded first. Texts are tried as the English and Italian words, then as numbers with a decimal
// comma: `0,5` is true and `0` false. An empty text is false.
TEST(Runtime, Truth) {
    const TruthCase cases[] = {
        {QVariant(), false},
        {QVariant(QMetaType::fromType<int>()), false},
        {-1, true},
        {1, true},
        {0, false},
        {2, true},
        {qlonglong(0), false},
        {0.0, false},
        {0.5, true},
        {true, true},
        {false, false},
        {QStringLiteral("True"), true},
        {QStringLiteral("true"), true},
        {QStringLiteral("Vero"), true},
        {QStringLiteral("False"), false},
        {QStringLiteral("Falso"), false},
        {QStringLiteral(""), false},
        {QStringLiteral("-1"), true},
        {QStringLiteral("0"), false},
        {QStringLiteral("0,5"), true},
        {QVariant::fromValue(tiv::Money()), false},
        {QVariant::fromValue(tiv::Money::fromUnits(1)), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(truth(c.value), c.truth) << c.value.toString().toStdString() << " " << c.value.typeName();
}

TEST(Runtime, Texts) {
    // Only doubles the quotes inside; the caller adds the enclosing ones.
    EXPECT_EQ(quoteSql(u"L'Aquila"), QStringLiteral("L''Aquila"));
    EXPECT_EQ(quoteSql(u"''"), QStringLiteral("''''"));
    EXPECT_EQ(quoteSql(u"abc"), QStringLiteral("abc"));

    // Positions count from 0 and -1 means not found. The optional third argument is where the
    // search starts, and the position returned still counts from the start of the text: from 1,
    // `abc` in `abcABC` is found at 3. An empty search text is found at the starting position.
    EXPECT_EQ(inStrNoCase(u"Gestione LINK sala", u"link"), 9);
    EXPECT_EQ(inStrNoCase(u"abcABC", u"abc", 1), 3);
    EXPECT_EQ(inStrNoCase(u"abc", u"x"), -1);
    EXPECT_EQ(inStrNoCase(u"abc", u"a", 10), -1);
    EXPECT_EQ(inStrNoCase(u"abc", u"", 1), 1);

    EXPECT_EQ(replaceNoCase(QStringLiteral("Select * FROM t where X=1"), QStringLiteral("from"),
                            QStringLiteral("FROM")),
              QStringLiteral("Select * FROM t where X=1"));
    EXPECT_EQ(replaceNoCase(QStringLiteral("aAaA"), QStringLiteral("a"), QStringLiteral("b")),
              QStringLiteral("bbbb"));
    // An empty search text would match everywhere, so the text must come back as it was.
    EXPECT_EQ(replaceNoCase(QStringLiteral("abc"), QString(), QStringLiteral("x")), QStringLiteral("abc"));

    // The result has exactly the width asked for, so a longer text is cut: `Slot Machine Grande`
    // to 12 gives `Slot Machine`.
    EXPECT_EQ(padRight(u"12", 7), QStringLiteral("12     "));
    EXPECT_EQ(padRight(u"Slot Machine Grande", 12), QStringLiteral("Slot Machine"));
    EXPECT_EQ(padRight(u"abc", 0), QString());
    EXPECT_EQ(padLeft(u"12", 5), QStringLiteral("   12"));
    // The pair "\r\n" becomes one "\r", not two, and a single "\r" stays.
    EXPECT_EQ(crText(QStringLiteral("a\r\nb\nc\rd")), QStringLiteral("a\rb\rc\rd"));
}

// The texts stay in the Italian forms whatever QLocale's default and the C locale say.
TEST(Runtime, TextsDoNotFollowTheMachineLocale) {
    // A copy of the default in force before the loop, put back at the end.
    const QLocale saved;
    const QDateTime dt(QDate(2024, 12, 31), QTime(23, 59, 58));
    const tiv::Money amount = tiv::Money::fromUnits(12345000); // 1234,5
    for (const char* name : {"it_IT", "en_US", "de_DE", "fr_FR", "C"}) {
        // Qt and the C library keep separate locales, and a formatting function may follow either,
        // so both are changed. The names mix locales with a decimal comma and with a decimal
        // point.
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        std::setlocale(LC_ALL, (std::string(name) + ".UTF-8").c_str()); // may be missing: then C stays
        // Adds the locale's name to the failures inside this pass.
        SCOPED_TRACE(name);
        EXPECT_EQ(generalNumber(1234.5), QStringLiteral("1234,5"));
        EXPECT_EQ(generalNumber(-0.05), QStringLiteral("-0,05"));
        EXPECT_EQ(sqlNumber(1234.5), QStringLiteral("1234.5"));
        // Without an argument trailing zeros are dropped; with 2 the text has two decimals,
        // `1234,50`.
        EXPECT_EQ(amount.toText(), QStringLiteral("1234,5"));
        EXPECT_EQ(amount.toText(2), QStringLiteral("1234,50"));
        EXPECT_EQ(amount.toSqlText(), QStringLiteral("1234.5"));
        EXPECT_EQ(tiv::Money::parse(u"1234,5"), amount);
        EXPECT_EQ(amount.toDouble(), 1234.5);
        EXPECT_EQ(val(u"1234.5"), 1234.5);
        EXPECT_EQ(italianNumber(u"1.234,5"), 1234.5);
        EXPECT_EQ(roundHalfEven(1.125, 2), 1.12);
        EXPECT_EQ(shortDate(dt.date()), QStringLiteral("31/12/2024"));
        EXPECT_EQ(dateTimeText(dt), QStringLiteral("31/12/2024 23:59:58"));
        EXPECT_EQ(timeText(dt.time()), QStringLiteral("23:59:58"));
        EXPECT_EQ(isoText(dt), QStringLiteral("2024-12-31 23:59:58"));
        EXPECT_EQ(parseDateText(u"31/12/2024 23:59:58"), dt);
        // The pattern alone decides the order, here the month first as in Access literals,
        // whatever the locale's own order.
        EXPECT_EQ(accessLiteral(dt.date(), u"mm/dd/yyyy"), QStringLiteral("12/31/2024"));
        EXPECT_EQ(nullVuoto(1234.5), QStringLiteral("1234,5"));
    }
    // Both settings hold for the whole process, so tests that run later in it would otherwise
    // inherit the last locale of the loop.
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(saved);
}

} // namespace
