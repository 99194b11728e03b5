/*
 * Converts between text, numbers and variants, and prepares text for SQL and fixed-width output.
 * val reads a number at the start of the text and ignores the rest, while italianNumber accepts
 * only a text that is a number as a whole, with a decimal comma; both build a C-style literal for
 * detail::readCDouble. generalNumber and sqlNumber share formatGeneral and differ only in the
 * decimal mark. nullVuoto and truth choose by the variant's stored type, and truth tries
 * italianNumber on a string before it falls back to val. No function depends on an earlier call.
 */
#include "platform/sys/runtime.h"

#include "platform/sys/dates.h"
#include "platform/sys/decimal_p.h"
#include "platform/sys/money.h"

#include <QDateTime>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace tiv::sys {

namespace {

using detail::Decimal;

// Blanks are skipped between digits as well as before them, so val reads "1 2 3" as 123.
bool isValBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n';
}
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Reads a "&H…"/"&O…" literal starting after the "&"; i is moved past what was read.
double valRadix(QStringView t, qsizetype i) {
    const qsizetype n = t.size();
    while (i < n && isValBlank(t[i]))
        ++i;
    if (i >= n)
        return 0;
    int radix = 0;
    if (t[i] == u'H' || t[i] == u'h')
        radix = 16;
    else if (t[i] == u'O' || t[i] == u'o')
        radix = 8;
    else
        return 0;
    ++i;
    quint64 value = 0;
    bool any = false;
    for (; i < n; ++i) {
        const QChar c = t[i];
        if (isValBlank(c))
            continue;
        int d = -1;
        if (isDigit(c))
            d = c.unicode() - '0';
        else if (radix == 16 && c >= u'a' && c <= u'f')
            d = c.unicode() - 'a' + 10;
        else if (radix == 16 && c >= u'A' && c <= u'F')
            d = c.unicode() - 'A' + 10;
        // A digit too large for the radix ends the number: "&O18" reads as 1.
        if (d < 0 || d >= radix)
            break;
        any = true;
        // Below this bound another digit of either radix fits in 64 bits, so the multiplication
        // cannot wrap around.
        if (value > (std::numeric_limits<quint64>::max() >> 4))
            return double(value); // far beyond any integer type of the platform; keep what was read
        value = value * quint64(radix) + quint64(d);
    }
    if (!any)
        return 0;
    // The size of the value, not the number of digits written, picks the signed type. "&HFFFF" and
    // "&H0000FFFF" both give -1, "&H8000" gives -32768 and "&H10000" gives 65536.
    if (value <= 0xFFFFu)
        return double(std::int16_t(std::uint16_t(value)));
    // The same folding at 32 bits: "&HFFFFFFFF" gives -1. Larger values stay positive.
    if (value <= 0xFFFFFFFFu)
        return double(std::int32_t(std::uint32_t(value)));
    return double(value);
}

// The general-format text of v with `mark` as the decimal mark.
QString formatGeneral(double v, QChar mark) {
    if (std::isnan(v))
        return QStringLiteral("NaN");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
    // Fifteen significant digits hide binary noise, so 0.1 + 0.2 is written as 0.3.
    const Decimal d = detail::significantDecimal(v, 15);
    // Tested before the sign is written, so a negative zero also gives plain "0".
    if (d.isZero())
        return QStringLiteral("0");
    const int len = int(d.digits.size());
    // The value is digits times ten to the exponent. For 12.5, digits "125" and exponent -1 give
    // lead 1, so two digits stand before the mark.
    const int lead = d.exponent + len - 1; // decimal exponent of the first digit
    std::string out;
    out.reserve(32);
    if (d.negative)
        out.push_back('-');
    // Exponent form is used from 1E+15 upwards and below 0.0001, which itself is still written
    // out.
    if (lead >= 15 || lead < -4) {
        out.push_back(d.digits[0]);
        if (len > 1) {
            // A placeholder byte holds the place of the mark until the text is a QString, since
            // mark is a QChar and out a byte string.
            out.push_back('\x01');
            out.append(d.digits, 1, std::string::npos);
        }
        out.push_back('E');
        out.push_back(lead < 0 ? '-' : '+');
        const int a = lead < 0 ? -lead : lead;
        // The exponent has at least two digits, as in "1E-05".
        if (a < 10)
            out.push_back('0');
        out += std::to_string(a);
    } else if (d.exponent >= 0) {
        out += d.digits;
        out.append(std::size_t(d.exponent), '0');
    } else if (lead >= 0) {
        out.append(d.digits, 0, std::size_t(lead + 1));
        out.push_back('\x01');
        out.append(d.digits, std::size_t(lead + 1), std::string::npos);
    } else {
        out += "0\x01";
        // For 0.0012, digits "12" and exponent -4 give lead -3, so two zeros go between the mark
        // and the digits.
        out.append(std::size_t(-lead - 1), '0');
        out += d.digits;
    }
    QString text = QString::fromLatin1(out.data(), qsizetype(out.size()));
    text.replace(QChar(1), mark);
    return text;
}

} // namespace

double val(QStringView t) {
    const qsizetype n = t.size();
    qsizetype i = 0;
    while (i < n && isValBlank(t[i]))
        ++i;
    // A radix literal is recognised only without a sign; in "-&H10" the "&" ends the number before
    // any digit and the result is 0.
    if (i < n && t[i] == u'&')
        return valRadix(t, i + 1);

    std::string text;
    text.reserve(32);
    if (i < n && (t[i] == u'+' || t[i] == u'-')) {
        if (t[i] == u'-')
            text.push_back('-');
        ++i;
    }
    bool mantissaDigits = false;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = t[i];
        if (isValBlank(c))
            continue;
        if (isDigit(c)) {
            text.push_back(char(c.unicode()));
            mantissaDigits = true;
        } else if (c == u'.' && !point) {
            text.push_back('.');
            point = true;
        } else {
            break;
        }
    }
    if (!mantissaDigits)
        return 0;
    // "d" is accepted as an exponent letter too, and is rewritten as "e" for the C reader.
    if (i < n && (t[i] == u'e' || t[i] == u'E' || t[i] == u'd' || t[i] == u'D')) {
        std::string exponent = "e";
        qsizetype j = i + 1;
        while (j < n && isValBlank(t[j]))
            ++j;
        if (j < n && (t[j] == u'+' || t[j] == u'-')) {
            exponent.push_back(char(t[j].unicode()));
            ++j;
        }
        bool expDigits = false;
        for (; j < n; ++j) {
            if (isValBlank(t[j]))
                continue;
            if (!isDigit(t[j]))
                break;
            exponent.push_back(char(t[j].unicode()));
            expDigits = true;
        }
        // An exponent letter without digits is ignored: "12e" and "12 euro" both give 12.
        if (expDigits)
            text += exponent;
    }
    if (text.back() == '.')
        text.pop_back();
    return detail::readCDouble(text);
}

std::optional<double> italianNumber(QStringView t) {
    t = t.trimmed();
    const qsizetype n = t.size();
    if (n == 0)
        return std::nullopt;
    std::string text;
    text.reserve(std::size_t(n) + 2);
    qsizetype i = 0;
    if (t[i] == u'+' || t[i] == u'-') {
        if (t[i] == u'-')
            text.push_back('-');
        ++i;
    }
    bool digits = false;
    for (; i < n; ++i) {
        if (isDigit(t[i])) {
            text.push_back(char(t[i].unicode()));
            digits = true;
        } else if (t[i] != u'.') {
            break;
        }
    }
    // After the comma only digits may follow, so "1,234.5" stops at the dot and is rejected below.
    if (i < n && t[i] == u',') {
        text.push_back('.');
        for (++i; i < n && isDigit(t[i]); ++i) {
            text.push_back(char(t[i].unicode()));
            digits = true;
        }
    }
    if (!digits)
        return std::nullopt;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        text.push_back('e');
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-'))
            text.push_back(char(t[i++].unicode()));
        bool expDigits = false;
        for (; i < n && isDigit(t[i]); ++i) {
            text.push_back(char(t[i].unicode()));
            expDigits = true;
        }
        // Unlike val, an exponent letter without digits makes the whole text invalid.
        if (!expDigits)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    // "12," has become "12." by now; the bare point is removed before reading.
    if (text.back() == '.')
        text.pop_back();
    return detail::readCDouble(text);
}

QString generalNumber(double v) {
    return formatGeneral(v, QLatin1Char(','));
}

QString sqlNumber(double v) {
    // SQL needs the point, because a comma would separate two values.
    return formatGeneral(v, QLatin1Char('.'));
}

double roundHalfEven(double v, int decimals) {
    if (!std::isfinite(v))
        return v;
    if (decimals < 0)
        decimals = 0;
    const Decimal d = detail::shortestDecimal(v);
    // With exponent -1, 12.5 has nothing to round at two decimals and is returned unchanged, bit
    // for bit.
    if (d.isZero() || d.exponent >= -decimals)
        return v; // nothing beyond the requested decimals
    // Ties are judged on the decimal digits, not on the binary value. 2.675 at two decimals is
    // 267.5, which goes to the even 268, is read back from "268e-2" and gives 2.68.
    const auto n = detail::scaledHalfEven(d, decimals);
    if (!n)
        return v;
    // Keeps a small negative value from becoming -0.0: -0.001 at two decimals gives 0.0.
    if (*n == 0)
        return 0.0;
    std::string text = std::to_string(*n) + "e-" + std::to_string(decimals);
    const double r = detail::readCDouble(text);
    return d.negative ? -r : r;
}

bool isNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

QVariant nullZero(const QVariant& v) {
    // The replacement is a short whatever type the null variant had, so callers must not count on
    // the original type.
    if (isNull(v))
        return QVariant::fromValue<short>(0);
    return v;
}

QString nullVuoto(const QVariant& v) {
    if (isNull(v))
        return QString();
    switch (v.metaType().id()) {
    case QMetaType::Double:
        return generalNumber(v.toDouble());
    case QMetaType::Float:
        // Widening shows the float's own error within 15 digits: 0.1f becomes "0,100000001490116".
        return generalNumber(double(v.toFloat()));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return shortDate(v.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A time of exactly midnight is taken as no time at all, so only the date is shown.
        return dt.time() == QTime(0, 0) ? shortDate(dt.date()) : dateTimeText(dt);
    }
    case QMetaType::QTime:
        return timeText(v.toTime());
    default:
        break;
    }
    // The type id of Money is not a constant like the built-in ones, so it is compared here rather
    // than in a case label.
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().toText();
    return v.toString();
}

bool truth(const QVariant& v) {
    if (isNull(v))
        return false;
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble() != 0.0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return v.toLongLong() != 0 || v.toULongLong() != 0;
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        if (s.compare(u"true", Qt::CaseInsensitive) == 0 || s.compare(u"vero", Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(u"false", Qt::CaseInsensitive) == 0 || s.compare(u"falso", Qt::CaseInsensitive) == 0)
            return false;
        // The order matters for "0,5": italianNumber gives 0.5, so the result is true, while val
        // would stop at the comma and give 0. A text like "12 abc" fails the first and counts as
        // true through val.
        if (const auto d = italianNumber(s))
            return *d != 0.0;
        return val(s) != 0.0;
    }
    default:
        break;
    }
    if (v.metaType() == QMetaType::fromType<Money>())
        return !v.value<Money>().isZero();
    return v.toBool();
}

// Doubles each single quote, so "L'Aquila" becomes "L''Aquila". The enclosing quotes are left to
// the caller.
QString quoteSql(QStringView text) {
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        out += c;
        if (c == u'\'')
            out += c;
    }
    return out;
}

// Positions count from 0 and -1 means not found. A negative start is taken as 0.
int inStrNoCase(QStringView haystack, QStringView needle, int from) {
    if (from < 0)
        from = 0;
    if (from > haystack.size())
        return -1;
    return int(haystack.indexOf(needle, from, Qt::CaseInsensitive));
}

QString replaceNoCase(const QString& text, const QString& find, const QString& replacement) {
    // Qt would insert the replacement around every character when asked to replace an empty
    // string.
    if (find.isEmpty())
        return text;
    QString out = text;
    out.replace(find, replacement, Qt::CaseInsensitive);
    return out;
}

QString padRight(QStringView text, int width) {
    if (width <= 0)
        return QString();
    // The result is exactly width characters: longer text loses its end.
    if (text.size() >= width)
        return text.left(width).toString();
    return text.toString().leftJustified(width, QLatin1Char(' '));
}

QString padLeft(QStringView text, int width) {
    if (width <= 0)
        return QString();
    // Text that is too long keeps its beginning here as well, not its right-hand end.
    if (text.size() >= width)
        return text.left(width).toString();
    return text.toString().rightJustified(width, QLatin1Char(' '));
}

QString crText(QString text) {
    // Pairs must go first; otherwise the "\n" of each pair would turn into a second "\r" and
    // double the line break.
    text.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return text;
}

} // namespace tiv::sys
