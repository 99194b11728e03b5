#include "platform/data/accessadapter.h"

#include "platform/data/sqltext.h"

#include <QDate>
#include <QStringList>
#include <QTime>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace tiv::data {

namespace {

using Kind = SqlTokenKind;
using Token = SqlToken;

// A date literal as the stored date text, always with its time.
QString storedDate(const Token& token) {
    const QDateTime d = dateLiteral(token, DateOrder::MonthFirst).dateTime();
    return u'\'' + d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\'';
}

bool significant(const Token& t) {
    return !t.isSpace();
}
bool isWord(const Token& t, QLatin1StringView w) {
    return t.kind == Kind::Word && t.text.compare(w, Qt::CaseInsensitive) == 0;
}
bool isPunct(const Token& t, QLatin1StringView p) {
    return t.kind == Kind::Punct && t.text == p;
}
bool isName(const Token& t) {
    return t.kind == Kind::Word || t.kind == Kind::Quoted || t.kind == Kind::Bracketed;
}

QString joined(const std::vector<Token>& toks, std::size_t from, std::size_t to) {
    QString s;
    for (std::size_t i = from; i < to && i < toks.size(); ++i)
        s += toks[i].text;
    return s.trimmed();
}

// One statement, with the positions of its significant tokens and their bracket depth at hand.
class Statement {
public:
    explicit Statement(std::vector<Token> tokens)
        : t_(std::move(tokens)) {
        index();
    }

    QString rewrite() {
        if (sig_.empty())
            return joined(t_, 0, t_.size());
        const QString first = t_[sig_[0]].text.toLower();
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
        return joined(t_, 0, t_.size());
    }

private:
    void index() {
        sig_.clear();
        depth_.clear();
        int depth = 0;
        for (std::size_t i = 0; i < t_.size(); ++i) {
            if (!significant(t_[i]))
                continue;
            if (isPunct(t_[i], QLatin1StringView(")")))
                --depth;
            sig_.push_back(i);
            depth_.push_back(depth);
            if (isPunct(t_[i], QLatin1StringView("(")))
                ++depth;
        }
    }

    const Token& sig(std::size_t k) const {
        static const Token none{Kind::Blank, {}};
        return k < sig_.size() ? t_[sig_[k]] : none;
    }
    // Drops a token, and the blank after it so that no double blank is left behind.
    void drop(std::size_t k) {
        const std::size_t i = sig_[k];
        t_[i] = {Kind::Blank, {}, t_[i].start};
        if (i + 1 < t_.size() && t_[i + 1].kind == Kind::Blank)
            t_[i + 1].text.clear();
    }
    // First significant position at or after `from` holding the word at bracket depth 0, or npos.
    std::size_t findTop(QLatin1StringView word, std::size_t from) const {
        for (std::size_t k = from; k < sig_.size(); ++k)
            if (depth_[k] == 0 && isWord(sig(k), word))
                return k;
        return npos;
    }

    // "Delete * from" and "Delete T.* from": SQLite's DELETE names no columns.
    void fixDelete() {
        if (isPunct(sig(1), QLatin1StringView("*")) && isWord(sig(2), QLatin1StringView("from"))) {
            drop(1);
        } else if (isName(sig(1)) && isPunct(sig(2), QLatin1StringView(".")) &&
                   isPunct(sig(3), QLatin1StringView("*")) && isWord(sig(4), QLatin1StringView("from"))) {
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
                if (isName(sig(k)) && isPunct(sig(k + 1), QLatin1StringView(".")) && isName(sig(k + 2))) {
                    drop(k);
                    drop(k + 1);
                }
                atColumn = false;
            }
            if (isPunct(sig(k), QLatin1StringView(",")))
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
            if (depth_[k] == 0 && isWord(sig(k), QLatin1StringView("join")))
                joins.push_back(k);
        if (joins.empty())
            return joined(t_, 0, t_.size());

        auto text = [&](std::size_t fromSig, std::size_t toSig) {
            if (fromSig >= sig_.size())
                return QString();
            return joined(t_, sig_[fromSig], toSig < sig_.size() ? sig_[toSig] : t_.size());
        };
        auto joinStart = [&](std::size_t j) {
            return isWord(sig(j - 1), QLatin1StringView("inner")) ? j - 1 : j;
        };
        for (std::size_t j : joins) {
            const std::size_t kind = joinStart(j);
            if (kind == j && j > 1 &&
                (isWord(sig(j - 1), QLatin1StringView("left")) ||
                 isWord(sig(j - 1), QLatin1StringView("right")) ||
                 isWord(sig(j - 1), QLatin1StringView("outer"))))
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
        if (!isWord(sig(1), QLatin1StringView("table")))
            return;
        if (isWord(sig(0), QLatin1StringView("create"))) {
            std::size_t open = npos;
            for (std::size_t k = 2; k < sig_.size(); ++k)
                if (depth_[k] == 0 && isPunct(sig(k), QLatin1StringView("("))) {
                    open = k;
                    break;
                }
            if (open == npos)
                return;
            bool hasKey = false;
            for (std::size_t k = open; k < sig_.size(); ++k)
                hasKey = hasKey || isWord(sig(k), QLatin1StringView("primary"));
            std::size_t start = open + 1;
            for (std::size_t k = open + 1; k < sig_.size(); ++k) {
                if (depth_[k] == 0 && isPunct(sig(k), QLatin1StringView(")"))) {
                    fixColumn(start, k, !hasKey);
                    break;
                }
                if (depth_[k] == 1 && isPunct(sig(k), QLatin1StringView(","))) {
                    fixColumn(start, k, !hasKey);
                    start = k + 1;
                }
            }
        } else if (isWord(sig(3), QLatin1StringView("add"))) {
            const std::size_t def = isWord(sig(4), QLatin1StringView("column")) ? 5 : 4;
            fixColumn(def, sig_.size(), false);
        }
    }

    // One column definition, significant positions [from, to): name, type, the rest.
    void fixColumn(std::size_t from, std::size_t to, bool counterMayBeKey) {
        if (to <= from + 1 || !isName(sig(from)))
            return;
        for (const char* word : {"constraint", "primary", "unique", "foreign", "check"})
            if (isWord(sig(from), QLatin1StringView(word)))
                return;
        const std::size_t type = from + 1;
        Token& typeToken = t_[sig_[type]];
        if (typeToken.kind != Kind::Word)
            return;
        const QString name = typeToken.text.toUpper();
        static const QStringList texts = {"TEXT",     "CHAR",      "VARCHAR", "NCHAR",
                                          "NVARCHAR", "CHARACTER", "STRING"};
        static const QStringList memos = {"MEMO", "LONGTEXT", "LONGCHAR", "NOTE"};
        if (name == u"COUNTER" || name == u"AUTOINCREMENT") {
            typeToken.text = counterMayBeKey ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                                             : QStringLiteral("INTEGER");
            return;
        }
        const bool memo = memos.contains(name);
        if (!memo && !texts.contains(name))
            return;
        if (memo)
            typeToken.text = QStringLiteral("TEXT");
        for (std::size_t k = type; k < to; ++k)
            if (isWord(sig(k), QLatin1StringView("collate")))
                return;
        std::size_t last = type; // the type, or the ")" closing its length
        if (isPunct(sig(type + 1), QLatin1StringView("("))) {
            for (std::size_t k = type + 1; k < to; ++k)
                if (isPunct(sig(k), QLatin1StringView(")")) && depth_[k] == depth_[type]) {
                    last = k;
                    break;
                }
        }
        t_[sig_[last]].text += QStringLiteral(" COLLATE NOCASE");
    }

    static constexpr std::size_t npos = std::size_t(-1);
    std::vector<Token> t_;
    std::vector<std::size_t> sig_; // token index of each significant token
    std::vector<int> depth_;       // bracket depth of each significant token
    std::size_t set_ = npos;
    std::size_t where_ = npos;
};

} // namespace

QString adaptAccessSql(const QString& sql) {
    std::vector<Token> tokens = tokenizeSql(sql);
    checkDateLiterals(tokens, DateOrder::MonthFirst);
    refuseSecondStatement(tokens);
    checkJoinUpdate(tokens);
    for (Token& t : tokens) {
        if (t.kind == Kind::Date) {
            t.text = storedDate(t);
            t.kind = Kind::Text;
        } else if (t.kind == Kind::Bracketed && t.text.startsWith(u'[') && t.text.endsWith(u']')) {
            t.text = u'"' + t.text.mid(1, t.text.size() - 2).replace(u'"', QStringLiteral("\"\"")) + u'"';
            t.kind = Kind::Quoted;
        }
    }
    // What follows the statement can only be ";" now: Qt refuses any text after a statement.
    int depth = 0;
    for (Token& t : tokens) {
        if (isPunct(t, QLatin1StringView("(")))
            ++depth;
        else if (isPunct(t, QLatin1StringView(")")))
            --depth;
        else if (depth <= 0 && isPunct(t, QLatin1StringView(";")))
            t = {Kind::Blank, {}, t.start};
    }
    return Statement(std::move(tokens)).rewrite();
}

namespace {

std::optional<QDate> dateArgument(sqlite3_value* v) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    if (!text)
        return std::nullopt;
    const QString s = QString::fromUtf8(text).trimmed();
    const QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

// datediff(interval, from, to): with the interval 'd', the days from one date to the other, their times of
// day not counting (Access counts the midnights crossed).
void datediff(sqlite3_context* ctx, int, sqlite3_value** argv) {
    for (int i = 0; i < 3; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    const auto* interval = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    if (!interval || QString::fromUtf8(interval).trimmed().compare(u"d", Qt::CaseInsensitive) != 0) {
        sqlite3_result_error(ctx, "datediff: unsupported interval", -1);
        return;
    }
    const auto from = dateArgument(argv[1]);
    const auto to = dateArgument(argv[2]);
    if (!from || !to) {
        sqlite3_result_error(ctx, "datediff: argument is not a date", -1);
        return;
    }
    sqlite3_result_int64(ctx, from->daysTo(*to));
}

} // namespace

int registerAccessFunctions(sqlite3* db) {
    return sqlite3_create_function_v2(db, "datediff", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                      &datediff, nullptr, nullptr, nullptr);
}

} // namespace tiv::data
