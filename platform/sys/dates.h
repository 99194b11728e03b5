#pragma once

// Date and time texts in the system's own forms, whatever the machine's locale, the
// date-literal forms of the Access notation, and the injectable clock.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>

#include <optional>

namespace tiv::sys {

// "dd/MM/yyyy", always; "" for an invalid date.
QString shortDate(QDate date);
// A day and a time of day, with no time zone.
struct DateParts {
    QDate date;
    QTime time;
};

// "dd/MM/yyyy HH:mm:ss"; "" when invalid.
QString dateTimeText(const QDateTime& dt);
QString dateTimeText(const DateParts& parts);
// "HH:mm:ss"; "" when invalid.
QString timeText(QTime time);
// "yyyy-MM-dd HH:mm:ss", the storage form of dates in the local SQLite databases; "" when invalid.
QString isoText(const QDateTime& dt);
QString isoText(QDate date); // with 00:00:00

// The one reader of the date texts the system receives: what the operator types and the forms write, what a
// caller assigns to a date field, the competence date. Day before month: "dd/mm/yyyy", "d.m.yyyy",
// "5-3-24", the same separator ("/", "-" or ".") twice, a year of one or two digits taken in its century
// (00–29 → 20xx, 30–99 → 19xx) or of four digits, with an optional time " h:m[:s]" or " - h:m[:s]"; and ISO
// "yyyy-mm-dd" with an optional " hh:mm:ss" or "Thh:mm:ss" (fractions of a second ignored). Blanks around
// are ignored; anything else, or a date that does not exist, is nullopt. The result is local time.
std::optional<QDateTime> parseDateText(QStringView text);
// What parseDateText reads, as the day and the time of day: the same texts and the same refusals, without the
// local date-time, whose making asks the time zone for every value.
std::optional<DateParts> parseDateParts(QStringView text);
// True when parseDateText reads the text.
bool isDate(QStringView text);

// Writes a date in the literal form named by `format` ("mm-dd-yyyy", "mm/dd/yyyy", "yyyy-mm-dd"; the tokens
// yyyy, yy, mm, m, dd, d are read without regard to case, anything else is copied). No "#" added.
QString accessLiteral(QDate date, QStringView format);

// The clock of the system: the machine's local time to the second (as the platform's Now), or a fixed instant
// set by a test.
class Clock {
public:
    static QDateTime now();
    static QDate today();
    // From now on now() answers dt (to the second) until reset().
    static void setFixed(const QDateTime& dt);
    static void reset();
    static bool isFixed();
};

} // namespace tiv::sys
