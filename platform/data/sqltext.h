#pragma once

// One reader of SQL text. The dialect translator (TraduciSql), the Access adapter under every SQLite
// connection and the recordset filter all split their text with the same tokenizer and read date literals
// with readDateLiteral, so that the three read the same text the same way:
//   - '...' and "..." are quoted values (a doubled quote inside stands for one), [...] and `...` are names,
//     -- (to the end of the line) and /* ... */ are comments. Nothing inside them is ever rewritten: no date,
//     no ";", no True, no "Delete *".
//   - #...# is a date literal: a "#" outside quoted values, names and comments runs to the next "#" of the
//     same line, unless a quote or a bracket comes first (then it is a lone "#").
//   - Date literals are read month first in SQL text (#12-31-2024#) and day first in recordset filter texts,
//     which the search window writes #dd-mm-yyyy#. Forms: m-d-yyyy, m/d/yyyy (d-m-yyyy, d/m/yyyy day
//     first) and yyyy-m-d, one- or two-digit month and day, blanks inside the "#" ignored, with an optional
//     time h:mm or h:mm:ss, with or without AM/PM.
//   - A literal whose inside is not such a date (#31/12/2024# in SQL, #02-30-2024#, #b#) is an error,
//     raised before anything runs: error 5 for statements, the filter's own refusal for filter texts.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>
#include <optional>
#include <vector>

namespace tiv::data {

// Equal texts; the size first, as most tokens differ in it.
inline bool sameText(QStringView a, QStringView b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// Equal texts without regard to case: ASCII letters folded at once, anything else as Qt folds it.
inline bool sameWord(QStringView a, QStringView b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x == y)
            continue;
        if (x >= 0x80 || y >= 0x80)
            return a.compare(b, Qt::CaseInsensitive) == 0;
        const char16_t lx = x | 0x20;
        if (lx != (y | 0x20) || lx < u'a' || lx > u'z')
            return false;
    }
    return true;
}

enum class SqlTokenKind : unsigned char {
    Blank,     // blanks, tabs, line breaks
    Comment,   // -- ... or /* ... */
    Word,      // a keyword or bare name: letters, digits, "_" and "$", not starting with a digit
    Number,    // digits with an optional fraction ("12", "12.5", ".5")
    Text,      // '...'
    Quoted,    // "..."
    Bracketed, // [...] or `...`
    Date,      // #...#, whatever it holds
    Punct,     // one character, or one of <= >= <> != == ||
};

struct SqlToken {
    SqlTokenKind kind = SqlTokenKind::Blank;
    QString text; // as written, quotes, brackets and "#" included
    qsizetype start = 0;

    qsizetype end() const { return start + text.size(); }
    bool is(SqlTokenKind k) const { return kind == k; }
    // A word, compared without regard to case.
    bool isWord(QStringView word) const;
    bool isPunct(QStringView p) const { return kind == SqlTokenKind::Punct && text == p; }
    // Blanks and comments: what the statement's meaning does not depend on.
    bool isSpace() const { return kind == SqlTokenKind::Blank || kind == SqlTokenKind::Comment; }
    // Quoted values, names and comments: their inside is never rewritten.
    bool isSealed() const;
};

// Splits the text into tokens; joined in order they give the text back. A quote, bracket or comment left
// open runs to the end of the text. Never throws.
std::vector<SqlToken> tokenizeSql(QStringView text);

enum class DateOrder {
    MonthFirst, // SQL text
    DayFirst,   // recordset filter texts
};

struct DateLiteral {
    QDate date;
    std::optional<QTime> time; // none when the literal holds a date alone
    bool yearFirst = false;    // written yyyy-m-d

    QDateTime dateTime() const { return QDateTime(date, time.value_or(QTime(0, 0))); }
};

// The date that the inside of a "#...#" literal (without its "#") holds, nothing when it holds none or an
// impossible one.
std::optional<DateLiteral> readDateLiteral(QStringView inside, DateOrder order);

// The date of a Date token (with its "#"); error 5 quoting the literal when it holds no date.
DateLiteral dateLiteral(const SqlToken& token, DateOrder order);

// Raises error 5 for the first Date token that holds no date, so that a statement with a wrong literal is
// refused before anything of it runs.
void checkDateLiterals(const std::vector<SqlToken>& tokens, DateOrder order);

// Raises error 5 when the text holds a second statement: a ";" outside brackets followed by anything but
// blanks, comments and further ";". A single trailing ";" is fine.
void refuseSecondStatement(const std::vector<SqlToken>& tokens);

// True and False outside quoted values become -1 and 0. A comparison of a value with True, in either order
// (x = True, True = x, x <> True), tests the value for non-zero instead (x <> 0, 0 <> x, x = 0), since
// writers store both 1 and -1 and a comparison yields 1 on some engines. The assignments of an UPDATE's SET
// keep -1. A name that merely reads True (t.True, True(...)) is left alone, and "-True" does not turn into
// the comment "--1".
void rewriteBooleans(std::vector<SqlToken>& tokens);

// UPDATE A [INNER] JOIN B ON c ... SET s [WHERE w]: raises error 5 when the statement stops short (no SET,
// no ON condition, nothing after SET or after WHERE). Any other statement passes.
void checkJoinUpdate(const std::vector<SqlToken>& tokens);

// The tokens' texts joined.
QString joinTokens(const std::vector<SqlToken>& tokens);

// A statement tokenised once, on its way from the caller to the engine: the translator, the "Delete *" fix,
// the statement checks and the Access adapter all rewrite this one token list instead of reading the text
// afresh. A token is a stretch of the text as written until a step gives it a text of its own; a token that
// a step takes away is left empty, and empty tokens count for nothing (compact() drops them). Copies are
// cheap: the text and the rewritten pieces are shared.
class SqlText {
public:
    SqlText() = default;
    explicit SqlText(const QString& text);

    std::size_t size() const { return tokens_.size(); }
    SqlTokenKind kind(std::size_t k) const { return tokens_[k].kind; }
    QStringView text(std::size_t k) const { return {tokens_[k].data, tokens_[k].size}; }
    bool is(std::size_t k, SqlTokenKind kind) const { return tokens_[k].kind == kind; }
    // A word, compared without regard to case.
    bool isWord(std::size_t k, QStringView word) const {
        return tokens_[k].kind == SqlTokenKind::Word && sameWord(text(k), word);
    }
    bool isPunct(std::size_t k, QStringView p) const {
        return tokens_[k].kind == SqlTokenKind::Punct && sameText(text(k), p);
    }
    bool isSpace(std::size_t k) const {
        return tokens_[k].kind == SqlTokenKind::Blank || tokens_[k].kind == SqlTokenKind::Comment;
    }
    bool isSealed(std::size_t k) const {
        const SqlTokenKind kind = tokens_[k].kind;
        return kind == SqlTokenKind::Text || kind == SqlTokenKind::Quoted ||
               kind == SqlTokenKind::Bracketed || kind == SqlTokenKind::Comment;
    }
    // The token after / before k that is not empty; size() / npos when there is none.
    std::size_t next(std::size_t k) const {
        for (++k; k < tokens_.size(); ++k)
            if (tokens_[k].size > 0)
                return k;
        return tokens_.size();
    }
    std::size_t previous(std::size_t k) const;

    // Gives token k a text of its own, and optionally another kind.
    void replace(std::size_t k, QString text);
    void replace(std::size_t k, QString text, SqlTokenKind kind);
    // Keeps the part [from, from + n) of token k's text.
    void keep(std::size_t k, qsizetype from, qsizetype n);
    // Takes token k away: it is left an empty blank.
    void remove(std::size_t k);
    // Drops the tokens [first, last).
    void erase(std::size_t first, std::size_t last);
    // Inserts a token of its own text before position k.
    void insert(std::size_t k, SqlTokenKind kind, QString text);
    // Moves the tokens [middle, last) before [first, middle).
    void rotate(std::size_t first, std::size_t middle, std::size_t last);
    // Drops the empty tokens and joins blanks that came to stand side by side, so that the list reads as
    // the tokenizer would read the text it now holds.
    void compact();

    // Whether the checks every statement passes before it runs (checkStatement) have passed already.
    bool checked() const { return checked_; }
    void setChecked() { checked_ = true; }

    QString toString() const;

    static constexpr std::size_t npos = std::size_t(-1);

private:
    struct Token {
        const QChar* data;
        qsizetype size;
        SqlTokenKind kind;
    };

    QString text_;
    std::vector<QString> own_; // the texts the steps gave, which the tokens point into
    std::vector<Token> tokens_;
    bool checked_ = false;
};

// The same steps on a tokenised statement.
void rewriteBooleans(SqlText& text);
void checkJoinUpdate(const SqlText& text);
// The date of a "#...#" literal, error 5 quoting it when it holds no date.
DateLiteral dateLiteral(QStringView literal, DateOrder order);

// What every statement passes before anything of it runs, once per statement: its date literals read
// month first, no second statement, no UPDATE ... JOIN cut short.
void checkStatement(SqlText& text);

} // namespace tiv::data
