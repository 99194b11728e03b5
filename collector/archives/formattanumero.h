#pragma once

// The decimal fields of the archive files: a value as text of a fixed width, with a point and a fixed number
// of decimals whatever the process locale.

#include <QString>
#include <QVariant>

namespace tiv::collector {

// The value with 2 (FormattaNumero4: 4) decimals, right-aligned to `larghezza` characters. Null gives
// "0.00" ("0.0000"). Otherwise the body is the value's integer part, truncated toward zero, with "-" for a
// negative value, a point and its first decimals completed with "0": further decimals are dropped, not
// rounded (12.345 → "12.34"). A double is first rounded to 15 significant digits and never written in
// exponent form; a Money, an integer or a decimal text is taken digit for digit. A body longer than the
// width keeps only its last characters; `troncato`, when given, tells whether that happened. A value that is
// no number throws tiv::Error (13); an infinite or NaN double tiv::Error (6).
QString FormattaNumero2(const QVariant& valore, int larghezza, bool* troncato = nullptr);
QString FormattaNumero4(const QVariant& valore, int larghezza, bool* troncato = nullptr);

} // namespace tiv::collector
