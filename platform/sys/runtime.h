#pragma once

// The basic-runtime helpers the system relies on: reading and writing numbers, rounding,
// Null, truth, and text helpers. Every text here is in the system's own Italian forms, whatever the machine's
// locale.

#include <QString>
#include <QStringView>
#include <QVariant>

#include <optional>

namespace tiv::sys {

// As the platform's Val: blanks (space, tab, line feed) are skipped everywhere, "." is the
// decimal mark, an optional sign and exponent ("E"/"D") are read, "&H"/"&O" read hexadecimal and octal (a
// value that fits 16 or 32 bits is read as a signed integer of that size, so "&HFFFF" is -1); reading stops
// at the first character that cannot continue the number; 0 when there is none. "1 2,5" → 12, "12,50" → 12,
// "2x" → 2, "Link:12" → 0.
double val(QStringView text);

// As an Italian-locale CDbl: blanks trimmed, optional sign, "." thousands grouping ignored (before the mark),
// "," decimal mark, optional exponent. Anything else (or empty) → nullopt. "1.234,5" → 1234.5, "12.5" → 125.
std::optional<double> italianNumber(QStringView text);

// The general format: up to 15 significant digits, decimal comma, no grouping, no trailing zeros, leading
// "-"; scientific ("1,5E-10", "1E+15") only beyond that range. 12.5 → "12,5", 3 → "3".
QString generalNumber(double v);

// The same with "." as the decimal mark: the text of a number in an SQL statement (12.5 → "12.5").
QString sqlNumber(double v);

// v rounded to `decimals` decimals on its decimal text (the shortest text that reads back as v), an exact
// half to the even digit: 1.125 → 1.12, 1.375 → 1.38, 0.285 → 0.28, 2.5 → 2 (decimals 0).
double roundHalfEven(double v, int decimals);

// Null → a short 0; anything else (an empty text included) unchanged.
QVariant nullZero(const QVariant& v);
// Null → ""; anything else as text (numbers in general format).
QString nullVuoto(const QVariant& v);
// True when v is Null (invalid, or a typed null as the SQL drivers give).
bool isNull(const QVariant& v);
// CBool-like truth: a non-zero number, true, the texts "True"/"Vero" (case ignored) or a text reading as a
// non-zero number; Null, "", "False"/"Falso" are false.
bool truth(const QVariant& v);

// Apostrophes doubled, no outer quotes: "L'Aquila" → "L''Aquila".
QString quoteSql(QStringView text);

// Case-insensitive InStr: index (0-based) of needle in haystack at or after `from`, -1 when absent.
int inStrNoCase(QStringView haystack, QStringView needle, int from = 0);
// Every occurrence of `find` (case ignored) replaced by `replacement`.
QString replaceNoCase(const QString& text, const QString& find, const QString& replacement);
// Cut to width, or padded on the right with blanks.
QString padRight(QStringView text, int width);
// Cut to width, or padded on the left with blanks.
QString padLeft(QStringView text, int width);
// CRLF and LF turned into the bare CR of the system's messages.
QString crText(QString text);

} // namespace tiv::sys
