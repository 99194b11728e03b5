/*
 * Turns filter, search and sort texts into structures, and tests or orders stored values by them.
 * A text is tokenized as a whole, Lexer hands out its tokens, and readClause builds clauses that
 * parseFilter groups as an OR of ANDs. BoundFilter then ties the clauses to columns: bind resolves
 * the field and converts the value to the column's type, and after it prepare picks the way of
 * comparing, so that matches only has to switch on that choice for a row. Malformed texts and
 * values that do not suit their column throw ErrBadArguments in these early steps, before a row is
 * tested.
 */
#include "platform/data/filter.h"

#include "platform/data/fieldtypes.h"
#include "platform/data/sqltext.h"
#include "platform/sys/error.h"

#include <QRegularExpression>
#include <QStringView>
#include <algorithm>
#include <cmath>

namespace tiv::data {

namespace {

// A default token is the End token. `at` is the offset in the filter text where the token begins,
// so that messages can quote the text from there on.
struct Token {
    enum Kind { End, Name, Bracketed, Text, Number, Date, Operator } kind = End;
    QString text; // the name, the unquoted text, or the token as written
    double number = 0;
    QDateTime date;
    FilterOp op = FilterOp::Equal;
    qsizetype at = 0;
};

// The filter's reading of the shared SQL tokens: the same quoting, names and date literals as statements,
// with dates read day first.
class Lexer {
public:
    Lexer(const QString& text, const QString& what)
        : s_(text)
        , what_(what)
        , tokens_(tokenizeSql(text)) {}

    // Being [[noreturn]], it can end a branch of a function that returns a value, as in next() and
    // unquoted().
    [[noreturn]] void fail(const QString& detail) const {
        throw Error(ErrBadArguments, QStringLiteral("%1 \"%2\": %3").arg(what_, s_, detail));
    }

    Token next() {
        // Blanks are skipped before a token and not after it, so that adjacent() can still tell
        // whether something touches the token just read.
        while (k_ < tokens_.size() && tokens_[k_].is(SqlTokenKind::Blank))
            ++k_;
        Token t;
        // The End token stands past the last character, which makes rest(t.at) empty for it.
        t.at = s_.size();
        if (k_ >= tokens_.size())
            return t;
        // The reference stays valid because tokens_ does not change after construction. k_ moves
        // on here, so from now on adjacent() looks at what follows x.
        const SqlToken& x = tokens_[k_++];
        t.at = x.start;
        switch (x.kind) {
        case SqlTokenKind::Blank:
            break;
        case SqlTokenKind::Bracketed:
            // A bracketed token may open with another character; only the [name] form names a
            // field here.
            if (!x.text.startsWith(u'['))
                fail(QStringLiteral("carattere non ammesso '%1'").arg(x.text[0]));
            if (!x.text.endsWith(u']'))
                fail(QStringLiteral("manca la parentesi quadra di chiusura"));
            t.kind = Token::Bracketed;
            // Blanks inside the brackets stay in the token; readClause trims them, so [ Data doc ]
            // names the field "Data doc".
            t.text = x.text.mid(1, x.text.size() - 2);
            if (t.text.trimmed().isEmpty())
                fail(QStringLiteral("nome di campo vuoto fra parentesi quadre"));
            return t;
        case SqlTokenKind::Text:
            t.kind = Token::Text;
            t.text = unquoted(x.text);
            return t;
        case SqlTokenKind::Date: {
            // The delimiters at both ends are cut off before the date is read. A # left without
            // its partner comes as punctuation and is refused in punct().
            const QStringView inside = QStringView(x.text).mid(1, x.text.size() - 2);
            const auto date = readDateLiteral(inside, DateOrder::DayFirst);
            if (!date)
                fail(QStringLiteral("%1 non è una data valida (giorno-mese-anno)").arg(x.text));
            t.kind = Token::Date;
            t.date = date->dateTime();
            return t;
        }
        case SqlTokenKind::Number:
            return number(x, QString());
        case SqlTokenKind::Word:
            t.kind = Token::Name;
            t.text = x.text;
            return t;
        case SqlTokenKind::Punct:
            return punct(x);
        // These are tokens of SQL statements with no use in a filter; they leave the switch and
        // are refused below by their first character.
        case SqlTokenKind::Quoted:
        case SqlTokenKind::Comment:
            break;
        }
        fail(QStringLiteral("carattere non ammesso '%1'").arg(x.text[0]));
    }

    QString rest(qsizetype from) const { return s_.mid(from).trimmed(); }

private:
    // The token right after k_-1, when nothing stands between them.
    const SqlToken* adjacent() const {
        // A blank is a token too, so after "5 " this returns the blank, which the callers' tests
        // on kind and text then let through.
        if (k_ >= tokens_.size() || k_ == 0 || tokens_[k_].start != tokens_[k_ - 1].end())
            return nullptr;
        return &tokens_[k_];
    }

    // The value of a '...' token; one left open is refused.
    QString unquoted(const QString& quoted) const {
        QString value;
        // Starts after the opening quote. A doubled quote gives one and a single one ends the
        // text: 'L''Aquila' becomes L'Aquila. In 'abc'' the last two quotes count as a pair, so
        // the loop runs out and the text is refused as unclosed.
        for (qsizetype i = 1; i < quoted.size(); ++i) {
            if (quoted[i] != u'\'') {
                value += quoted[i];
            } else if (i + 1 < quoted.size() && quoted[i + 1] == u'\'') {
                value += u'\'';
                ++i;
            } else {
                return value;
            }
        }
        fail(QStringLiteral("manca l'apice di chiusura di un testo"));
    }

    Token number(const SqlToken& x, const QString& sign) {
        Token t;
        // Steps back over the sign, if there is one, so that the position and the quoted text
        // include it.
        t.at = x.start - sign.size();
        // A number must not touch a word, another number, a dot or a comma. This catches a decimal
        // comma at once: with 1,5 read as 1 and a comma, the message quotes "1,".
        if (const SqlToken* n = adjacent(); n && (n->is(SqlTokenKind::Word) || n->is(SqlTokenKind::Number) ||
                                                  n->text.startsWith(u'.') || n->text.startsWith(u',')))
            fail(QStringLiteral("numero non valido in \"%1\" (il separatore decimale è il punto)")
                     .arg(s_.mid(t.at, n->start - t.at + 1)));
        t.kind = Token::Number;
        t.text = sign + x.text;
        t.number = t.text.toDouble();
        return t;
    }

    Token punct(const SqlToken& x) {
        Token t;
        t.at = x.start;
        // A sign belongs to the number only when it touches it: -5 is a value, while "- 5" runs
        // down to the last refusal. k_ moves past the digits before number() runs, so its
        // adjacency test looks at what follows them.
        if ((x.text == u"-" || x.text == u"+") && adjacent() && adjacent()->is(SqlTokenKind::Number))
            return number(tokens_[k_++], x.text);
        static const struct {
            QStringView text;
            FilterOp op;
        } ops[] = {{u"=", FilterOp::Equal},   {u"<>", FilterOp::NotEqual},  {u"<", FilterOp::Less},
                   {u">", FilterOp::Greater}, {u"<=", FilterOp::LessEqual}, {u">=", FilterOp::GreaterEqual}};
        for (const auto& o : ops) {
            if (x.text != o.text)
                continue;
            // Refuses a run of comparison signs that is no operator: in =< the = is found in the
            // table, but the < touching it makes the message quote "=<". Without this the stray
            // sign would be reported later as a bad value.
            const SqlToken* n = adjacent();
            if (n && n->is(SqlTokenKind::Punct) && QStringView(u"=<>").contains(n->text[0]))
                fail(QStringLiteral("operatore non riconosciuto \"%1\"").arg(x.text + n->text[0]));
            t.kind = Token::Operator;
            t.op = o.op;
            t.text = x.text;
            return t;
        }
        if (x.text == u"==")
            fail(QStringLiteral("operatore non riconosciuto \"%1\"").arg(x.text));
        if (x.text == u"(" || x.text == u")")
            fail(QStringLiteral("le parentesi non sono ammesse"));
        if (x.text == u"#")
            fail(QStringLiteral("manca il # di chiusura di una data"));
        fail(QStringLiteral("carattere non ammesso '%1'").arg(x.text[0]));
    }

    QString s_;
    QString what_;
    std::vector<SqlToken> tokens_;
    std::size_t k_ = 0;
};

// Bracketed tokens do not match, so [And] or [Null] can still name a field.
bool isWord(const Token& t, const char* word) {
    return t.kind == Token::Name && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Words that cannot name a field without brackets. NOT is among them although no clause accepts
// it, so a filter starting with NOT is refused for want of a field name.
bool isKeyword(const Token& t) {
    return isWord(t, "AND") || isWord(t, "OR") || isWord(t, "LIKE") || isWord(t, "NULL") || isWord(t, "NOT");
}

// Reads field, operator and value. On entry t must already hold the clause's first token; on
// return it holds the token after the value, and the caller decides whether that may follow.
FilterClause readClause(Lexer& lex, Token& t) {
    FilterClause clause;
    if (t.kind == Token::Bracketed || (t.kind == Token::Name && !isKeyword(t)))
        clause.field = t.text.trimmed();
    else if (t.kind == Token::End)
        lex.fail(QStringLiteral("manca una condizione"));
    else
        lex.fail(QStringLiteral("atteso il nome di un campo in \"%1\"").arg(lex.rest(t.at)));

    t = lex.next();
    if (t.kind == Token::Operator)
        clause.op = t.op;
    else if (isWord(t, "LIKE"))
        clause.op = FilterOp::Like;
    else if (t.kind == Token::End)
        lex.fail(QStringLiteral("manca l'operatore dopo il campo %1").arg(clause.field));
    else
        lex.fail(QStringLiteral("operatore non riconosciuto in \"%1\"").arg(lex.rest(t.at)));

    t = lex.next();
    switch (t.kind) {
    case Token::Text:
        clause.value.kind = FilterValue::Text;
        clause.value.text = t.text;
        break;
    case Token::Number:
        clause.value.kind = FilterValue::Number;
        clause.value.number = t.number;
        clause.value.text = t.text;
        break;
    case Token::Date:
        clause.value.kind = FilterValue::Date;
        clause.value.date = t.date;
        break;
    default:
        // NULL is the one word accepted as a value. Another name here is refused, so a field
        // cannot be compared with a field.
        if (isWord(t, "NULL")) {
            clause.value.kind = FilterValue::Null;
            break;
        }
        if (t.kind == Token::End)
            lex.fail(QStringLiteral("manca il valore dopo l'operatore per il campo %1").arg(clause.field));
        lex.fail(QStringLiteral("valore non valido in \"%1\"").arg(lex.rest(t.at)));
    }
    t = lex.next();
    return clause;
}

// Doubles are written with 15 significant digits to hide binary noise: 0.1 + 0.2 gives "0.3" and
// not "0.30000000000000004", which a LIKE pattern would miss.
QString storedText(const QVariant& v) {
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

int compareDoubles(double a, double b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Applies the operator to the sign of a comparison. LIKE has no order and is decided by pattern in
// holds(), so it yields false here.
bool opHolds(FilterOp op, int cmp) {
    switch (op) {
    case FilterOp::Equal:
        return cmp == 0;
    case FilterOp::NotEqual:
        return cmp != 0;
    case FilterOp::Less:
        return cmp < 0;
    case FilterOp::Greater:
        return cmp > 0;
    case FilterOp::LessEqual:
        return cmp <= 0;
    case FilterOp::GreaterEqual:
        return cmp >= 0;
    case FilterOp::Like:
        return false;
    }
    return false;
}

// A stored date as the caller reads it (SQLite keeps ISO texts); invalid when the value is no date.
QDateTime storedDate(const QVariant& v) {
    // The type id is checked before the cast, which makes reading the value in place valid and
    // spares a conversion for the usual types.
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return *static_cast<const QDateTime*>(v.constData());
    case QMetaType::QDate:
        return QDateTime(*static_cast<const QDate*>(v.constData()), QTime(0, 0));
    case QMetaType::QString:
        return parseDateTimeText(*static_cast<const QString*>(v.constData()));
    default:
        return parseDateTimeText(v.toString());
    }
}

// A stored number as QVariant::toDouble reads it, without its conversion machinery for the usual types.
double storedNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::LongLong:
        return double(*static_cast<const qlonglong*>(v.constData()));
    case QMetaType::Double:
        return *static_cast<const double*>(v.constData());
    case QMetaType::Int:
        return double(*static_cast<const int*>(v.constData()));
    default:
        return v.toDouble();
    }
}

// QString::compare(..., Qt::CaseInsensitive) of `s` with `value`, whose ASCII letters `lowered` holds in
// lower case already: ASCII units are folded here, in place; from the first unit that is not ASCII on
// either side the rest of both texts goes to Qt, which folds unit by unit as well, so the sign is the same.
int compareNoCase(QStringView s, QStringView value, QStringView lowered) {
    // Example: "Rossi" against "ROMA", lowered to "roma": r and o agree, then s (115) minus m
    // (109) gives 6, so "Rossi" is the greater.
    const qsizetype n = std::min(s.size(), value.size());
    const char16_t* a = s.utf16();
    const char16_t* b = lowered.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i];
        const char16_t y = b[i];
        // One test covers both units: the OR reaches 0x80 as soon as either is outside ASCII. The
        // units before i are equal by then, so comparing the remainders gives the sign for the
        // whole.
        if ((x | y) >= 0x80)
            return s.sliced(i).compare(value.sliced(i), Qt::CaseInsensitive);
        if (x >= u'A' && x <= u'Z')
            x += u'a' - u'A';
        if (x != y)
            return int(x) - int(y);
    }
    // All shared units are equal, so the shorter text comes first: "ab" before "abc".
    return s.size() == value.size() ? 0 : (s.size() < value.size() ? -1 : 1);
}

// An amount as a whole number of ten-thousandths, so that binary noise does not decide equality:
// 0.1 + 0.2 and 0.3 both give 3000.
qint64 fixed4(double v) {
    return qint64(std::llround(v * 10000.0));
}

// Stands for '' compared with a column that is not text: it equals no value of such a column.
const QString EmptyMark = QStringLiteral("\x01empty");

} // namespace

// AND binds tighter than OR: "a = 1 AND b = 2 OR c = 3" gives two groups, [a, b] and [c]. A blank
// text gives no group at all, which BoundFilter::matches takes as no restriction.
FilterExpression parseFilter(const QString& text) {
    FilterExpression e;
    if (text.trimmed().isEmpty())
        return e;
    Lexer lex(text, QStringLiteral("Filtro non valido"));
    Token t = lex.next();
    e.anyOf.append(QList<FilterClause>());
    for (;;) {
        e.anyOf.last().append(readClause(lex, t));
        if (t.kind == Token::End)
            break;
        // Nothing to do for AND: the next clause joins the group that is last already, while OR
        // opens a new one.
        if (isWord(t, "AND")) {
        } else if (isWord(t, "OR")) {
            e.anyOf.append(QList<FilterClause>());
        } else {
            lex.fail(QStringLiteral("testo non previsto \"%1\"").arg(lex.rest(t.at)));
        }
        // Moves from AND or OR to the next clause's first token. After a trailing AND this is End,
        // which readClause refuses as a missing condition.
        t = lex.next();
    }
    return e;
}

// Unlike parseFilter, a blank text is an error here: readClause meets End at once and throws.
FilterClause parseCriterion(const QString& text) {
    Lexer lex(text, QStringLiteral("Criterio di ricerca non valido"));
    Token t = lex.next();
    FilterClause c = readClause(lex, t);
    if (t.kind != Token::End)
        lex.fail(
            QStringLiteral("è ammessa una sola condizione, testo non previsto \"%1\"").arg(lex.rest(t.at)));
    return c;
}

QList<SortKey> parseSort(const QString& text) {
    QList<SortKey> keys;
    // A blank text means no sorting, but an empty item between commas or after the last one is
    // refused below.
    if (text.trimmed().isEmpty())
        return keys;
    const auto fail = [&](const QString& detail) {
        throw Error(ErrBadArguments, QStringLiteral("Ordinamento non valido \"%1\": %2").arg(text, detail));
    };
    for (const QString& part : text.split(',')) {
        QString p = part.trimmed();
        if (p.isEmpty())
            fail(QStringLiteral("manca il nome di un campo"));
        SortKey key;
        QString rest;
        // Brackets let a name contain blanks: "[Data doc] DESC" gives the field "Data doc" and
        // leaves "DESC" as the direction.
        if (p.startsWith('[')) {
            const qsizetype close = p.indexOf(']');
            if (close < 0)
                fail(QStringLiteral("manca la parentesi quadra di chiusura"));
            key.field = p.mid(1, close - 1).trimmed();
            rest = p.mid(close + 1).trimmed();
        } else {
            // Without brackets the name ends at the first blank of any kind, tabs included, and
            // what follows must be exactly ASC or DESC in any case.
            const qsizetype blank = p.indexOf(QRegularExpression(QStringLiteral("\\s")));
            key.field = blank < 0 ? p : p.left(blank);
            rest = blank < 0 ? QString() : p.mid(blank).trimmed();
        }
        if (key.field.isEmpty())
            fail(QStringLiteral("manca il nome di un campo"));
        if (rest.compare("DESC", Qt::CaseInsensitive) == 0)
            key.descending = true;
        else if (!rest.isEmpty() && rest.compare("ASC", Qt::CaseInsensitive) != 0)
            fail(QStringLiteral("direzione non riconosciuta \"%1\"").arg(rest));
        keys.append(key);
    }
    return keys;
}

// Works on a copy of the clause's value, since the steps below rewrite its kind and content; the
// caller's clause stays as parsed and can be bound again.
BoundFilter::Test BoundFilter::bind(const FilterClause& clause, const Resolver& resolve) {
    Test test{resolve(clause.field), clause.op, clause.value, {}, Compare::Text, 0, {}};
    const auto fail = [&](const QString& detail) {
        throw Error(ErrBadArguments,
                    QStringLiteral("Filtro non valido sul campo %1: %2").arg(clause.field, detail));
    };
    // A negative index is the resolver's way of saying that there is no such field.
    if (test.column.index < 0)
        fail(QStringLiteral("il campo non esiste"));
    FilterValue& v = test.value;
    // Handled ahead of the column's type, so = NULL and <> NULL work on binary columns too.
    if (v.kind == FilterValue::Null) {
        if (test.op != FilterOp::Equal && test.op != FilterOp::NotEqual)
            fail(QStringLiteral("NULL si confronta solo con = o <>"));
        return test;
    }
    if (test.op == FilterOp::Like) {
        if (v.kind == FilterValue::Date)
            fail(QStringLiteral("LIKE vuole un testo"));
        // LIKE 12 searches for the text "12" as written in the filter, whatever the column's type.
        if (v.kind == FilterValue::Number)
            v.kind = FilterValue::Text;
        QString rx;
        // Both * and % stand for any run of characters, even an empty one. The rest is escaped and
        // so literal, including _ and ?: 'a.b*' becomes a\.b.*
        for (const QChar c : v.text)
            rx += (c == '*' || c == '%') ? QStringLiteral(".*") : QRegularExpression::escape(QString(c));
        // Anchoring makes the pattern cover the whole value: 'ros' finds "ROS" but not "Rossi",
        // which needs 'ros*'. The dot also matches line breaks, so that * can run across the lines
        // of a long text.
        test.pattern = QRegularExpression(QRegularExpression::anchoredPattern(rx),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
        return test;
    }
    switch (typeClass(test.column.type)) {
    case TypeClass::Number:
    case TypeClass::Currency:
    case TypeClass::Boolean:
        if (v.kind == FilterValue::Date)
            fail(QStringLiteral("una data non si confronta con un numero"));
        if (v.kind == FilterValue::Text) {
            if (v.text.trimmed().isEmpty()) {
                // The kind stays Text and v.number stays unset; prepare must recognise the mark
                // before it looks at the column's type.
                v.text = EmptyMark;
                break;
            }
            // A quoted number is accepted for a numeric column and converted once here: '12.5'
            // becomes 12.5, while '12,5' is refused.
            const auto n = parseDotNumber(v.text);
            if (!n)
                fail(QStringLiteral("'%1' non è un numero").arg(v.text));
            v.kind = FilterValue::Number;
            v.number = *n;
        }
        break;
    case TypeClass::Date:
        if (v.kind == FilterValue::Number)
            fail(QStringLiteral("un numero non si confronta con una data"));
        if (v.kind == FilterValue::Text) {
            if (v.text.isEmpty()) {
                v.text = EmptyMark;
                break;
            }
            v.date = parseDateTimeText(v.text);
            if (!v.date.isValid())
                fail(QStringLiteral("'%1' non è una data").arg(v.text));
            v.kind = FilterValue::Date;
        }
        break;
    case TypeClass::Binary:
        // Needs no break, because fail throws. NULL tests and LIKE have returned by now, so this
        // refuses only comparisons with a value.
        fail(QStringLiteral("i campi binari non si filtrano"));
    // The value keeps its own kind against a text column; prepare turns a number or a date into a
    // comparison that reads the stored text as one.
    case TypeClass::Text:
        break;
    }
    return test;
}

BoundFilter::BoundFilter(const FilterExpression& expression, const Resolver& resolve) {
    for (const auto& group : expression.anyOf) {
        QList<Test> tests;
        for (const auto& clause : group) {
            tests.append(bind(clause, resolve));
            // Prepared after bind and in place, on the copy that the group keeps.
            prepare(tests.last());
        }
        anyOf_.append(tests);
    }
}

// Same steps as the constructor for one clause, giving one group with one test.
BoundFilter BoundFilter::single(const FilterClause& clause, const Resolver& resolve) {
    BoundFilter f;
    Test test = bind(clause, resolve);
    prepare(test);
    f.anyOf_.append(QList<Test>{std::move(test)});
    return f;
}

// Expects a test that bind has converted. The order of the checks matters: NULL, LIKE and the
// empty mark apply across column types, and falling through to the switch would compare with a
// number or date that was not set.
void BoundFilter::prepare(Test& test) {
    const FilterValue& v = test.value;
    if (v.kind == FilterValue::Null) {
        test.how = Compare::Null;
        return;
    }
    if (test.op == FilterOp::Like) {
        test.how = Compare::Like;
        return;
    }
    if (v.kind == FilterValue::Text && v.text == EmptyMark) {
        test.how = Compare::Empty;
        return;
    }
    switch (typeClass(test.column.type)) {
    case TypeClass::Boolean:
        test.how = Compare::Boolean;
        return;
    case TypeClass::Currency:
        test.how = Compare::Currency;
        // The filter's side of the comparison is scaled once here instead of once per row.
        test.fixed = fixed4(v.number);
        return;
    case TypeClass::Number:
        test.how = Compare::Number;
        return;
    case TypeClass::Date:
        test.how = Compare::Date;
        return;
    case TypeClass::Binary: // refused when bound
    case TypeClass::Text:
        break;
    }
    // Only text columns get this far, and the kind of the filter's value decides how their content
    // is read.
    if (v.kind == FilterValue::Number) {
        test.how = Compare::TextAsNumber;
    } else if (v.kind == FilterValue::Date) {
        test.how = Compare::TextAsDate;
    } else {
        test.how = Compare::Text;
        // Folds ASCII letters only, which is what compareNoCase expects; it takes letters beyond
        // ASCII from v.text and leaves them to Qt.
        test.lowered = v.text;
        for (QChar& c : test.lowered)
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + (u'a' - u'A'));
    }
}

bool BoundFilter::passes(const Test& test, const QVariant& stored) {
    // Both sides are truth values: for = the field must be Null, for <> it must not be.
    if (test.how == Compare::Null)
        return stored.isNull() == (test.op == FilterOp::Equal);
    // A Null field passes no comparison with a value, as in SQL. A Null reads as an empty value below, so
    // that only the rows that pass the comparison need to be asked.
    return holds(test, stored) && !stored.isNull();
}

// Decides the comparison alone and may answer true for a Null, which reads as 0 or an empty text;
// passes() must be asked instead.
bool BoundFilter::holds(const Test& test, const QVariant& stored) {
    const FilterValue& v = test.value;
    switch (test.how) {
    case Compare::Null: // decided by passes()
        return false;
    case Compare::Like:
        return test.pattern.match(storedText(stored)).hasMatch();
    // Against '' a numeric or date field passes only <>, whatever it holds; the order operators
    // fail as well.
    case Compare::Empty:
        return test.op == FilterOp::NotEqual;
    case Compare::Boolean:
        // For = and <> only zero or not zero counts, so a stored -1 equals a filter value of 1:
        // both are true. The order operators below compare the plain numbers.
        if (test.op == FilterOp::Equal || test.op == FilterOp::NotEqual)
            return ((storedNumber(stored) != 0) == (v.number != 0)) == (test.op == FilterOp::Equal);
        return opHolds(test.op, compareDoubles(storedNumber(stored), v.number));
    case Compare::Currency: {
        // Both sides are compared to four decimals: a stored 10.00004 gives 100000 and so equals
        // 10.
        const qint64 a = fixed4(storedNumber(stored));
        return opHolds(test.op, a < test.fixed ? -1 : (a > test.fixed ? 1 : 0));
    }
    case Compare::Number:
        return opHolds(test.op, compareDoubles(storedNumber(stored), v.number));
    case Compare::Date: {
        const QDateTime d = storedDate(stored);
        // A stored value that is no date passes no operator here, not even <>. In a text column,
        // below, such a value does pass <>.
        if (!d.isValid())
            return false;
        return opHolds(test.op, d < v.date ? -1 : (d > v.date ? 1 : 0));
    }
    case Compare::TextAsNumber: {
        const auto n = parseDotNumber(storedText(stored));
        // A text that is no number differs from any number: "A12" passes <> 12 and nothing else.
        if (!n)
            return test.op == FilterOp::NotEqual;
        return opHolds(test.op, compareDoubles(*n, v.number));
    }
    case Compare::TextAsDate: {
        const QDateTime d = parseDateTimeText(storedText(stored));
        if (!d.isValid())
            return test.op == FilterOp::NotEqual;
        return opHolds(test.op, d < v.date ? -1 : (d > v.date ? 1 : 0));
    }
    case Compare::Text:
        break;
    }
    // Texts are read in place; other stored values (a number in a text column) as their text.
    const auto compare = [&](QStringView s) {
        const bool sameSize = s.size() == v.text.size();
        if (!sameSize && (test.op == FilterOp::Equal || test.op == FilterOp::NotEqual))
            return test.op == FilterOp::NotEqual; // Qt's comparison folds unit by unit: no other size equals
        return opHolds(test.op, compareNoCase(s, v.text, test.lowered));
    };
    // The type check makes the cast valid, and comparing through a view avoids copying the text
    // for each row.
    if (stored.typeId() == QMetaType::QString)
        return compare(*static_cast<const QString*>(stored.constData()));
    return compare(storedText(stored));
}

// A row passes when all tests of at least one group hold. It must be laid out as the resolver
// assumed, with a value at each index it returned, since at() does no checked access in release
// builds.
bool BoundFilter::matches(const QVariantList& row) const {
    if (anyOf_.isEmpty())
        return true;
    for (const auto& group : anyOf_) {
        bool all = true;
        for (const Test& t : group) {
            if (!passes(t, row.at(t.column.index))) {
                all = false;
                break;
            }
        }
        if (all)
            return true;
    }
    return false;
}

// Gives the ascending order of two stored values of one column; only the sign of the result has
// meaning. Null sorts before any value and two Nulls are equal, so the conversions below do not
// see one.
int compareStored(int type, const QVariant& a, const QVariant& b) {
    const bool an = a.isNull(), bn = b.isNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    switch (typeClass(type)) {
    case TypeClass::Number:
    // Yes/no values sort by their stored number, which puts True (-1) before False (0).
    case TypeClass::Boolean:
        return compareDoubles(a.toDouble(), b.toDouble());
    case TypeClass::Currency: {
        const qint64 x = fixed4(a.toDouble()), y = fixed4(b.toDouble());
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case TypeClass::Date: {
        // The shortcut needs texts on both sides; if one is a date object, both are read as dates
        // instead.
        if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
            return a.toString().compare(b.toString()); // ISO texts sort as their dates
        const QDateTime x = storedDate(a), y = storedDate(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case TypeClass::Binary: {
        const QByteArray x = a.toByteArray(), y = b.toByteArray();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case TypeClass::Text:
        break;
    }
    // Case is ignored, so texts that differ only in case count as equal and their order is up to
    // the sort that calls this.
    return a.toString().compare(b.toString(), Qt::CaseInsensitive);
}

} // namespace tiv::data
