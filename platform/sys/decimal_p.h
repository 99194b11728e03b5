#pragma once

// Internal to tivsys: decimal digit strings and half-even rounding on them, so that amounts and the rounding
// of doubles follow the decimal text of a value rather than its binary form.

#include <QtGlobal>

#include <optional>
#include <string>

namespace tiv::sys::detail {

// The value (negative ? -1 : 1) × digits × 10^exponent; digits are ASCII '0'..'9' without leading zeros
// (empty for zero).
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;

    bool isZero() const { return digits.empty(); }
};

// Removes leading and trailing zeros (moving them into the exponent); zero becomes the empty positive value.
void normalise(Decimal& d);

// The shortest decimal text that reads back as v (v finite).
Decimal shortestDecimal(double v);

// v to `significant` significant digits (1..17), correctly rounded from its binary value; trailing zeros
// removed.
Decimal significantDecimal(double v, int significant);

// round(|value| × 10^decimals) with an exact half going to the even integer; nullopt when beyond qint64.
std::optional<qint64> scaledHalfEven(const Decimal& d, int decimals);

// Half-even division of a non-negative numerator by a positive denominator.
inline unsigned __int128 divideHalfEven(unsigned __int128 num, unsigned __int128 den) {
    unsigned __int128 q = num / den;
    unsigned __int128 r = num % den;
    unsigned __int128 twice = r * 2;
    if (twice > den || (twice == den && (q & 1)))
        ++q;
    return q;
}

// Builds a double from an ASCII number text in the C form ("-12.5e3"), independent of the process locale.
// Out-of-range texts give ±infinity or 0.
double readCDouble(const std::string& text);

} // namespace tiv::sys::detail
