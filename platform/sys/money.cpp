/*
 * Does fixed-point arithmetic and text conversion on amounts held as ten-thousandths. Doubles and
 * typed text come in as decimal digits that are rounded once to four decimals. Products and
 * quotients are computed in 128 bits, divided half to even and then narrowed with a range check.
 * Text output shares one formatter, and the conversion to double reuses its SQL form. The QVariant
 * converters are registered during static initialisation.
 */
#include "platform/sys/money.h"

#include "platform/sys/decimal_p.h"
#include "platform/sys/error.h"

#include <QMetaType>
#include <QVariant>

#include <cmath>
#include <limits>
#include <mutex>

namespace tiv {

namespace {

using sys::detail::Decimal;

// There is no overflow check: rounded() passes 1 to 4, and a qint64 holds powers only up to n =
// 18.
constexpr qint64 pow10(int n) {
    qint64 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

[[noreturn]] void throwOverflow() {
    throw Error::standard(err::Overflow, QStringLiteral("Money"));
}

// Lets intermediate results use the full 128 bits; only the final value has to fit a qint64.
qint64 checked(__int128 v) {
    if (v > std::numeric_limits<qint64>::max() || v < std::numeric_limits<qint64>::min())
        throwOverflow();
    return qint64(v);
}

// Signed half-even division.
__int128 divideSigned(__int128 num, __int128 den) {
    // Rounding is done on magnitudes and the sign put back afterwards, so it is symmetrical: 11250
    // / 100 gives 112 and -11250 / 100 gives -112. The denominator must not be zero.
    const bool negative = (num < 0) != (den < 0);
    const auto un = static_cast<unsigned __int128>(num < 0 ? -num : num);
    const auto ud = static_cast<unsigned __int128>(den < 0 ? -den : den);
    const auto q = static_cast<__int128>(sys::detail::divideHalfEven(un, ud));
    return negative ? -q : q;
}

// "-12", "5000" from units, with the decimal part cut to `decimals` digits (units already rounded) and
// trailing zeros removed when `trim`.
QString format(qint64 units, int decimals, bool trim, QChar mark) {
    const bool negative = units < 0;
    // Negating as unsigned also works for the smallest qint64, whose magnitude 2^63 has no
    // positive qint64.
    const quint64 mag = negative ? quint64(0) - quint64(units) : quint64(units);
    const quint64 whole = mag / quint64(Money::Scale);
    quint64 frac = mag % quint64(Money::Scale);
    QString text;
    text.reserve(24);
    if (negative && (whole != 0 || frac != 0))
        text += QLatin1Char('-');
    text += QString::number(whole);
    // Keeps leading zeros of the fraction: 500 units give "0500", trimmed to "05" for the text
    // "0,05".
    char digits[5] = {char('0' + frac / 1000), char('0' + frac / 100 % 10), char('0' + frac / 10 % 10),
                      char('0' + frac % 10), 0};
    int n = decimals;
    if (trim)
        while (n > 0 && digits[n - 1] == '0')
            --n;
    // When trimming removes all four digits the mark goes too, so 30000 units read "3".
    if (n > 0) {
        text += mark;
        text += QLatin1String(digits, n);
    }
    return text;
}

} // namespace

Money Money::fromDouble(double v) {
    if (std::isnan(v))
        return Money();
    if (std::isinf(v))
        throwOverflow();
    // Starting from the shortest text makes halves exact: 1.00005 scales to 10000.5 and goes to
    // the even 10000, whichever side of the half its binary value lies on.
    const Decimal d = sys::detail::shortestDecimal(v);
    const auto n = sys::detail::scaledHalfEven(d, 4);
    if (!n)
        throwOverflow();
    return Money(d.negative ? -*n : *n);
}

std::optional<Money> Money::parse(QStringView text) {
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    Decimal d;
    qsizetype i = 0;
    if (text[0] == u'-' || text[0] == u'+') {
        d.negative = text[0] == u'-';
        ++i;
    }
    bool mark = false;
    int fractionDigits = 0;
    int digitCount = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            d.digits.push_back(char(c.unicode()));
            ++digitCount;
            if (mark)
                ++fractionDigits;
        } else if ((c == u',' || c == u'.') && !mark) {
            mark = true;
        } else {
            return std::nullopt;
        }
    }
    // Refuses a lone sign or mark, while "5," and ",5" pass.
    if (digitCount == 0)
        return std::nullopt;
    // "12,50" gives digits "1250" and exponent -2, normalised to "125" and -1, then scaled to
    // 125000 units.
    d.exponent = -fractionDigits;
    // Saved first because normalise() makes a zero positive.
    const bool negative = d.negative;
    sys::detail::normalise(d);
    const auto n = sys::detail::scaledHalfEven(d, 4);
    if (!n)
        return std::nullopt;
    return Money(negative ? -*n : *n);
}

double Money::toDouble() const {
    // Through the decimal text, so that 0,1 gives the double nearest to 0.1.
    return sys::detail::readCDouble(toSqlText().toStdString());
}

Money Money::rounded(int decimals) const {
    if (decimals >= 4)
        return *this;
    if (decimals < 0)
        decimals = 0;
    // p is the number of units in one step of the last kept decimal. For two decimals p is 100:
    // 11250 units become 112.5, then 112, then 11200. Rounding up near the end of the range can
    // pass it, hence the check.
    const qint64 p = pow10(4 - decimals);
    return Money(checked(divideSigned(units_, p) * p));
}

QString Money::toText() const {
    return format(units_, 4, true, QLatin1Char(','));
}

QString Money::toText(int decimals) const {
    if (decimals < 0)
        decimals = 0;
    if (decimals > 4)
        decimals = 4;
    // format() only cuts digits, so the rounding has to come first.
    return format(rounded(decimals).units_, decimals, false, QLatin1Char(','));
}

QString Money::toSqlText() const {
    return format(units_, 4, true, QLatin1Char('.'));
}

Money Money::multiplied(const Money& o) const {
    // Both factors carry the scale, so one is divided out: 1,5 × 2,5 is 15000 × 25000 = 375000000,
    // then 37500, which is 3,75.
    const __int128 product = __int128(units_) * __int128(o.units_);
    return Money(checked(divideSigned(product, Scale)));
}

Money Money::divided(const Money& o) const {
    if (o.units_ == 0)
        throw Error::standard(err::DivisionByZero, QStringLiteral("Money"));
    // Scaling before the division keeps four decimals: 1 / 3 is 100000000 / 30000, rounded to
    // 3333, which is 0,3333.
    const __int128 num = __int128(units_) * Scale;
    return Money(checked(divideSigned(num, o.units_)));
}

void Money::overflow() {
    throwOverflow();
}

void Money::registerMetaType() {
    static std::once_flag once;
    std::call_once(once, [] {
        qRegisterMetaType<Money>("tiv::Money");
        QMetaType::registerConverter<Money, double>(&Money::toDouble);
        QMetaType::registerConverter<Money, QString>([](const Money& m) { return m.toText(); });
        // Adapts a reader returning an optional to Qt's converter form: an empty result returns
        // false and leaves dst untouched.
        const auto fallible = [](QMetaType from, auto read) {
            QMetaType::registerConverterFunction(
                [read](const void* src, void* dst) {
                    const std::optional<Money> m = read(src);
                    if (m)
                        *static_cast<Money*>(dst) = *m;
                    return m.has_value();
                },
                from, QMetaType::fromType<Money>());
        };
        fallible(QMetaType::fromType<QString>(),
                 [](const void* src) { return Money::parse(*static_cast<const QString*>(src)); });
        fallible(QMetaType::fromType<double>(), [](const void* src) -> std::optional<Money> {
            // An overflow becomes a failed conversion instead of an exception passing through Qt.
            try {
                return Money::fromDouble(*static_cast<const double*>(src));
            } catch (const Error&) {
                return std::nullopt;
            }
        });
        fallible(QMetaType::fromType<qlonglong>(), [](const void* src) -> std::optional<Money> {
            const qlonglong v = *static_cast<const qlonglong*>(src);
            // Tested by division, since v * Scale could itself overflow.
            if (v > std::numeric_limits<qint64>::max() / Scale ||
                v < std::numeric_limits<qint64>::min() / Scale)
                return std::nullopt;
            return Money::fromUnits(v * Scale);
        });
        // Any int times 10000 fits a qint64, so this converter cannot fail.
        QMetaType::registerConverter<int, Money>(
            [](const int& v) { return Money::fromUnits(qint64(v) * Scale); });
    });
}

namespace {
const bool moneyRegistered = (Money::registerMetaType(), true);
}

} // namespace tiv
