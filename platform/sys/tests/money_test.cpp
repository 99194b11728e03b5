// Money: the four-decimal fixed point amount.
#include "platform/sys/error.h"
#include "platform/sys/money.h"

#include <QVariant>
#include <gtest/gtest.h>

#include <limits>

using tiv::Money;

namespace tiv {
// How gtest shows an amount in a failure.
void PrintTo(const Money& m, std::ostream* os) {
    *os << m.toText().toStdString() << " (" << m.units() << ")";
}
} // namespace tiv

namespace {

// Shorthand for the tests below, which therefore rest on Money::parse. An unreadable text is
// reported as a failure and replaced by zero, so the test goes on.
Money m(const char* text) {
    const auto v = Money::parse(QString::fromUtf8(text));
    EXPECT_TRUE(v.has_value()) << text;
    return v.value_or(Money());
}

// The amount in ten-thousandths, or nullopt when the text must be refused.
struct ParseCase {
    const char* text;
    std::optional<qint64> units;
};

// Units are the amount times 10000, so "12,50" is 125000. Comma and point are both taken as the
// decimal mark, but only one mark may appear, which is why "1.234,5" is refused. Further decimals
// are rounded: "1,23456" is 12345.6 units and becomes 12346.
const ParseCase parseCases[] = {
    {"12,50", 125000},
    {"-5", -50000},
    {"12.5", 125000},
    {" 3 ", 30000},
    {"+1", 10000},
    {",5", 5000},
    {"5,", 50000},
    {"0", 0},
    {"-0,05", -500},
    {"1,2345", 12345},
    {"1,23456", 12346}, // more than four decimals: half even
    {"0,00005", 0},     // exact half → even 0
    {"0,00015", 2},     // exact half → even 2
    {"0,00025", 2},     // exact half → even 2
    {"0,000250001", 3}, // beyond the half
    {"-0,00015", -2},
    {"922337203685477,5807", std::numeric_limits<qint64>::max()},
    {"-922337203685477,5807", -std::numeric_limits<qint64>::max()},
    {"922337203685477,5808", std::nullopt}, // beyond the range
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"abc", std::nullopt},
    {"1.234,5", std::nullopt}, // no grouping
    {"1,2,3", std::nullopt},
    {"12 50", std::nullopt},
    {"-", std::nullopt},
    {",", std::nullopt},
    {"1e5", std::nullopt},
    {"- 5", std::nullopt},
    {"5€", std::nullopt},
};

TEST(Money, ParseTable) {
    for (const auto& c : parseCases) {
        const auto v = Money::parse(QString::fromUtf8(c.text));
        // Stops the test on a mismatch, because *c.units below must not be read when it is empty.
        ASSERT_EQ(v.has_value(), c.units.has_value()) << c.text;
        if (v) {
            EXPECT_EQ(v->units(), *c.units) << c.text;
        }
    }
}

struct RoundCase {
    const char* value;
    int decimals;
    const char* expected;
};

// Only an exact half looks at the even digit: 1,135 is 113.5 hundredths and goes up to 114, 1,145
// is 114.5 and goes down to 114. Anything past the half goes up, so 1,1251 gives 1,13.
const RoundCase roundCases[] = {
    {"1,125", 2, "1,12"},   {"1,375", 2, "1,38"},   {"1,135", 2, "1,14"},     {"1,145", 2, "1,14"},
    {"-1,125", 2, "-1,12"}, {"-1,135", 2, "-1,14"}, {"300,125", 2, "300,12"}, {"12,345", 2, "12,34"},
    {"12,355", 2, "12,36"}, {"1,1251", 2, "1,13"},  {"1,1249", 2, "1,12"},    {"2,5", 0, "2"},
    {"3,5", 0, "4"},        {"-2,5", 0, "-2"},      {"0,005", 2, "0"},        {"0,015", 2, "0,02"},
    {"1,2345", 3, "1,234"}, {"1,2355", 3, "1,236"}, {"1,2345", 4, "1,2345"},  {"0,9999", 2, "1"},
};

TEST(Money, RoundedHalfToEven) {
    for (const auto& c : roundCases)
        EXPECT_EQ(m(c.value).rounded(c.decimals), m(c.expected)) << c.value << " to " << c.decimals;
    EXPECT_EQ(m("1,125").rounded(), m("1,12")); // two decimals by default
}

TEST(Money, DecimalArithmeticIsExact) {
    EXPECT_EQ(m("0,1") + m("0,2"), m("0,3"));
    EXPECT_EQ(Money::fromDouble(0.1) + Money::fromDouble(0.2), Money::fromDouble(0.3));
    EXPECT_EQ(Money::fromDouble(0.1 + 0.2), m("0,3")); // 0.30000000000000004 → 0,3
    Money sum;
    // A thousand additions must land on exactly 10; the same sum in doubles would collect a small
    // error, since 0.01 has no exact binary form.
    for (int i = 0; i < 1000; ++i)
        sum += m("0,01");
    EXPECT_EQ(sum, m("10"));
    EXPECT_EQ(m("10") - m("0,01") * 1000, Money());
    EXPECT_EQ(-m("2,5"), m("-2,5"));
    EXPECT_EQ(m("2,5") * 3, m("7,5"));
    EXPECT_EQ(3 * m("2,5"), m("7,5"));
}

// True when T can be multiplied by a double; it only asks whether the expression compiles.
template <class T>
concept MultipliesByDouble = requires(T m) {
    m * 1.5;
};
// Checked while compiling, so a violation breaks the build and not a test run. If a double were
// let through to an integer factor, 1.5 would silently become 1.
static_assert(!MultipliesByDouble<Money>, "a fraction goes through multiplied(), never a double");

TEST(Money, Comparisons) {
    EXPECT_TRUE(m("0,3") == m("0,30"));
    EXPECT_TRUE(m("0,2999") < m("0,3"));
    EXPECT_TRUE(m("-1") < m("0"));
    EXPECT_TRUE(m("12,5") > m("12,4999"));
    EXPECT_TRUE(m("1") <= m("1"));
    EXPECT_TRUE(m("1") != m("1,0001"));
    EXPECT_EQ(m("5") <=> m("5"), std::strong_ordering::equal);
    EXPECT_TRUE(Money().isZero());
    // Creating and adding amounts must also work in constant expressions; 15000 and 5000 units
    // make 20000, that is 2,0000.
    constexpr Money c = Money::fromUnits(15000) + Money::fromUnits(5000);
    static_assert(c.units() == 20000);
}

struct DoubleCase {
    double value;
    qint64 units;
};

// Rounding has to start from the shortest decimal text, because a double seldom holds an exact
// half. 1.00005 is 10000.5 units as text and goes to the even 10000; 0.00035 is 3.5 units and goes
// to 4.
const DoubleCase doubleCases[] = {
    {1.125, 11250},
    {12.5, 125000},
    {0.00005, 0}, // shortest text "5e-05": an exact half → even
    {0.00015, 2},
    {0.00025, 2},
    {0.00035, 4},
    {2.675, 26750},
    {1.00005, 10000}, // decimal text 1.00005: half → even 10000
    {1.00015, 10002},
    {-3.14159265, -31416},
    {123456789.12345, 1234567891234},
    {1e-10, 0},
    {-0.0, 0},
    {0.1 + 0.2, 3000},
};

TEST(Money, FromDoubleUsesTheDecimalText) {
    for (const auto& c : doubleCases)
        EXPECT_EQ(Money::fromDouble(c.value).units(), c.units) << c.value;
    // NaN becomes zero, while an infinity is an overflow like any other value out of range.
    EXPECT_EQ(Money::fromDouble(std::numeric_limits<double>::quiet_NaN()), Money());
    EXPECT_THROW(Money::fromDouble(1e300), tiv::Error);
    EXPECT_THROW(Money::fromDouble(std::numeric_limits<double>::infinity()), tiv::Error);
    // The edges of the range: the largest doubles inside it are kept, the next ones are an overflow.
    EXPECT_EQ(Money::fromDouble(922337203685477.5).units(), 9223372036854775000);
    EXPECT_EQ(Money::fromDouble(-922337203685477.5).units(), -9223372036854775000);
    // Doubles of this size lie 0.125 apart, so .625 is the first one after .5. It would need
    // 9223372036854776250 units, more than the qint64 maximum of 9223372036854775807.
    for (const double beyond :
         {922337203685477.625, -922337203685477.625, 1e20, -std::numeric_limits<double>::infinity()}) {
        try {
            (void)Money::fromDouble(beyond);
            // Records the failure and goes on, so the remaining values are still tried.
            ADD_FAILURE() << beyond << " was taken";
        } catch (const tiv::Error& e) {
            EXPECT_EQ(e.number(), tiv::err::Overflow) << beyond;
        }
    }
}

// For one amount: the shortest text, the text with two fixed decimals, and the SQL text with a
// point.
struct TextCase {
    qint64 units;
    const char* general;
    const char* fixed2;
    const char* sql;
};

// An amount that rounds to zero loses its sign: -1 unit is "-0,0001" in full but "0,00" with two
// decimals. The smallest qint64 has no positive counterpart, so its text cannot be made by
// negating the units first.
const TextCase textCases[] = {
    {125000, "12,5", "12,50", "12.5"},
    {30000, "3", "3,00", "3"},
    {-500, "-0,05", "-0,05", "-0.05"},
    {0, "0", "0,00", "0"},
    {1, "0,0001", "0,00", "0.0001"},
    {-1, "-0,0001", "0,00", "-0.0001"},
    {11250, "1,125", "1,12", "1.125"},
    {13750, "1,375", "1,38", "1.375"},
    {-123456789, "-12345,6789", "-12345,68", "-12345.6789"},
    {std::numeric_limits<qint64>::min(), "-922337203685477,5808", "-922337203685477,58",
     "-922337203685477.5808"},
};

TEST(Money, Texts) {
    for (const auto& c : textCases) {
        const Money v = Money::fromUnits(c.units);
        EXPECT_EQ(v.toText(), QString::fromUtf8(c.general)) << c.units;
        EXPECT_EQ(v.toText(2), QString::fromUtf8(c.fixed2)) << c.units;
        EXPECT_EQ(v.toSqlText(), QString::fromUtf8(c.sql)) << c.units;
    }
    EXPECT_EQ(m("2,5").toText(0), QStringLiteral("2"));
    EXPECT_EQ(m("12,5").toText(4), QStringLiteral("12,5000"));
    EXPECT_EQ(m("12,5").toText(1), QStringLiteral("12,5"));
}

TEST(Money, RoundTrips) {
    // 997 shares no factor with 10000, so the four decimals keep changing from step to step, on
    // both sides of zero.
    for (qint64 u = -2000003; u <= 2000003; u += 997) {
        const Money v = Money::fromUnits(u);
        EXPECT_EQ(Money::parse(v.toText()), v) << u;
        EXPECT_EQ(Money::parse(v.toSqlText()), v) << u;
        EXPECT_EQ(Money::parse(v.toText(4)), v) << u;
        EXPECT_EQ(Money::fromDouble(v.toDouble()), v) << u;
    }
    // These go through text alone: 123456789012345678 units take 18 digits, more than a double can
    // carry exactly.
    for (qint64 u : {qint64(999999999999999), qint64(-999999999999999), qint64(123456789012345678)}) {
        const Money v = Money::fromUnits(u);
        EXPECT_EQ(Money::parse(v.toText()), v) << u;
    }
    EXPECT_EQ(m("0,1").toDouble(), 0.1);
    EXPECT_EQ(m("12,34").toDouble(), 12.34);
}

struct MulDivCase {
    const char* a;
    const char* b;
    const char* product;
    const char* quotient;
};

const MulDivCase mulDivCases[] = {
    {"1,5", "1,5", "2,25", "1"},
    {"0,0001", "0,5", "0", "0,0002"},      // 0,00005 → 0 (even)
    {"0,0003", "0,5", "0,0002", "0,0006"}, // 0,00015 → 0,0002
    {"0,0005", "0,5", "0,0002", "0,001"},  // 0,00025 → 0,0002
    {"-0,0003", "0,5", "-0,0002", "-0,0006"},
    {"12,34", "100", "1234", "0,1234"},
    {"1", "3", "3", "0,3333"},
    {"2", "3", "6", "0,6667"},
    {"1", "8", "8", "0,125"},
    {"0,0001", "2", "0,0002", "0"},      // 0,00005 → 0
    {"0,0003", "2", "0,0006", "0,0002"}, // 0,00015 → 0,0002
    {"0,0005", "2", "0,001", "0,0002"},  // 0,00025 → 0,0002
    {"10", "4", "40", "2,5"},
    {"-1", "3", "-3", "-0,3333"},
    {"-2", "-3", "6", "0,6667"},
    {"1234567,89", "1000", "1234567890", "1234,5679"},
};

TEST(Money, MultiplyAndDivideHalfEven) {
    for (const auto& c : mulDivCases) {
        EXPECT_EQ(m(c.a).multiplied(m(c.b)), m(c.product)) << c.a << " * " << c.b;
        EXPECT_EQ(m(c.a).divided(m(c.b)), m(c.quotient)) << c.a << " / " << c.b;
    }
    try {
        m("1").divided(Money());
        // Reached only when divided() did not throw.
        FAIL() << "no error";
    } catch (const tiv::Error& e) {
        EXPECT_EQ(e.number(), tiv::err::DivisionByZero);
    }
}

// Each operation must raise the error and not wrap around to a wrong amount.
TEST(Money, OverflowRaisesError6) {
    const Money max = Money::fromUnits(std::numeric_limits<qint64>::max());
    try {
        (void)(max + Money::fromUnits(1));
        FAIL() << "no error";
    } catch (const tiv::Error& e) {
        EXPECT_EQ(e.number(), tiv::err::Overflow);
    }
    EXPECT_THROW((void)(max * 2), tiv::Error);
    // Negating the minimum would need 9223372036854775808, one more than qint64 can hold.
    EXPECT_THROW((void)(-Money::fromUnits(std::numeric_limits<qint64>::min())), tiv::Error);
    EXPECT_THROW((void)max.multiplied(m("2")), tiv::Error);
    // The raw product of the units is 10000 times the result and does not fit in 64 bits, though
    // the result does. Multiplication must judge overflow on the final amount, not on the
    // intermediate product.
    EXPECT_NO_THROW((void)max.multiplied(m("1")));
}

TEST(Money, QVariantConversions) {
    const QVariant v = QVariant::fromValue(m("12,5"));
    EXPECT_EQ(v.metaType(), QMetaType::fromType<Money>());
    EXPECT_TRUE(v.canConvert<double>());
    EXPECT_EQ(v.toDouble(), 12.5);
    EXPECT_EQ(v.toString(), QStringLiteral("12,5"));
    // Texts are read in the Italian form and doubles by their decimal text, so 0.1 becomes exactly
    // 0,1.
    EXPECT_EQ(QVariant(QStringLiteral("12,50")).value<Money>(), m("12,5"));
    EXPECT_EQ(QVariant(0.1).value<Money>(), m("0,1"));
    EXPECT_EQ(QVariant(qlonglong(7)).value<Money>(), m("7"));
    EXPECT_EQ(QVariant(7).value<Money>(), m("7"));
    QVariant bad(QStringLiteral("abc"));
    // convert() reports an unreadable text by returning false; value<Money>() has no such result
    // to check.
    EXPECT_FALSE(bad.convert(QMetaType::fromType<Money>()));
    EXPECT_EQ(QVariant::fromValue(m("1,5")), QVariant::fromValue(m("1,50")));
    EXPECT_NE(QVariant::fromValue(m("1,5")), QVariant::fromValue(m("1,5001")));
    Money::registerMetaType(); // again: harmless
}

} // namespace
