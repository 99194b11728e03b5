#pragma once

// Numbers of the device link's settings and message fields: the leading-number rule (leading blanks skipped,
// the longest numeric prefix taken, 0 when there is none) and the integer sizes the values are kept in.

#include <QString>
#include <QStringView>

namespace tiv::collector {

// The text without the blanks (spaces only) at either end.
QString senzaSpazi(const QString& text);

// "  12abc" → 12, "abc" → 0, "2.5" → 2.5, "-3" → -3, "1.2.3" → 1.2.
double numeroIniziale(QStringView text);
// The number taken to the nearest whole number, a half to the even one; error 6 beyond 16 bits.
qint16 intero16(double value);
// The same within 32 bits.
qint32 intero32(double value);
// The text of a number as the platform joins it to a text: a blank before a number that is not negative.
QString numeroConSegno(qint64 value);

} // namespace tiv::collector
