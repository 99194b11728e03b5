#include "platform/data/sqltext.h"

#include "platform/sys/error.h"

namespace tiv::data {

namespace {

using K = SqlTokenKind;

bool wordStart(QChar c) {
    return c.isLetter() || c == u'_' || c == u'$';
}

bool wordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

bool digit(QChar c) {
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

// The depth of round brackets at each token (a ")" counts at the depth it closes to).
std::vector<int> depths(const std::vector<SqlToken>& tokens) {
    std::vector<int> out(tokens.size());
    int depth = 0;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        if (tokens[k].isPunct(u")"))
            --depth;
        out[k] = depth;
        if (tokens[k].isPunct(u"("))
            ++depth;
    }
    return out;
}

// Index of the significant token before / after k, or npos.
constexpr std::size_t npos = std::size_t(-1);

std::size_t before(const std::vector<SqlToken>& t, std::size_t k) {
    while (k > 0) {
        --k;
        if (!t[k].isSpace())
            return k;
    }
    return npos;
}

std::size_t after(const std::vector<SqlToken>& t, std::size_t k) {
    for (++k; k < t.size(); ++k)
        if (!t[k].isSpace())
            return k;
    return npos;
}

bool isComparison(const SqlToken& t) {
    return t.isPunct(u"=") || t.isPunct(u"<>") || t.isPunct(u"!=");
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
    const qsizetype n = s.size();
    qsizetype i = 0;
    const auto take = [&](K kind, qsizetype end) {
        out.push_back({kind, s.mid(i, end - i).toString(), i});
        i = end;
    };
    while (i < n) {
        const QChar c = s[i];
        const QChar next = i + 1 < n ? s[i + 1] : QChar();
        if (c.isSpace()) {
            qsizetype j = i;
            while (j < n && s[j].isSpace())
                ++j;
            take(K::Blank, j);
        } else if (c == u'\'') {
            take(K::Text, quotedEnd(s, i, c));
        } else if (c == u'"') {
            take(K::Quoted, quotedEnd(s, i, c));
        } else if (c == u'`') {
            take(K::Bracketed, quotedEnd(s, i, c));
        } else if (c == u'[') {
            const qsizetype j = s.indexOf(u']', i + 1);
            take(K::Bracketed, j < 0 ? n : j + 1);
        } else if (c == u'#') {
            const qsizetype j = dateEnd(s, i);
            take(j < 0 ? K::Punct : K::Date, j < 0 ? i + 1 : j);
        } else if (c == u'-' && next == u'-') {
            qsizetype j = i;
            while (j < n && s[j] != u'\n' && s[j] != u'\r')
                ++j;
            take(K::Comment, j);
        } else if (c == u'/' && next == u'*') {
            const qsizetype j = s.indexOf(u"*/", i + 2);
            take(K::Comment, j < 0 ? n : j + 2);
        } else if (digit(c) || (c == u'.' && digit(next))) {
            qsizetype j = i;
            while (j < n && digit(s[j]))
                ++j;
            if (j < n && s[j] == u'.') {
                ++j;
                while (j < n && digit(s[j]))
                    ++j;
            }
            take(K::Number, j);
        } else if (wordStart(c)) {
            qsizetype j = i;
            while (j < n && wordChar(s[j]))
                ++j;
            take(K::Word, j);
        } else {
            static constexpr QStringView twoChar[] = {u"<=", u">=", u"<>", u"!=", u"==", u"||"};
            bool two = false;
            for (const QStringView p : twoChar)
                two = two || s.mid(i, 2) == p;
            take(K::Punct, i + (two ? 2 : 1));
        }
    }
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

DateLiteral dateLiteral(const SqlToken& token, DateOrder order) {
    const QStringView inside = QStringView(token.text).mid(1, token.text.size() - 2);
    if (const auto d = readDateLiteral(inside, order))
        return *d;
    invalid(order == DateOrder::MonthFirst
                ? QStringLiteral("Data non valida %1: le date si scrivono #mm-gg-aaaa#, #mm/gg/aaaa# o "
                                 "#aaaa-mm-gg#, con l'ora facoltativa.")
                      .arg(token.text)
                : QStringLiteral("Data non valida %1: le date si scrivono #gg-mm-aaaa#, #gg/mm/aaaa# o "
                                 "#aaaa-mm-gg#, con l'ora facoltativa.")
                      .arg(token.text));
}

void checkDateLiterals(const std::vector<SqlToken>& tokens, DateOrder order) {
    for (const SqlToken& t : tokens)
        if (t.is(K::Date))
            dateLiteral(t, order);
}

void refuseSecondStatement(const std::vector<SqlToken>& tokens) {
    const std::vector<int> depth = depths(tokens);
    bool ended = false;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const SqlToken& t = tokens[k];
        if (t.isSpace())
            continue;
        if (t.isPunct(u";")) {
            ended = ended || depth[k] <= 0;
            continue;
        }
        if (ended)
            invalid(QStringLiteral("Il testo contiene più di un'istruzione SQL: ne è ammessa una sola, la "
                                   "seconda comincia da \"%1\".")
                        .arg(joinTokens(std::vector<SqlToken>(tokens.begin() + qsizetype(k), tokens.end()))
                                 .left(60)));
    }
}

void rewriteBooleans(std::vector<SqlToken>& t) {
    const std::vector<int> depth = depths(t);
    const std::size_t first = after(t, npos);
    const bool update = first != npos && t[first].isWord(u"update");
    std::vector<bool> assigns(t.size(), false); // the "=" of SET's assignments
    if (update) {
        bool inSet = false, atColumn = false;
        for (std::size_t k = first; k < t.size(); ++k) {
            if (t[k].isSpace() || depth[k] != 0)
                continue;
            if (t[k].isWord(u"set")) {
                inSet = atColumn = true;
            } else if (t[k].isWord(u"where")) {
                inSet = false;
            } else if (inSet && t[k].isPunct(u",")) {
                atColumn = true;
            } else if (inSet && atColumn && t[k].isPunct(u"=")) {
                assigns[k] = true;
                atColumn = false;
            }
        }
    }
    for (std::size_t k = 0; k < t.size(); ++k) {
        const bool isTrue = t[k].isWord(u"true");
        if (!isTrue && !t[k].isWord(u"false"))
            continue;
        const std::size_t b = before(t, k);
        const std::size_t a = after(t, k);
        if ((b != npos && t[b].isPunct(u".")) || (a != npos && (t[a].isPunct(u".") || t[a].isPunct(u"("))))
            continue; // a column or a function that bears the name
        QString value = isTrue ? QStringLiteral("-1") : QStringLiteral("0");
        if (isTrue) {
            // The operator of the comparison, on either side.
            std::size_t op = npos;
            if (b != npos && isComparison(t[b]) && !assigns[b])
                op = b;
            else if (a != npos && isComparison(t[a]) && !assigns[a])
                op = a;
            if (op != npos) {
                t[op].text = t[op].isPunct(u"=") ? QStringLiteral("<>") : QStringLiteral("=");
                value = QStringLiteral("0");
            }
        }
        if (value.startsWith(u'-') && k > 0 && t[k - 1].kind == K::Punct && t[k - 1].text.endsWith(u'-'))
            value.prepend(u' '); // "-True" must not read "--1", a comment
        t[k].text = value;
        t[k].kind = K::Number;
    }
}

void checkJoinUpdate(const std::vector<SqlToken>& t) {
    const std::size_t first = after(t, npos);
    if (first == npos || !t[first].isWord(u"update"))
        return;
    const std::vector<int> depth = depths(t);
    std::size_t join = npos, on = npos, set = npos, where = npos;
    for (std::size_t k = first; k < t.size(); ++k) {
        if (t[k].isSpace() || depth[k] != 0)
            continue;
        if (set == npos && join == npos && t[k].isWord(u"join"))
            join = k;
        else if (join != npos && set == npos && on == npos && t[k].isWord(u"on"))
            on = k;
        else if (set == npos && t[k].isWord(u"set"))
            set = k;
        else if (set != npos && where == npos && t[k].isWord(u"where"))
            where = k;
    }
    if (join == npos)
        return;
    const auto cut = [&](const QString& what) {
        invalid(QStringLiteral("Istruzione UPDATE incompleta (%1): %2").arg(what, joinTokens(t).trimmed()));
    };
    // Something significant strictly between two positions (to npos: to the end, ";" not counted).
    const auto filled = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = after(t, from); k != npos && k < to; k = after(t, k))
            if (!t[k].isPunct(u";"))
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

QString joinTokens(const std::vector<SqlToken>& tokens) {
    QString out;
    for (const SqlToken& t : tokens)
        out += t.text;
    return out;
}

} // namespace tiv::data
