/*
 * Splits doubles into decimal digits and an exponent, rounds such decimals to scaled integers, and
 * reads number texts into doubles. std::to_chars supplies the digits, fromScientific takes its
 * text apart, and normalise strips the outer zeros, so that the value is digits × 10^exponent. The
 * rounding relies on that stripped form to recognise an exact half.
 */
#include "platform/sys/decimal_p.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace tiv::sys::detail {

namespace {

// Reads "[-]d[.ddd]e±xx" as written by std::to_chars in scientific form.
Decimal fromScientific(const char* p, const char* end) {
    Decimal d;
    if (p < end && *p == '-') {
        d.negative = true;
        ++p;
    }
    int fractionDigits = 0;
    bool inFraction = false;
    for (; p < end && *p != 'e'; ++p) {
        if (*p == '.') {
            inFraction = true;
            continue;
        }
        d.digits.push_back(*p);
        if (inFraction)
            ++fractionDigits;
    }
    int exp = 0;
    if (p < end && *p == 'e') {
        ++p;
        bool neg = false;
        // std::from_chars does not accept a plus sign, so the sign is taken off by hand.
        if (p < end && (*p == '+' || *p == '-')) {
            neg = *p == '-';
            ++p;
        }
        std::from_chars(p, end, exp);
        if (neg)
            exp = -exp;
    }
    // "1.25e+01" gives digits 125 with two after the point, so the exponent is 1 - 2 = -1 and the
    // value 125 × 10^-1.
    d.exponent = exp - fractionDigits;
    normalise(d);
    return d;
}

} // namespace

void normalise(Decimal& d) {
    std::size_t lead = d.digits.find_first_not_of('0');
    // Zero has a single form, without digits or sign, so -0.0 becomes plain zero.
    if (lead == std::string::npos) {
        d.digits.clear();
        d.exponent = 0;
        d.negative = false;
        return;
    }
    d.digits.erase(0, lead);
    std::size_t last = d.digits.find_last_not_of('0');
    // `last` is an index into the text already cut at the front, and the zeros must be counted
    // before they are erased: "00120" becomes 12 with the exponent raised by 1.
    d.exponent += int(d.digits.size() - 1 - last);
    d.digits.erase(last + 1);
}

Decimal shortestDecimal(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    return fromScientific(buf, r.ptr);
}

Decimal significantDecimal(double v, int significant) {
    if (significant < 1)
        significant = 1;
    if (significant > 17)
        significant = 17;
    char buf[64];
    // The precision counts digits after the point, and one stands before it.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, significant - 1);
    return fromScientific(buf, r.ptr);
}

// Works on the digits alone, so the result is the magnitude and the sign stays in d. 2.675 at two
// decimals keeps 267, and the removed 5 is an exact half: 267 is odd and goes up to 268, whereas
// 2.665 stays at 266.
std::optional<qint64> scaledHalfEven(const Decimal& d, int decimals) {
    if (d.isZero())
        return 0;
    const int shift = d.exponent + decimals; // value × 10^decimals = digits × 10^shift
    const int len = int(d.digits.size());
    constexpr unsigned __int128 limit = std::numeric_limits<qint64>::max();
    unsigned __int128 n = 0;
    if (shift >= 0) {
        // A qint64 has at most 19 digits. The 128-bit n holds any 19-digit number, and the test
        // against the limit at the end refuses those still too large.
        if (len + shift > 19)
            return std::nullopt;
        for (char c : d.digits)
            n = n * 10 + unsigned(c - '0');
        for (int i = 0; i < shift; ++i)
            n *= 10;
    } else {
        const int cut = -shift;
        if (cut > len)
            return 0; // below a tenth of a unit
        // May be 0, as for 0.6 at no decimals: n is 0 and the removed 6 alone rounds it up to 1.
        const int keep = len - cut;
        if (keep > 19)
            return std::nullopt;
        for (int i = 0; i < keep; ++i)
            n = n * 10 + unsigned(d.digits[i] - '0');
        const char first = d.digits[keep];
        // Digits are normalised (no trailing zeros): more than one removed digit means "beyond the half".
        const bool exactHalf = first == '5' && cut == 1;
        if (first > '5' || (first == '5' && !exactHalf) || (exactHalf && (n & 1)))
            ++n;
    }
    if (n > limit)
        return std::nullopt;
    return qint64(n);
}

namespace {

// The decimal exponent of the first significant digit of "d[.ddd][e±xx]" (a number beyond the range of a
// double): above 0 it is too large, below 0 too small. The written exponent saturates, so that any exponent,
// however long, is just very large or very small.
long magnitude(const char* p, const char* end) {
    constexpr long Saturated = 1L << 40;
    const char* e = std::find_if(p, end, [](char c) { return c == 'e' || c == 'E'; });
    const char* point = std::find(p, e, '.');
    const char* first = std::find_if(p, e, [](char c) { return c >= '1' && c <= '9'; });
    if (first == e)
        return -Saturated; // all zeros
    // "123.4" gives 2 and "0.05" gives -2. Without a point, `point` is the end of the mantissa, so
    // "123" also gives 2.
    long lead = first < point ? long(point - first) - 1 : -long(first - point);
    long exp = 0;
    bool negative = false;
    const char* q = e == end ? end : e + 1;
    if (q < end && (*q == '+' || *q == '-')) {
        negative = *q == '-';
        ++q;
    }
    // Capping at each step keeps the multiplication by ten from overflowing.
    for (; q < end && *q >= '0' && *q <= '9'; ++q)
        exp = std::min(Saturated, exp * 10 + (*q - '0'));
    return lead + (negative ? -exp : exp);
}

} // namespace

double readCDouble(const std::string& text) {
    const char* p = text.data();
    const char* end = p + text.size();
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    double v = 0;
    auto r = std::from_chars(p, end, v, std::chars_format::general);
    // from_chars reports too large and too small with the same error and leaves v unset, so the
    // size is worked out from the text: "1e400" gives infinity, "1e-400" gives 0.
    if (r.ec == std::errc::result_out_of_range)
        v = magnitude(p, end) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    else if (r.ec != std::errc())
        v = 0;
    // The sign was removed before reading, so it is put back here, on infinity and zero too.
    return negative ? -v : v;
}

} // namespace tiv::sys::detail
