/*
 * Writes and reads date texts digit by digit, without the locale, and supplies the current time.
 * The writers build on appendNumber and return an empty text for an invalid value. The readers
 * pass one Scanner along by reference, so each step goes on where the last one stopped, and a step
 * that fails refuses the whole text. The clock's fixed instant is shared by the whole program and
 * guarded by a mutex.
 */
#include "platform/sys/dates.h"

#include <QMutex>
#include <QMutexLocker>

namespace tiv::sys {

namespace {

// The width is a minimum and cuts nothing: 5 at width 2 gives "05", while 2024 at width 2 stays
// "2024".
void appendNumber(QString& out, int value, int width) {
    if (value < 0) {
        const QString digits = QString::number(value);
        if (digits.size() < width)
            out += QString(width - digits.size(), QLatin1Char('0'));
        out += digits;
        return;
    }
    // The digits written straight into the text: lists format thousands of dates.
    char digits[12];
    // Digits come out lowest first, 305 as 5, 0, 3, and are copied backwards below. The do-while
    // gives 0 its one digit.
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = n; i < width; ++i)
        out += QLatin1Char('0');
    while (n > 0)
        out += QLatin1Char(digits[--n]);
}

// Does not check the date: the callers test it for validity first.
QString dateText(QDate d, QChar sep, bool dayFirst) {
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);
    QString out;
    out.reserve(10);
    if (dayFirst) {
        appendNumber(out, day, 2);
        out += sep;
        appendNumber(out, month, 2);
        out += sep;
        appendNumber(out, year, 4);
    } else {
        appendNumber(out, year, 4);
        out += sep;
        appendNumber(out, month, 2);
        out += sep;
        appendNumber(out, day, 2);
    }
    return out;
}

QString clockText(QTime t) {
    QString out;
    out.reserve(8);
    appendNumber(out, t.hour(), 2);
    out += QLatin1Char(':');
    appendNumber(out, t.minute(), 2);
    out += QLatin1Char(':');
    appendNumber(out, t.second(), 2);
    return out;
}

// A small scanner over a date text.
struct Scanner {
    QStringView t;
    qsizetype i = 0;

    bool atEnd() const { return i >= t.size(); }
    // At the end this is a null character, which equals no separator, so take() fails there
    // without a test of its own.
    QChar peek() const { return atEnd() ? QChar() : t[i]; }
    bool take(QChar c) {
        if (peek() == c) {
            ++i;
            return true;
        }
        return false;
    }
    void skipBlanks() {
        while (!atEnd() && (t[i] == u' ' || t[i] == u'\t'))
            ++i;
    }
    // Reads 1..maxDigits digits; the count read goes to *count.
    std::optional<int> number(int maxDigits, int* count = nullptr) {
        int value = 0, n = 0;
        // Digits beyond maxDigits stay in the text: "123" read with a limit of 2 leaves the "3",
        // and the caller's next separator check refuses it. With at most nine digits asked for,
        // the value fits an int.
        while (!atEnd() && n < maxDigits && t[i] >= u'0' && t[i] <= u'9') {
            value = value * 10 + (t[i].unicode() - '0');
            ++i;
            ++n;
        }
        // The value alone loses leading zeros: "24" and "0024" both give 24, but only the first is
        // a short year.
        if (count)
            *count = n;
        if (n == 0)
            return std::nullopt;
        return value;
    }
    bool digitNext() const { return !atEnd() && t[i] >= u'0' && t[i] <= u'9'; }
};

// "h:m[:s][.fff]" with an optional " AM"/" PM" when `meridiem`.
std::optional<QTime> readTime(Scanner& s, bool meridiem) {
    const auto h = s.number(2);
    if (!h || !s.take(u':'))
        return std::nullopt;
    const auto m = s.number(2);
    if (!m)
        return std::nullopt;
    int sec = 0;
    if (s.take(u':')) {
        const auto v = s.number(2);
        if (!v)
            return std::nullopt;
        sec = *v;
        if (s.take(u'.')) {
            int n = 0;
            // Read only to move past the digits; the value is dropped, but a point with no digit
            // after it is refused.
            s.number(9, &n);
            if (n == 0)
                return std::nullopt;
        }
    }
    int hour = *h;
    if (meridiem) {
        // Remembered so that blanks not followed by AM or PM are handed back to the caller.
        const qsizetype save = s.i;
        s.skipBlanks();
        const QStringView rest = s.t.mid(s.i);
        if (rest.startsWith(u"AM", Qt::CaseInsensitive) || rest.startsWith(u"PM", Qt::CaseInsensitive)) {
            const bool pm = rest.startsWith(u"PM", Qt::CaseInsensitive);
            if (hour < 1 || hour > 12)
                return std::nullopt;
            // 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15.
            hour = hour % 12 + (pm ? 12 : 0);
            s.i += 2;
        } else {
            s.i = save;
        }
    }
    // The digit counts let through hour 24 or minute 60; this check refuses them.
    const QTime t(hour, *m, sec);
    if (!t.isValid())
        return std::nullopt;
    return t;
}

// What may stand between a date and its time.
enum class TimeAfter {
    Blanks,       // "31/12/2024 10:30"
    BlanksOrT,    // also "2024-12-31T10:30"
    BlanksOrDash, // also "31/12/2024 - 10:30"
};

// The rest of a date text: nothing, or a time (see TimeAfter) followed by blanks only. `ok` is false when the
// rest is anything else; `time` is empty for a date alone.
struct TimeTail {
    bool ok = false;
    std::optional<QTime> time;
};
TimeTail readTimeTail(Scanner& s, TimeAfter after, bool meridiem) {
    if (s.atEnd())
        return {true, std::nullopt};
    // "T" must be followed directly by the hour. Otherwise a space has to come first, even before
    // a dash, so "31/12/2024-10:30" is refused.
    if (!(after == TimeAfter::BlanksOrT && s.take(u'T'))) {
        if (s.peek() != u' ')
            return {};
        s.skipBlanks();
        if (after == TimeAfter::BlanksOrDash && s.take(u'-'))
            s.skipBlanks();
    }
    const std::optional<QTime> time = readTime(s, meridiem);
    if (!time)
        return {};
    s.skipBlanks();
    // Text left after the time makes the whole tail fail, though the time itself was readable.
    return {s.atEnd(), time};
}

// What may part day, month and year of a date written day first.
bool isDaySeparator(QChar c) {
    return c == u'/' || c == u'-' || c == u'.';
}

// "29" gives 2029 and "30" gives 1930, while "0030" counts four digits and stays the year 30.
int fullYear(int year, int digits) {
    if (digits <= 2)
        return year < 30 ? 2000 + year : 1900 + year;
    return year;
}

std::optional<DateParts> finish(QDate date, std::optional<QTime> time) {
    // Dates such as 31/02 pass the digit checks and are stopped here. A date without a time gets
    // midnight.
    if (!date.isValid())
        return std::nullopt;
    return DateParts{date, time.value_or(QTime(0, 0))};
}

// "yyyy<sep>m<sep>d" after the year was read; then an optional time after " " or "T".
std::optional<DateParts> readIsoRest(Scanner& s, int year, QChar sep, bool meridiem) {
    // One digit is enough for month and day, so "2024-3-5" is read as well.
    const auto mo = s.number(2);
    if (!mo || !s.take(sep))
        return std::nullopt;
    const auto d = s.number(2);
    if (!d)
        return std::nullopt;
    const TimeTail tail = readTimeTail(s, TimeAfter::BlanksOrT, meridiem);
    if (!tail.ok)
        return std::nullopt;
    return finish(QDate(year, *mo, *d), tail.time);
}

} // namespace

QString shortDate(QDate date) {
    return date.isValid() ? dateText(date, QLatin1Char('/'), true) : QString();
}

QString dateTimeText(const QDateTime& dt) {
    if (!dt.isValid())
        return QString();
    return dateTimeText(DateParts{dt.date(), dt.time()});
}

QString dateTimeText(const DateParts& parts) {
    if (!parts.date.isValid() || !parts.time.isValid())
        return QString();
    return dateText(parts.date, QLatin1Char('/'), true) + QLatin1Char(' ') + clockText(parts.time);
}

QString timeText(QTime time) {
    return time.isValid() ? clockText(time) : QString();
}

QString isoText(const QDateTime& dt) {
    if (!dt.isValid())
        return QString();
    return dateText(dt.date(), QLatin1Char('-'), false) + QLatin1Char(' ') + clockText(dt.time());
}

QString isoText(QDate date) {
    return date.isValid() ? dateText(date, QLatin1Char('-'), false) + QLatin1String(" 00:00:00") : QString();
}

std::optional<QDateTime> parseDateText(QStringView text) {
    const std::optional<DateParts> parts = parseDateParts(text);
    if (!parts)
        return std::nullopt;
    return QDateTime(parts->date, parts->time);
}

std::optional<DateParts> parseDateParts(QStringView text) {
    Scanner s{text.trimmed()};
    int n1 = 0;
    // Up to four digits are read before the form is known: four with a "-" after them start an ISO
    // date, one or two are a day. "2024/03/05" fits neither and is refused.
    const auto first = s.number(4, &n1);
    if (!first)
        return std::nullopt;
    if (n1 == 4 && s.peek() == u'-')
        return s.take(u'-'), readIsoRest(s, *first, QLatin1Char('-'), false);
    // Day first; the same separator stands between day and month and between month and year.
    const QChar sep = s.peek();
    if (n1 > 2 || !isDaySeparator(sep))
        return std::nullopt;
    s.take(sep);
    // Asking for the same `sep` again after the month is what refuses mixed forms such as
    // "5-3/24".
    const auto month = s.number(2);
    if (!month || !s.take(sep))
        return std::nullopt;
    int ny = 0;
    const auto year = s.number(4, &ny);
    // The digit test stops "5/3/20245" from being taken as the year 2024 with something after it.
    if (!year || ny == 3 || s.digitNext())
        return std::nullopt;
    const TimeTail tail = readTimeTail(s, TimeAfter::BlanksOrDash, false);
    if (!tail.ok)
        return std::nullopt;
    // "5-3-24" arrives here as day 5, month 3 and year 24 with two digits, giving 5 March 2024.
    return finish(QDate(fullYear(*year, ny), *month, *first), tail.time);
}

bool isDate(QStringView text) {
    return parseDateText(text).has_value();
}

QString accessLiteral(QDate date, QStringView format) {
    if (!date.isValid())
        return QString();
    QString out;
    out.reserve(format.size() + 2);
    qsizetype i = 0;
    // Counts the same letter from i on, in either case, without moving i; each branch below moves
    // it past its token.
    const auto run = [&](QChar c) {
        qsizetype j = i;
        while (j < format.size() && format[j].toLower() == c)
            ++j;
        return j - i;
    };
    while (i < format.size()) {
        const QChar c = format[i].toLower();
        if (c == u'y') {
            // Fewer than four letters write the last two digits of the year, so 2005 becomes "05".
            const qsizetype n = run(c);
            if (n >= 4)
                appendNumber(out, date.year(), 4);
            else
                appendNumber(out, date.year() % 100, 2);
            i += n;
        } else if (c == u'm' || c == u'd') {
            const qsizetype n = run(c);
            const int v = c == u'm' ? date.month() : date.day();
            // 5 March 2024 gives "03-05-2024" for "mm-dd-yyyy" and "3/5/24" for "m/d/yy".
            appendNumber(out, v, n >= 2 ? 2 : 1);
            i += n;
        } else {
            out += format[i];
            ++i;
        }
    }
    return out;
}

namespace {
QMutex clockMutex;
// An invalid value means that no instant is fixed and the machine's clock counts. Touch it only
// with clockMutex held.
QDateTime fixedNow;
} // namespace

QDateTime Clock::now() {
    {
        // The lock covers the copy of the fixed instant and is released before the machine's clock
        // is asked.
        QMutexLocker lock(&clockMutex);
        if (fixedNow.isValid())
            return fixedNow;
    }
    QDateTime dt = QDateTime::currentDateTime();
    // Drops the milliseconds, which the texts above do not carry, so a time written and read back
    // can equal the original.
    dt.setTime(QTime(dt.time().hour(), dt.time().minute(), dt.time().second()));
    return dt;
}

QDate Clock::today() {
    // Goes through now(), so a fixed instant also fixes the day.
    return now().date();
}

void Clock::setFixed(const QDateTime& dt) {
    QMutexLocker lock(&clockMutex);
    fixedNow = dt;
    // An invalid dt is stored as it is and has the same effect as reset().
    if (fixedNow.isValid())
        fixedNow.setTime(QTime(dt.time().hour(), dt.time().minute(), dt.time().second()));
}

void Clock::reset() {
    QMutexLocker lock(&clockMutex);
    fixedNow = QDateTime();
}

bool Clock::isFixed() {
    QMutexLocker lock(&clockMutex);
    return fixedNow.isValid();
}

} // namespace tiv::sys
