#include "platform/data/accessadapter.h"

#include "platform/data/sqltext.h"
#include "platform/sys/dates.h"
#include "platform/sys/runtime.h"

#include <QDate>
#include <QLocale>
#include <QStringList>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace tiv::data {

namespace {

using Kind = SqlTokenKind;

// A date literal as the stored date text, always with its time.
QString storedDate(QStringView literal) {
    const QDateTime d = dateLiteral(literal, DateOrder::MonthFirst).dateTime();
    return u'\'' + d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\'';
}

bool isWord(const SqlText& t, std::size_t k, QLatin1StringView w) {
    return t.kind(k) == Kind::Word && t.text(k).compare(w, Qt::CaseInsensitive) == 0;
}
bool isPunct(const SqlText& t, std::size_t k, QLatin1StringView p) {
    return t.kind(k) == Kind::Punct && t.text(k) == p;
}
bool isName(Kind kind) {
    return kind == Kind::Word || kind == Kind::Quoted || kind == Kind::Bracketed;
}

QString joined(const SqlText& t, std::size_t from, std::size_t to) {
    QString s;
    for (std::size_t i = from; i < to && i < t.size(); ++i)
        s += t.text(i);
    return s.trimmed();
}

// One statement, with the positions of its significant tokens and their bracket depth at hand.
class Statement {
public:
    explicit Statement(SqlText tokens)
        : t_(std::move(tokens)) {
        index();
    }

    QString rewrite() {
        if (sig_.empty())
            return joined(t_, 0, t_.size());
        const QString first = t_.text(sig_[0]).toString().toLower();
        if (first == u"delete") {
            fixDelete();
            index();
        } else if (first == u"update") {
            markSetClause();
        } else if (first == u"create" || first == u"alter") {
            fixColumnTypes();
        }
        rewriteBooleans(t_);
        if (first == u"update")
            return rewriteUpdate();
        return t_.toString().trimmed();
    }

private:
    void index() {
        sig_.clear();
        depth_.clear();
        int depth = 0;
        for (std::size_t i = 0; i < t_.size(); ++i) {
            if (t_.isSpace(i))
                continue;
            if (isPunct(t_, i, QLatin1StringView(")")))
                --depth;
            sig_.push_back(i);
            depth_.push_back(depth);
            if (isPunct(t_, i, QLatin1StringView("(")))
                ++depth;
        }
    }

    bool sigWord(std::size_t k, QLatin1StringView w) const {
        return k < sig_.size() && isWord(t_, sig_[k], w);
    }
    bool sigPunct(std::size_t k, QLatin1StringView p) const {
        return k < sig_.size() && isPunct(t_, sig_[k], p);
    }
    bool sigName(std::size_t k) const { return k < sig_.size() && isName(t_.kind(sig_[k])); }

    // Drops a token, and the blank after it so that no double blank is left behind.
    void drop(std::size_t k) {
        const std::size_t i = sig_[k];
        t_.remove(i);
        if (i + 1 < t_.size() && t_.is(i + 1, Kind::Blank))
            t_.remove(i + 1);
    }
    // First significant position at or after `from` holding the word at bracket depth 0, or npos.
    std::size_t findTop(QLatin1StringView word, std::size_t from) const {
        for (std::size_t k = from; k < sig_.size(); ++k)
            if (depth_[k] == 0 && sigWord(k, word))
                return k;
        return npos;
    }

    // "Delete * from" and "Delete T.* from": SQLite's DELETE names no columns.
    void fixDelete() {
        if (sigPunct(1, QLatin1StringView("*")) && sigWord(2, QLatin1StringView("from"))) {
            drop(1);
        } else if (sigName(1) && sigPunct(2, QLatin1StringView(".")) && sigPunct(3, QLatin1StringView("*")) &&
                   sigWord(4, QLatin1StringView("from"))) {
            drop(1);
            drop(2);
            drop(3);
        }
    }

    // Drops the table prefix of each column the SET clause of an UPDATE assigns (SQLite allows none).
    void markSetClause() {
        const std::size_t set = findTop(QLatin1StringView("set"), 1);
        if (set == npos)
            return;
        const std::size_t where = findTop(QLatin1StringView("where"), set + 1);
        const std::size_t end = where == npos ? sig_.size() : where;
        bool atColumn = true;
        for (std::size_t k = set + 1; k < end; ++k) {
            if (depth_[k] != 0)
                continue;
            if (atColumn) {
                if (sigName(k) && sigPunct(k + 1, QLatin1StringView(".")) && sigName(k + 2)) {
                    drop(k);
                    drop(k + 1);
                }
                atColumn = false;
            }
            if (sigPunct(k, QLatin1StringView(",")))
                atColumn = true;
        }
        index(); // the dropped prefixes are no longer part of the statement
    }

    // UPDATE A INNER JOIN B ON c [INNER JOIN C ON d] SET ... [WHERE w]
    //   -> UPDATE A SET ... FROM B, C WHERE (c) AND (d) AND (w)
    QString rewriteUpdate() {
        set_ = findTop(QLatin1StringView("set"), 1);
        where_ = set_ == npos ? npos : findTop(QLatin1StringView("where"), set_ + 1);
        if (set_ == npos)
            return joined(t_, 0, t_.size());
        std::vector<std::size_t> joins; // positions of each JOIN word in the target part
        for (std::size_t k = 1; k < set_; ++k)
            if (depth_[k] == 0 && sigWord(k, QLatin1StringView("join")))
                joins.push_back(k);
        if (joins.empty())
            return joined(t_, 0, t_.size());

        auto text = [&](std::size_t fromSig, std::size_t toSig) {
            if (fromSig >= sig_.size())
                return QString();
            return joined(t_, sig_[fromSig], toSig < sig_.size() ? sig_[toSig] : t_.size());
        };
        auto joinStart = [&](std::size_t j) {
            return sigWord(j - 1, QLatin1StringView("inner")) ? j - 1 : j;
        };
        for (std::size_t j : joins) {
            const std::size_t kind = joinStart(j);
            if (kind == j && j > 1 &&
                (sigWord(j - 1, QLatin1StringView("left")) || sigWord(j - 1, QLatin1StringView("right")) ||
                 sigWord(j - 1, QLatin1StringView("outer"))))
                return joined(t_, 0, t_.size()); // only inner joins have a meaning here
        }

        QStringList tables;
        QStringList conditions;
        for (std::size_t n = 0; n < joins.size(); ++n) {
            const std::size_t end = n + 1 < joins.size() ? joinStart(joins[n + 1]) : set_;
            const std::size_t on = findTop(QLatin1StringView("on"), joins[n] + 1);
            if (on == npos || on >= end)
                return joined(t_, 0, t_.size());
            tables << text(joins[n] + 1, on);
            conditions << u'(' + text(on + 1, end) + u')';
        }
        const std::size_t whereEnd = sig_.size();
        if (where_ != npos)
            conditions << u'(' + text(where_ + 1, whereEnd) + u')';
        const QString assignments = text(set_ + 1, where_ == npos ? sig_.size() : where_);
        return text(0, joinStart(joins[0])) + QStringLiteral(" SET ") + assignments +
               QStringLiteral(" FROM ") + tables.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") +
               conditions.join(QStringLiteral(" AND "));
    }

    // Column types of CREATE TABLE and ALTER TABLE ... ADD. YESNO, CURRENCY, DATETIME and SINGLE stay as
    // declared: SQLite keeps declared names, so a reader can still tell the column's kind, and the numeric
    // affinity they get stores yes/no integers, amounts and date texts as they are. MEMO would get numeric
    // affinity too (a note "0123" would turn into 123), so it becomes TEXT. Text columns compare without
    // regard to case, as the system expects everywhere.
    void fixColumnTypes() {
        if (!sigWord(1, QLatin1StringView("table")))
            return;
        if (sigWord(0, QLatin1StringView("create"))) {
            std::size_t open = npos;
            for (std::size_t k = 2; k < sig_.size(); ++k)
                if (depth_[k] == 0 && sigPunct(k, QLatin1StringView("("))) {
                    open = k;
                    break;
                }
            if (open == npos)
                return;
            bool hasKey = false;
            for (std::size_t k = open; k < sig_.size(); ++k)
                hasKey = hasKey || sigWord(k, QLatin1StringView("primary"));
            std::size_t start = open + 1;
            for (std::size_t k = open + 1; k < sig_.size(); ++k) {
                if (depth_[k] == 0 && sigPunct(k, QLatin1StringView(")"))) {
                    fixColumn(start, k, !hasKey);
                    break;
                }
                if (depth_[k] == 1 && sigPunct(k, QLatin1StringView(","))) {
                    fixColumn(start, k, !hasKey);
                    start = k + 1;
                }
            }
        } else if (sigWord(3, QLatin1StringView("add"))) {
            const std::size_t def = sigWord(4, QLatin1StringView("column")) ? 5 : 4;
            fixColumn(def, sig_.size(), false);
        }
    }

    // One column definition, significant positions [from, to): name, type, the rest.
    void fixColumn(std::size_t from, std::size_t to, bool counterMayBeKey) {
        if (to <= from + 1 || !sigName(from))
            return;
        for (const char* word : {"constraint", "primary", "unique", "foreign", "check"})
            if (sigWord(from, QLatin1StringView(word)))
                return;
        const std::size_t type = from + 1;
        const std::size_t typeToken = sig_[type];
        if (t_.kind(typeToken) != Kind::Word)
            return;
        const QString name = t_.text(typeToken).toString().toUpper();
        static const QStringList texts = {"TEXT",     "CHAR",      "VARCHAR", "NCHAR",
                                          "NVARCHAR", "CHARACTER", "STRING"};
        static const QStringList memos = {"MEMO", "LONGTEXT", "LONGCHAR", "NOTE"};
        if (name == u"COUNTER" || name == u"AUTOINCREMENT") {
            t_.replace(typeToken, counterMayBeKey ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                                                  : QStringLiteral("INTEGER"));
            return;
        }
        const bool memo = memos.contains(name);
        if (!memo && !texts.contains(name))
            return;
        if (memo)
            t_.replace(typeToken, QStringLiteral("TEXT"));
        for (std::size_t k = type; k < to; ++k)
            if (sigWord(k, QLatin1StringView("collate")))
                return;
        std::size_t last = type; // the type, or the ")" closing its length
        if (sigPunct(type + 1, QLatin1StringView("("))) {
            for (std::size_t k = type + 1; k < to; ++k)
                if (sigPunct(k, QLatin1StringView(")")) && depth_[k] == depth_[type]) {
                    last = k;
                    break;
                }
        }
        t_.replace(sig_[last], t_.text(sig_[last]).toString() + QStringLiteral(" COLLATE NOCASE"));
    }

    static constexpr std::size_t npos = std::size_t(-1);
    SqlText t_;
    std::vector<std::size_t> sig_; // token index of each significant token
    std::vector<int> depth_;       // bracket depth of each significant token
    std::size_t set_ = npos;
    std::size_t where_ = npos;
};

// SELECT [DISTINCT] TOP n ... -> SELECT [DISTINCT] ... LIMIT n, the LIMIT placed at the end of that SELECT
// (before the ")" closing a sub-query); SELECT DISTINCTROW ... -> SELECT ...: on the rows of the tables
// it names every row is distinct already.
void rewriteSelectHeads(SqlText& t) {
    const auto next = [&t](std::size_t i) {
        for (++i; i < t.size(); ++i)
            if (!t.isSpace(i))
                return i;
        return t.size();
    };
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (!isWord(t, i, QLatin1StringView("select")))
            continue;
        std::size_t k = next(i);
        if (k < t.size() && isWord(t, k, QLatin1StringView("distinctrow"))) {
            t.remove(k);
            k = next(k);
        } else if (k < t.size() &&
                   (isWord(t, k, QLatin1StringView("distinct")) || isWord(t, k, QLatin1StringView("all")))) {
            k = next(k);
        }
        if (k >= t.size() || !isWord(t, k, QLatin1StringView("top")))
            continue;
        const std::size_t n = next(k);
        if (n >= t.size() || t.kind(n) != Kind::Number)
            continue;
        const std::size_t after = next(n);
        if (after < t.size() && isWord(t, after, QLatin1StringView("percent")))
            continue;
        const QString count = t.text(n).toString();
        t.remove(k);
        t.remove(n);
        int depth = 0;
        std::size_t end = t.size();
        for (std::size_t j = n + 1; j < t.size(); ++j) {
            if (isPunct(t, j, QLatin1StringView("(")))
                ++depth;
            else if (isPunct(t, j, QLatin1StringView(")")) && --depth < 0) {
                end = j;
                break;
            }
        }
        t.insert(end, Kind::Number, count);
        t.insert(end, Kind::Blank, QStringLiteral(" "));
        t.insert(end, Kind::Word, QStringLiteral("LIMIT"));
        t.insert(end, Kind::Blank, QStringLiteral(" "));
    }
}

} // namespace

QString adaptAccessSql(const QString& sql) {
    return adaptAccessSql(SqlText(sql));
}

QString adaptAccessSql(SqlText tokens) {
    tokens.compact();
    checkStatement(tokens);
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const QStringView t = tokens.text(k);
        if (tokens.is(k, Kind::Date)) {
            tokens.replace(k, storedDate(t), Kind::Text);
        } else if (tokens.is(k, Kind::Bracketed) && t.startsWith(u'[') && t.endsWith(u']')) {
            tokens.replace(
                k, u'"' + t.mid(1, t.size() - 2).toString().replace(u'"', QStringLiteral("\"\"")) + u'"',
                Kind::Quoted);
        }
    }
    // What follows the statement can only be ";" now: Qt refuses any text after a statement.
    int depth = 0;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        if (isPunct(tokens, k, QLatin1StringView("(")))
            ++depth;
        else if (isPunct(tokens, k, QLatin1StringView(")")))
            --depth;
        else if (depth <= 0 && isPunct(tokens, k, QLatin1StringView(";")))
            tokens.remove(k);
    }
    rewriteSelectHeads(tokens);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (isPunct(tokens, i, QLatin1StringView("&"))) {
            tokens.replace(i, QStringLiteral("||")); // Access joins texts with "&"
        } else if (isWord(tokens, i, QLatin1StringView("left")) ||
                   isWord(tokens, i, QLatin1StringView("right"))) {
            // LEFT and RIGHT are join words to SQLite: called as functions they take names of their own.
            std::size_t k = i + 1;
            while (k < tokens.size() && tokens.is(k, Kind::Blank))
                ++k;
            if (k < tokens.size() && isPunct(tokens, k, QLatin1StringView("(")))
                tokens.replace(i, QStringLiteral("access_") + tokens.text(i).toString().toLower());
        }
    }
    return Statement(std::move(tokens)).rewrite();
}

namespace {

// ---- the Access functions of typed statements ----

bool anyNull(int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    return false;
}

QString textArgument(sqlite3_value* v) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return text ? QString::fromUtf8(text) : QString();
}

void resultText(sqlite3_context* ctx, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

void resultError(sqlite3_context* ctx, const char* what) {
    sqlite3_result_error(ctx, what, -1);
}

// A date argument: a stored date text ("yyyy-MM-dd", optionally with the time), nothing for anything else.
std::optional<QDateTime> dateTimeArgument(sqlite3_value* v) {
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return std::nullopt;
    const QString s = textArgument(v).trimmed();
    const QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return std::nullopt;
    if (s.size() == 10)
        return QDateTime(d, QTime(0, 0));
    const QString rest = s.mid(11);
    for (const char* form : {"HH:mm:ss", "HH:mm:ss.zzz", "HH:mm"}) {
        const QTime t = QTime::fromString(rest, QString::fromLatin1(form));
        if ((s.at(10) == u' ' || s.at(10) == u'T') && t.isValid())
            return QDateTime(d, t);
    }
    return std::nullopt;
}

std::optional<QDate> dateArgument(sqlite3_value* v) {
    const auto d = dateTimeArgument(v);
    if (!d)
        return std::nullopt;
    return d->date();
}

QString storedForm(const QDateTime& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A number argument: numbers as they are, texts read with the decimal comma of the Italian locale.
std::optional<double> numberArgument(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    case SQLITE_TEXT:
        return sys::italianNumber(textArgument(v));
    default:
        return std::nullopt;
    }
}

// Nz(x) and Nz(x, y): x, or y (an empty text without one) when x is Null.
void nz(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
        sqlite3_result_value(ctx, argv[0]);
    else if (argc > 1)
        sqlite3_result_value(ctx, argv[1]);
    else
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

// The text functions: Null in, Null out.
template <typename F> void textFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv, F&& f) {
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    f();
}

qsizetype lengthArgument(sqlite3_value* v) {
    return static_cast<qsizetype>(std::max<sqlite3_int64>(0, sqlite3_value_int64(v)));
}

void len(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    textFunction(ctx, argc, argv, [&] { sqlite3_result_int64(ctx, textArgument(argv[0]).size()); });
}
void left(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    textFunction(ctx, argc, argv,
                 [&] { resultText(ctx, textArgument(argv[0]).left(lengthArgument(argv[1]))); });
}
void right(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    textFunction(ctx, argc, argv,
                 [&] { resultText(ctx, textArgument(argv[0]).right(lengthArgument(argv[1]))); });
}
// Mid(s, start[, length]): start counts from 1.
void mid(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    textFunction(ctx, argc, argv, [&] {
        const sqlite3_int64 start = sqlite3_value_int64(argv[1]);
        if (start < 1) {
            resultError(ctx, "Mid: start below 1");
            return;
        }
        const QString s = textArgument(argv[0]);
        resultText(ctx, argc > 2 ? s.mid(start - 1, lengthArgument(argv[2])) : s.mid(start - 1));
    });
}
void ucase(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    textFunction(ctx, argc, argv, [&] { resultText(ctx, textArgument(argv[0]).toUpper()); });
}
void lcase(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    textFunction(ctx, argc, argv, [&] { resultText(ctx, textArgument(argv[0]).toLower()); });
}
// InStr([start,] s, wanted): the 1-based position of wanted in s from start, without regard to case; 0 when
// it is not there.
void instr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    textFunction(ctx, argc, argv, [&] {
        const sqlite3_int64 start = argc == 3 ? sqlite3_value_int64(argv[0]) : 1;
        if (start < 1) {
            resultError(ctx, "InStr: start below 1");
            return;
        }
        const QString s = textArgument(argv[argc - 2]);
        const QString wanted = textArgument(argv[argc - 1]);
        const qsizetype at = s.indexOf(wanted, start - 1, Qt::CaseInsensitive);
        sqlite3_result_int64(ctx, at < 0 ? 0 : at + 1);
    });
}
// Val(x): the number at the start of the text, as the platform's Val reads it.
void val(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    textFunction(ctx, argc, argv, [&] { sqlite3_result_double(ctx, sys::val(textArgument(argv[0]))); });
}

// CInt and CLng: rounded half to even, refused beyond 16 or 32 bits.
template <qint64 Min, qint64 Max> void wholeNumber(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    textFunction(ctx, argc, argv, [&] {
        const std::optional<double> v = numberArgument(argv[0]);
        if (!v) {
            resultError(ctx, "Type mismatch");
            return;
        }
        const double r = std::nearbyint(*v);
        if (!(r >= static_cast<double>(Min) && r <= static_cast<double>(Max))) {
            resultError(ctx, "Overflow");
            return;
        }
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(r));
    });
}
void cdbl(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    textFunction(ctx, argc, argv, [&] {
        const std::optional<double> v = numberArgument(argv[0]);
        if (!v) {
            resultError(ctx, "Type mismatch");
            return;
        }
        sqlite3_result_double(ctx, *v);
    });
}
// CStr(x): a number in the general format with the decimal comma, a text as it is.
void cstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    textFunction(ctx, argc, argv, [&] {
        const int type = sqlite3_value_type(argv[0]);
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
            resultText(ctx, sys::generalNumber(sqlite3_value_double(argv[0])));
        else
            resultText(ctx, textArgument(argv[0]));
    });
}

// Year, Month and Day of a stored date.
template <int Part> void datePart(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    textFunction(ctx, argc, argv, [&] {
        const auto d = dateArgument(argv[0]);
        if (!d) {
            resultError(ctx, "Type mismatch: not a date");
            return;
        }
        sqlite3_result_int(ctx, Part == 0 ? d->year() : Part == 1 ? d->month() : d->day());
    });
}

// Now() and Date(): local time, in the stored form.
void now(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, storedForm(sys::Clock::now()));
}
void today(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, storedForm(QDateTime(sys::Clock::today(), QTime(0, 0))));
}

enum class Interval { Year, Month, Day, Hour, Minute, Second };

std::optional<Interval> intervalArgument(sqlite3_value* v) {
    const QString s = textArgument(v).trimmed().toLower();
    if (s == u"yyyy")
        return Interval::Year;
    if (s == u"m")
        return Interval::Month;
    if (s == u"d")
        return Interval::Day;
    if (s == u"h")
        return Interval::Hour;
    if (s == u"n")
        return Interval::Minute;
    if (s == u"s")
        return Interval::Second;
    return std::nullopt;
}

// DateAdd(interval, n, date): the date moved by n whole intervals ("yyyy", "m", "d", "h", "n", "s"); a month
// or year move lands on the month's last day when the day does not exist there.
void dateadd(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    textFunction(ctx, argc, argv, [&] {
        const auto interval = intervalArgument(argv[0]);
        const auto d = dateTimeArgument(argv[2]);
        if (!interval) {
            resultError(ctx, "dateadd: unsupported interval");
            return;
        }
        if (!d) {
            resultError(ctx, "dateadd: argument is not a date");
            return;
        }
        const qint64 n = static_cast<qint64>(std::trunc(sqlite3_value_double(argv[1])));
        QDateTime r;
        switch (*interval) {
        case Interval::Year:
            r = d->addYears(static_cast<int>(n));
            break;
        case Interval::Month:
            r = d->addMonths(static_cast<int>(n));
            break;
        case Interval::Day:
            r = d->addDays(n);
            break;
        case Interval::Hour:
            r = d->addSecs(n * 3600);
            break;
        case Interval::Minute:
            r = d->addSecs(n * 60);
            break;
        case Interval::Second:
            r = d->addSecs(n);
            break;
        }
        resultText(ctx, storedForm(r));
    });
}

// DateDiff(interval, from, to): the interval boundaries crossed from one date to the other, as Access
// counts them: "d" the midnights, "m" the month changes, "yyyy" the year changes, "h", "n", "s" the
// hours, minutes and seconds.
void datediff(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    textFunction(ctx, argc, argv, [&] {
        const auto interval = intervalArgument(argv[0]);
        if (!interval) {
            resultError(ctx, "datediff: unsupported interval");
            return;
        }
        const auto from = dateTimeArgument(argv[1]);
        const auto to = dateTimeArgument(argv[2]);
        if (!from || !to) {
            resultError(ctx, "datediff: argument is not a date");
            return;
        }
        // Seconds from a fixed origin, the time zone left out: the dates are wall-clock texts.
        const auto seconds = [](const QDateTime& d) {
            return QDate(1, 1, 1).daysTo(d.date()) * 86400 + d.time().msecsSinceStartOfDay() / 1000;
        };
        const auto floorDiv = [](qint64 a, qint64 b) {
            return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
        };
        qint64 r = 0;
        switch (*interval) {
        case Interval::Year:
            r = to->date().year() - from->date().year();
            break;
        case Interval::Month:
            r = (to->date().year() - from->date().year()) * 12 + to->date().month() - from->date().month();
            break;
        case Interval::Day:
            r = from->date().daysTo(to->date());
            break;
        case Interval::Hour:
            r = floorDiv(seconds(*to), 3600) - floorDiv(seconds(*from), 3600);
            break;
        case Interval::Minute:
            r = floorDiv(seconds(*to), 60) - floorDiv(seconds(*from), 60);
            break;
        case Interval::Second:
            r = seconds(*to) - seconds(*from);
            break;
        }
        sqlite3_result_int64(ctx, r);
    });
}

// Format(date, mask) with the date masks: yyyy, yy, mmmm, mmm, mm, m (minutes right after an hour), dddd,
// ddd, dd, d, hh, h, nn, n, ss, s; any other character is copied, a "\" copies the next one. Month and
// day names are Italian. A value that is no date comes back as its text.
void format(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto d = dateTimeArgument(argv[0]);
    const QString mask = argc > 1 ? textArgument(argv[1]) : QString();
    if (!d || mask.isEmpty()) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const QLocale italiano(QLocale::Italian, QLocale::Italy);
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    QString out;
    bool afterHour = false;
    qsizetype i = 0;
    while (i < mask.size()) {
        const QChar c = mask.at(i).toLower();
        if (mask.at(i) == u'\\' && i + 1 < mask.size()) {
            out += mask.at(i + 1);
            i += 2;
            continue;
        }
        qsizetype run = 1;
        while (i + run < mask.size() && mask.at(i + run).toLower() == c)
            ++run;
        const QDate date = d->date();
        const QTime time = d->time();
        if (c == u'y') {
            out += run >= 4 ? QString::number(date.year()) : two(date.year() % 100);
            run = run >= 4 ? 4 : 2;
            afterHour = false;
        } else if (c == u'm' && afterHour && run <= 2) {
            out += run == 2 ? two(time.minute()) : QString::number(time.minute());
            afterHour = false;
        } else if (c == u'm') {
            run = std::min<qsizetype>(run, 4);
            out += run == 4   ? italiano.monthName(date.month())
                   : run == 3 ? italiano.monthName(date.month(), QLocale::ShortFormat)
                   : run == 2 ? two(date.month())
                              : QString::number(date.month());
        } else if (c == u'd') {
            run = std::min<qsizetype>(run, 4);
            out += run == 4   ? italiano.dayName(date.dayOfWeek())
                   : run == 3 ? italiano.dayName(date.dayOfWeek(), QLocale::ShortFormat)
                   : run == 2 ? two(date.day())
                              : QString::number(date.day());
            afterHour = false;
        } else if (c == u'h') {
            run = std::min<qsizetype>(run, 2);
            out += run == 2 ? two(time.hour()) : QString::number(time.hour());
            afterHour = true;
        } else if (c == u'n') {
            run = std::min<qsizetype>(run, 2);
            out += run == 2 ? two(time.minute()) : QString::number(time.minute());
            afterHour = false;
        } else if (c == u's') {
            run = std::min<qsizetype>(run, 2);
            out += run == 2 ? two(time.second()) : QString::number(time.second());
            afterHour = false;
        } else {
            out += mask.mid(i, run);
        }
        i += run;
    }
    resultText(ctx, out);
}

using Function = void (*)(sqlite3_context*, int, sqlite3_value**);

struct Registration {
    const char* name;
    int arguments;
    Function function;
    bool deterministic = true;
};

const Registration Registrations[] = {
    {"nz", 1, &nz},
    {"nz", 2, &nz},
    {"len", 1, &len},
    {"access_left", 2, &left},
    {"access_right", 2, &right},
    {"mid", 2, &mid},
    {"mid", 3, &mid},
    {"ucase", 1, &ucase},
    {"lcase", 1, &lcase},
    {"instr", 2, &instr},
    {"instr", 3, &instr},
    {"val", 1, &val},
    {"cint", 1, &wholeNumber<-32768, 32767>},
    {"clng", 1, &wholeNumber<-2147483648LL, 2147483647LL>},
    {"cdbl", 1, &cdbl},
    {"cstr", 1, &cstr},
    {"year", 1, &datePart<0>},
    {"month", 1, &datePart<1>},
    {"day", 1, &datePart<2>},
    {"now", 0, &now, false},
    {"date", 0, &today, false},
    {"dateadd", 3, &dateadd},
    {"datediff", 3, &datediff},
    {"format", 1, &format},
    {"format", 2, &format},
};

} // namespace

int registerAccessFunctions(sqlite3* db) {
    for (const Registration& r : Registrations) {
        const int flags = SQLITE_UTF8 | (r.deterministic ? SQLITE_DETERMINISTIC : 0);
        const int rc = sqlite3_create_function_v2(db, r.name, r.arguments, flags, nullptr, r.function,
                                                  nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

} // namespace tiv::data
