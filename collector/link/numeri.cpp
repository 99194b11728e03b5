/*
 * Reads numbers leniently from text and narrows them strictly to whole numbers. Text without a
 * leading number gives 0 and no error, while a value outside the target size raises Overflow, so
 * callers that chain the two must expect only the second failure.
 */
#include "collector/link/numeri.h"

#include "platform/sys/error.h"

#include <cmath>
#include <limits>

namespace tiv::collector {

QString senzaSpazi(const QString& text) {
    qsizetype a = 0;
    qsizetype b = text.size();
    while (a < b && text[a] == u' ')
        ++a;
    while (b > a && text[b - 1] == u' ')
        --b;
    return text.mid(a, b - a);
}

double numeroIniziale(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    qsizetype digits = 0;
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
        ++i;
        ++digits;
    }
    // The point is taken only with a digit on either side of it, so ".5" counts and a lone "."
    // gives 0. Exponents are not read: "1e5" gives 1.
    if (i < text.size() && text[i] == u'.') {
        qsizetype j = i + 1;
        qsizetype decimals = 0;
        while (j < text.size() && text[j].isDigit() && text[j].unicode() < 128) {
            ++j;
            ++decimals;
        }
        if (decimals > 0 || digits > 0) {
            i = j;
            digits += decimals;
        }
    }
    if (digits == 0)
        return 0;
    bool ok = false;
    const double v = text.mid(start, i - start).toString().toDouble(&ok);
    return ok ? v : 0;
}

namespace {

template <typename T> T intero(double value) {
    const double r = std::nearbyint(value); // the default rounding mode: a half to the even neighbour
    // The range is tested after rounding: 32767.4 fits 16 bits, but 32767.5 becomes 32768 and
    // overflows. The test must precede the cast, which is undefined for values out of range.
    if (!std::isfinite(r) || r < std::numeric_limits<T>::min() || r > std::numeric_limits<T>::max())
        throw Error::standard(err::Overflow);
    return static_cast<T>(r);
}

} // namespace

qint16 intero16(double value) {
    return intero<qint16>(value);
}

qint32 intero32(double value) {
    return intero<qint32>(value);
}

QString numeroConSegno(qint64 value) {
    return value < 0 ? QString::number(value) : u' ' + QString::number(value);
}

} // namespace tiv::collector
