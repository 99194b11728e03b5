#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <compare>
#include <concepts>
#include <optional>

namespace tiv {

// The platform's currency type: a fixed-point amount with four decimals, held as ten-thousandths in a qint64.
// Every rounding goes half to even; an amount is never compared as binary floating point.
class Money {
public:
    static constexpr qint64 Scale = 10000;

    constexpr Money() = default;
    // The amount of `units` ten-thousandths.
    static constexpr Money fromUnits(qint64 units) { return Money(units); }
    // The amount nearest to v, to 1/10000, an exact half (of the shortest decimal text of v) to even. NaN
    // gives 0; an infinity or an amount beyond the range throws tiv::Error (6, Overflow), as the platform's
    // currency conversion does: an amount is never silently replaced by the largest one.
    static Money fromDouble(double v);
    // "12,50", "-5", "12.5", " 3 ", "+1", ",5": one decimal mark ("," or "."), no grouping, blanks around;
    // more than four decimals are rounded half to even. Anything else (or out of range) is nullopt.
    static std::optional<Money> parse(QStringView text);

    constexpr qint64 units() const { return units_; }
    double toDouble() const;

    // Rounded to `decimals` decimals (0..4), an exact half to the even digit: 1,125 → 1,12; 1,135 → 1,14.
    Money rounded(int decimals = 2) const;

    // General format: decimal comma, no grouping, no trailing zeros ("12,5", "3", "-0,05").
    QString toText() const;
    // Fixed decimals (0..4, rounded half to even when fewer than four): toText(2) of 12,5 is "12,50".
    QString toText(int decimals) const;
    // The form for an SQL statement: "." mark, no trailing zeros ("12.5", "-3").
    QString toSqlText() const;

    // Sums, differences and integer multiples are exact; beyond the range they throw tiv::Error (6,
    // Overflow).
    constexpr Money operator+(Money o) const { return Money(checkedAdd(units_, o.units_)); }
    constexpr Money operator-(Money o) const { return Money(checkedSub(units_, o.units_)); }
    constexpr Money operator-() const { return Money(checkedSub(0, units_)); }
    constexpr Money operator*(qint64 n) const { return Money(checkedMul(units_, n)); }
    friend constexpr Money operator*(qint64 n, Money m) { return m * n; }
    // No binary floating point in amounts: a multiplication by a fraction goes through multiplied().
    template <std::floating_point F> Money operator*(F) const = delete;
    template <std::floating_point F> friend Money operator*(F, Money) = delete;
    constexpr Money& operator+=(Money o) { return *this = *this + o; }
    constexpr Money& operator-=(Money o) { return *this = *this - o; }
    constexpr Money& operator*=(qint64 n) { return *this = *this * n; }

    // The product, rounded half to even to four decimals.
    Money multiplied(const Money& o) const;
    // The quotient, rounded half to even to four decimals. Division by zero throws tiv::Error (11, "Divisione
    // per zero").
    Money divided(const Money& o) const;

    constexpr bool isZero() const { return units_ == 0; }

    friend constexpr bool operator==(Money a, Money b) = default;
    friend constexpr std::strong_ordering operator<=>(Money a, Money b) = default;

    // Registers the QVariant conversions Money → double, Money → QString (general format) and
    // QString → Money. Done once by a static initialiser of the library; calling it again is harmless.
    static void registerMetaType();

private:
    constexpr explicit Money(qint64 units)
        : units_(units) {}
    [[noreturn]] static void overflow();
    static constexpr qint64 checkedAdd(qint64 a, qint64 b) {
        qint64 r = 0;
        if (__builtin_add_overflow(a, b, &r))
            overflow();
        return r;
    }
    static constexpr qint64 checkedSub(qint64 a, qint64 b) {
        qint64 r = 0;
        if (__builtin_sub_overflow(a, b, &r))
            overflow();
        return r;
    }
    static constexpr qint64 checkedMul(qint64 a, qint64 b) {
        qint64 r = 0;
        if (__builtin_mul_overflow(a, b, &r))
            overflow();
        return r;
    }
    qint64 units_ = 0;
};

} // namespace tiv

Q_DECLARE_METATYPE(tiv::Money)
