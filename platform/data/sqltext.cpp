#include "platform/data/sqltext.h"

#include "platform/sys/error.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tiv::data {

namespace {

using K = SqlTokenKind;

// What each ASCII character can be: blank, start of a word, inside a word, digit.
enum : unsigned char { Space = 1, Start = 2, Inside = 4, Digit = 8 };

constexpr std::array<unsigned char, 128> asciiClasses() {
    std::array<unsigned char, 128> c{};
    for (int i = 0; i < 128; ++i) {
        const bool letter = (i >= 'a' && i <= 'z') || (i >= 'A' && i <= 'Z');
        const bool number = i >= '0' && i <= '9';
        c[std::size_t(i)] = (i == ' ' || (i >= 9 && i <= 13) ? Space : 0) |
                            (letter || i == '_' || i == '$' ? Start | Inside : 0) |
                            (number ? Inside | Digit : 0);
    }
    return c;
}
constexpr std::array<unsigned char, 128> Classes = asciiClasses();

inline bool space(QChar c) {
    const char16_t u = c.unicode();
    return u < 0x80 ? (Classes[u] & Space) != 0 : c.isSpace();
}

inline bool wordStart(QChar c) {
    const char16_t u = c.unicode();
    return u < 0x80 ? (Classes[u] & Start) != 0 : c.isLetter();
}

inline bool wordChar(QChar c) {
    const char16_t u = c.unicode();
    return u < 0x80 ? (Classes[u] & Inside) != 0 : c.isLetterOrNumber();
}

inline bool digit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// One past a quoted run opened at i, where a doubled closing character stands for itself.
qsizetype quotedEnd(QStringView s, qsizetype i, QChar close) {
    qsizetype j = i + 1;
    while (j < s.size()) {
        if (s[j] == close) {
            if (j + 1 < s.size() && s[j + 1] == close) {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    return s.size();
}

// One past the "#" closing the literal opened at i, or -1 when this "#" stands alone.
qsizetype dateEnd(QStringView s, qsizetype i) {
    for (qsizetype j = i + 1; j < s.size(); ++j) {
        const QChar c = s[j];
        if (c == u'#')
            return j + 1;
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[' || c == u']' || c == u'\n' || c == u'\r')
            return -1;
    }
    return -1;
}

// Splits the text into tokens, handing each to `take` as its kind and its stretch [start, end).
template <typename Take> void scanSql(QStringView s, Take&& take) {
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        const char16_t u = c.unicode();
        const QChar next = i + 1 < n ? s[i + 1] : QChar();
        K kind = K::Punct;
        qsizetype j = i + 1;
        if (space(c)) {
            kind = K::Blank;
            while (j < n && space(s[j]))
                ++j;
        } else if (wordStart(c)) {
            kind = K::Word;
            while (j < n && wordChar(s[j]))
                ++j;
        } else if (digit(c) || (u == u'.' && digit(next))) {
            kind = K::Number;
            j = i;
            while (j < n && digit(s[j]))
                ++j;
            if (j < n && s[j] == u'.') {
                ++j;
                while (j < n && digit(s[j]))
                    ++j;
            }
        } else {
            switch (u) {
            case u'\'':
                kind = K::Text;
                j = quotedEnd(s, i, c);
                break;
            case u'"':
                kind = K::Quoted;
                j = quotedEnd(s, i, c);
                break;
            case u'`':
                kind = K::Bracketed;
                j = quotedEnd(s, i, c);
                break;
            case u'[': {
                kind = K::Bracketed;
                const qsizetype close = s.indexOf(u']', i + 1);
                j = close < 0 ? n : close + 1;
                break;
            }
            case u'#': {
                const qsizetype close = dateEnd(s, i);
                if (close >= 0) {
                    kind = K::Date;
                    j = close;
                }
                break;
            }
            case u'-':
                if (next == u'-') {
                    kind = K::Comment;
                    while (j < n && s[j] != u'\n' && s[j] != u'\r')
                        ++j;
                }
                break;
            case u'/':
                if (next == u'*') {
                    kind = K::Comment;
                    const qsizetype close = s.indexOf(u"*/", i + 2);
                    j = close < 0 ? n : close + 2;
                }
                break;
            case u'<':
                j += next == u'=' || next == u'>';
                break;
            case u'>':
                j += next == u'=';
                break;
            case u'!':
            case u'=':
                j += next == u'=';
                break;
            case u'|':
                j += next == u'|';
                break;
            default:
                break;
            }
        }
        take(kind, i, j);
        i = j;
    }
}

[[noreturn]] void invalid(const QString& description) {
    throw Error(err::InvalidCall, description);
}

// A small scanner over the inside of a date literal; blanks between the parts are skipped.
struct Scan {
    QStringView s;
    qsizetype i = 0;

    void blanks() {
        while (i < s.size() && (s[i] == u' ' || s[i] == u'\t'))
            ++i;
    }
    bool atEnd() {
        blanks();
        return i >= s.size();
    }
    // 1..max digits; `count` gets how many were read.
    std::optional<int> number(int max, int* count = nullptr) {
        blanks();
        int value = 0, n = 0;
        while (i < s.size() && digit(s[i])) {
            if (++n > max)
                return std::nullopt;
            value = value * 10 + (s[i].unicode() - u'0');
            ++i;
        }
        if (count)
            *count = n;
        if (n == 0)
            return std::nullopt;
        return value;
    }
    bool take(QChar c) {
        blanks();
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    bool takeWord(QStringView w) {
        blanks();
        if (s.mid(i).startsWith(w, Qt::CaseInsensitive)) {
            i += w.size();
            return true;
        }
        return false;
    }
};

// h:mm or h:mm:ss, optionally followed by AM or PM, then the end.
std::optional<QTime> readTime(Scan& s) {
    const auto h = s.number(2);
    if (!h || !s.take(u':'))
        return std::nullopt;
    int digits = 0;
    const auto m = s.number(2, &digits);
    if (!m || digits != 2)
        return std::nullopt;
    int sec = 0;
    if (s.take(u':')) {
        const auto v = s.number(2, &digits);
        if (!v || digits != 2)
            return std::nullopt;
        sec = *v;
    }
    int hour = *h;
    const bool am = s.takeWord(u"AM");
    const bool pm = !am && s.takeWord(u"PM");
    if (am || pm) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        hour = hour % 12 + (pm ? 12 : 0);
    }
    if (!s.atEnd() || !QTime::isValid(hour, *m, sec))
        return std::nullopt;
    return QTime(hour, *m, sec);
}

// The steps read both the token vector of tokenizeSql and a SqlText through these, so that each rule is
// written once.
std::size_t count(const std::vector<SqlToken>& t) {
    return t.size();
}
std::size_t count(const SqlText& t) {
    return t.size();
}
K kindAt(const std::vector<SqlToken>& t, std::size_t k) {
    return t[k].kind;
}
K kindAt(const SqlText& t, std::size_t k) {
    return t.kind(k);
}
QStringView textAt(const std::vector<SqlToken>& t, std::size_t k) {
    return t[k].text;
}
QStringView textAt(const SqlText& t, std::size_t k) {
    return t.text(k);
}
void setAt(std::vector<SqlToken>& t, std::size_t k, QString text, K kind) {
    t[k].text = std::move(text);
    t[k].kind = kind;
}
void setAt(SqlText& t, std::size_t k, QString text, K kind) {
    t.replace(k, std::move(text), kind);
}

template <typename T> inline bool spaceAt(const T& t, std::size_t k) {
    const K kind = kindAt(t, k);
    return kind == K::Blank || kind == K::Comment;
}
template <typename T> inline bool punctAt(const T& t, std::size_t k, QStringView p) {
    return kindAt(t, k) == K::Punct && sameText(textAt(t, k), p);
}
template <typename T> inline bool wordAt(const T& t, std::size_t k, QStringView w) {
    return kindAt(t, k) == K::Word && sameWord(textAt(t, k), w);
}
template <typename T> QString joinedFrom(const T& t, std::size_t from) {
    QString out;
    for (std::size_t k = from; k < count(t); ++k)
        out += textAt(t, k);
    return out;
}

// The depth of round brackets at each token (a ")" counts at the depth it closes to).
template <typename T> std::vector<int> depths(const T& t) {
    std::vector<int> out(count(t));
    int depth = 0;
    for (std::size_t k = 0; k < count(t); ++k) {
        const bool punct = kindAt(t, k) == K::Punct;
        if (punct && sameText(textAt(t, k), u")"))
            --depth;
        out[k] = depth;
        if (punct && sameText(textAt(t, k), u"("))
            ++depth;
    }
    return out;
}

// Index of the significant token before / after k, or npos.
constexpr std::size_t npos = std::size_t(-1);

template <typename T> std::size_t before(const T& t, std::size_t k) {
    while (k > 0) {
        --k;
        if (!spaceAt(t, k))
            return k;
    }
    return npos;
}

template <typename T> std::size_t after(const T& t, std::size_t k) {
    for (++k; k < count(t); ++k)
        if (!spaceAt(t, k))
            return k;
    return npos;
}

// The token right before k that holds text, or npos.
template <typename T> std::size_t adjacentBefore(const T& t, std::size_t k) {
    while (k > 0) {
        --k;
        if (!textAt(t, k).isEmpty())
            return k;
    }
    return npos;
}

template <typename T> bool comparisonAt(const T& t, std::size_t k) {
    return punctAt(t, k, u"=") || punctAt(t, k, u"<>") || punctAt(t, k, u"!=");
}

template <typename T> void checkDates(const T& t, DateOrder order) {
    for (std::size_t k = 0; k < count(t); ++k)
        if (kindAt(t, k) == K::Date)
            dateLiteral(textAt(t, k), order);
}

// Where a second statement starts (npos when there is none): the first significant token after a ";"
// outside brackets. `each` sees every token on the way, so that other checks share the pass.
template <typename T, typename Each> std::size_t secondStatement(const T& t, Each&& each) {
    int depth = 0; // as depths() counts it
    bool ended = false;
    std::size_t second = npos;
    for (std::size_t k = 0; k < count(t); ++k) {
        each(k);
        if (second != npos)
            continue;
        const K kind = kindAt(t, k);
        if (kind == K::Blank || kind == K::Comment)
            continue;
        const QStringView x = textAt(t, k);
        if (x.isEmpty())
            continue;
        if (kind == K::Punct && x.size() == 1) {
            const char16_t c = x[0].unicode();
            if (c == u')') {
                --depth;
            } else if (c == u'(') {
                ++depth;
            } else if (c == u';') {
                ended = ended || depth <= 0;
                continue;
            }
        }
        if (ended)
            second = k;
    }
    return second;
}

template <typename T> [[noreturn]] void refuseFrom(const T& t, std::size_t second) {
    invalid(QStringLiteral("Il testo contiene più di un'istruzione SQL: ne è ammessa una sola, la "
                           "seconda comincia da \"%1\".")
                .arg(joinedFrom(t, second).left(60)));
}

template <typename T> void refuseSecond(const T& t) {
    const std::size_t second = secondStatement(t, [](std::size_t) {});
    if (second != npos)
        refuseFrom(t, second);
}

template <typename T> void booleans(T& t) {
    const std::size_t first = after(t, npos);
    const bool update = first != npos && wordAt(t, first, u"update");
    std::vector<bool> assigns; // the "=" of SET's assignments
    if (update) {
        const std::vector<int> depth = depths(t);
        assigns.assign(count(t), false);
        bool inSet = false, atColumn = false;
        for (std::size_t k = first; k < count(t); ++k) {
            if (spaceAt(t, k) || depth[k] != 0)
                continue;
            if (wordAt(t, k, u"set")) {
                inSet = atColumn = true;
            } else if (wordAt(t, k, u"where")) {
                inSet = false;
            } else if (inSet && punctAt(t, k, u",")) {
                atColumn = true;
            } else if (inSet && atColumn && punctAt(t, k, u"=")) {
                assigns[k] = true;
                atColumn = false;
            }
        }
    }
    const auto assignment = [&](std::size_t k) { return update && assigns[k]; };
    for (std::size_t k = 0; k < count(t); ++k) {
        if (kindAt(t, k) != K::Word)
            continue;
        const QStringView word = textAt(t, k);
        if (word.size() != 4 && word.size() != 5)
            continue;
        const bool isTrue = sameWord(word, u"true");
        if (!isTrue && !sameWord(word, u"false"))
            continue;
        const std::size_t b = before(t, k);
        const std::size_t a = after(t, k);
        if ((b != npos && punctAt(t, b, u".")) || (a != npos && (punctAt(t, a, u".") || punctAt(t, a, u"("))))
            continue; // a column or a function that bears the name
        QString value = isTrue ? QStringLiteral("-1") : QStringLiteral("0");
        if (isTrue) {
            // The operator of the comparison, on either side.
            std::size_t op = npos;
            if (b != npos && comparisonAt(t, b) && !assignment(b))
                op = b;
            else if (a != npos && comparisonAt(t, a) && !assignment(a))
                op = a;
            if (op != npos) {
                setAt(t, op, punctAt(t, op, u"=") ? QStringLiteral("<>") : QStringLiteral("="), K::Punct);
                value = QStringLiteral("0");
            }
        }
        const std::size_t left = adjacentBefore(t, k);
        if (isTrue && value.startsWith(u'-') && left != npos && kindAt(t, left) == K::Punct &&
            textAt(t, left).endsWith(u'-'))
            value = QStringLiteral(" -1"); // "-True" must not read "--1", a comment
        setAt(t, k, std::move(value), K::Number);
    }
}

template <typename T> void joinUpdate(const T& t) {
    const std::size_t first = after(t, npos);
    if (first == npos || !wordAt(t, first, u"update"))
        return;
    const std::vector<int> depth = depths(t);
    std::size_t join = npos, on = npos, set = npos, where = npos;
    for (std::size_t k = first; k < count(t); ++k) {
        if (spaceAt(t, k) || depth[k] != 0)
            continue;
        if (set == npos && join == npos && wordAt(t, k, u"join"))
            join = k;
        else if (join != npos && set == npos && on == npos && wordAt(t, k, u"on"))
            on = k;
        else if (set == npos && wordAt(t, k, u"set"))
            set = k;
        else if (set != npos && where == npos && wordAt(t, k, u"where"))
            where = k;
    }
    if (join == npos)
        return;
    const auto cut = [&](const QString& what) {
        invalid(
            QStringLiteral("Istruzione UPDATE incompleta (%1): %2").arg(what, joinedFrom(t, 0).trimmed()));
    };
    // Something significant strictly between two positions (to npos: to the end, ";" not counted).
    const auto filled = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = after(t, from); k != npos && k < to; k = after(t, k))
            if (!punctAt(t, k, u";") && !textAt(t, k).isEmpty())
                return true;
        return false;
    };
    if (on == npos || !filled(on, set))
        cut(QStringLiteral("manca la condizione ON del join"));
    if (set == npos)
        cut(QStringLiteral("manca SET"));
    if (!filled(set, where))
        cut(QStringLiteral("mancano i valori dopo SET"));
    if (where != npos && !filled(where, npos))
        cut(QStringLiteral("manca la condizione dopo WHERE"));
}

} // namespace

bool SqlToken::isWord(QStringView word) const {
    return kind == K::Word && text.compare(word, Qt::CaseInsensitive) == 0;
}

bool SqlToken::isSealed() const {
    return kind == K::Text || kind == K::Quoted || kind == K::Bracketed || kind == K::Comment;
}

std::vector<SqlToken> tokenizeSql(QStringView s) {
    std::vector<SqlToken> out;
    out.reserve(std::size_t(s.size() / 3) + 4);
    scanSql(s, [&](K kind, qsizetype start, qsizetype end) {
        out.push_back({kind, s.mid(start, end - start).toString(), start});
    });
    return out;
}

std::optional<DateLiteral> readDateLiteral(QStringView inside, DateOrder order) {
    Scan s{inside};
    DateLiteral d;
    int n1 = 0;
    const auto first = s.number(4, &n1);
    if (!first)
        return std::nullopt;
    int y = 0, m = 0, day = 0;
    if (n1 == 4) {
        if (!s.take(u'-'))
            return std::nullopt;
        const auto mo = s.number(2);
        if (!mo || !s.take(u'-'))
            return std::nullopt;
        const auto dd = s.number(2);
        if (!dd)
            return std::nullopt;
        d.yearFirst = true;
        y = *first;
        m = *mo;
        day = *dd;
    } else {
        if (n1 > 2)
            return std::nullopt;
        s.blanks();
        const QChar sep = s.i < s.s.size() ? s.s[s.i] : QChar();
        if (sep != u'-' && sep != u'/')
            return std::nullopt;
        s.take(sep);
        int ny = 0;
        const auto second = s.number(2);
        if (!second || !s.take(sep))
            return std::nullopt;
        const auto year = s.number(4, &ny);
        if (!year || ny != 4)
            return std::nullopt;
        y = *year;
        const bool monthFirst = order == DateOrder::MonthFirst;
        m = monthFirst ? *first : *second;
        day = monthFirst ? *second : *first;
    }
    if (!QDate::isValid(y, m, day))
        return std::nullopt;
    d.date = QDate(y, m, day);
    if (s.atEnd())
        return d;
    // The time stands apart from the date.
    if (s.i == 0 || (s.s[s.i - 1] != u' ' && s.s[s.i - 1] != u'\t'))
        return std::nullopt;
    d.time = readTime(s);
    if (!d.time)
        return std::nullopt;
    return d;
}

DateLiteral dateLiteral(QStringView literal, DateOrder order) {
    if (const auto d = readDateLiteral(literal.mid(1, literal.size() - 2), order))
        return *d;
    invalid(order == DateOrder::MonthFirst
                ? QStringLiteral("Data non valida %1: le date si scrivono #mm-gg-aaaa#, #mm/gg/aaaa# o "
                                 "#aaaa-mm-gg#, con l'ora facoltativa.")
                      .arg(literal)
                : QStringLiteral("Data non valida %1: le date si scrivono #gg-mm-aaaa#, #gg/mm/aaaa# o "
                                 "#aaaa-mm-gg#, con l'ora facoltativa.")
                      .arg(literal));
}

DateLiteral dateLiteral(const SqlToken& token, DateOrder order) {
    return dateLiteral(QStringView(token.text), order);
}

void checkDateLiterals(const std::vector<SqlToken>& tokens, DateOrder order) {
    checkDates(tokens, order);
}

void refuseSecondStatement(const std::vector<SqlToken>& tokens) {
    refuseSecond(tokens);
}

void rewriteBooleans(std::vector<SqlToken>& tokens) {
    booleans(tokens);
}
void rewriteBooleans(SqlText& text) {
    booleans(text);
}

void checkJoinUpdate(const std::vector<SqlToken>& tokens) {
    joinUpdate(tokens);
}
void checkJoinUpdate(const SqlText& text) {
    joinUpdate(text);
}

void checkStatement(SqlText& text) {
    if (text.checked())
        return;
    // The date literals first, then the second statement, in one pass.
    const std::size_t second = secondStatement(text, [&text](std::size_t k) {
        if (text.is(k, K::Date))
            dateLiteral(text.text(k), DateOrder::MonthFirst);
    });
    if (second != npos)
        refuseFrom(text, second);
    checkJoinUpdate(text);
    text.setChecked();
}

QString joinTokens(const std::vector<SqlToken>& tokens) {
    return joinedFrom(tokens, 0);
}

// ---- SqlText ----

SqlText::SqlText(const QString& text)
    : text_(text) {
    tokens_.reserve(std::size_t(text.size() / 2) + 4);
    const QChar* data = text_.constData();
    scanSql(text_, [&](K kind, qsizetype start, qsizetype end) {
        tokens_.push_back({data + start, end - start, kind});
    });
}

std::size_t SqlText::previous(std::size_t k) const {
    while (k > 0) {
        --k;
        if (tokens_[k].size > 0)
            return k;
    }
    return npos;
}

void SqlText::replace(std::size_t k, QString text) {
    replace(k, std::move(text), tokens_[k].kind);
}

void SqlText::replace(std::size_t k, QString text, SqlTokenKind kind) {
    // A QString keeps its characters where they are when the string object moves, so the token may
    // point into it wherever the vector puts it.
    if (own_.empty())
        own_.reserve(16);
    own_.push_back(std::move(text));
    tokens_[k] = {own_.back().constData(), own_.back().size(), kind};
}

void SqlText::keep(std::size_t k, qsizetype from, qsizetype n) {
    tokens_[k].data += from;
    tokens_[k].size = n;
}

void SqlText::remove(std::size_t k) {
    tokens_[k] = {nullptr, 0, K::Blank};
}

void SqlText::insert(std::size_t k, SqlTokenKind kind, QString text) {
    own_.push_back(std::move(text));
    tokens_.insert(tokens_.begin() + std::ptrdiff_t(k),
                   Token{own_.back().constData(), own_.back().size(), kind});
}

void SqlText::rotate(std::size_t first, std::size_t middle, std::size_t last) {
    std::rotate(tokens_.begin() + std::ptrdiff_t(first), tokens_.begin() + std::ptrdiff_t(middle),
                tokens_.begin() + std::ptrdiff_t(last));
}

void SqlText::compact() {
    std::size_t to = 0;
    for (std::size_t k = 0; k < tokens_.size(); ++k) {
        const Token t = tokens_[k];
        if (t.size == 0)
            continue;
        if (to > 0 && t.kind == K::Blank && tokens_[to - 1].kind == K::Blank) {
            Token& b = tokens_[to - 1];
            if (b.data + b.size == t.data) {
                b.size += t.size;
            } else {
                QString joined;
                joined.reserve(b.size + t.size);
                joined.append(b.data, b.size).append(t.data, t.size);
                own_.push_back(std::move(joined));
                b = {own_.back().constData(), own_.back().size(), K::Blank};
            }
            continue;
        }
        tokens_[to++] = t;
    }
    tokens_.resize(to);
}

QString SqlText::toString() const {
    // Tokens that still stand side by side in one text are copied in one go.
    struct Run {
        const QChar* from;
        qsizetype size;
    };
    std::vector<Run> runs;
    runs.reserve(32);
    qsizetype n = 0;
    for (std::size_t k = 0; k < tokens_.size();) {
        const QChar* from = tokens_[k].data;
        qsizetype run = tokens_[k].size;
        for (++k; k < tokens_.size() && tokens_[k].data == from + run; ++k)
            run += tokens_[k].size;
        runs.push_back({from, run});
        n += run;
    }
    QString out(n, Qt::Uninitialized);
    QChar* to = out.data();
    for (const Run& r : runs) {
        if (r.size > 0)
            std::memcpy(static_cast<void*>(to), r.from, std::size_t(r.size) * sizeof(QChar));
        to += r.size;
    }
    return out;
}

void SqlText::erase(std::size_t first, std::size_t last) {
    tokens_.erase(tokens_.begin() + std::ptrdiff_t(first), tokens_.begin() + std::ptrdiff_t(last));
}

} // namespace tiv::data
