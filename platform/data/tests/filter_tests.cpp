/*
 * Checks the readers of filter, criterion and sort texts, and how a filter is matched against a
 * row. parseFilter gives a list of alternatives, anyOf, each of them a list of clauses that must
 * hold together: OR separates the outer list and AND the inner one. BoundFilter takes that
 * expression with a function that finds the column of a field, and then answers for one row at a
 * time. A text that cannot be read is refused with an Error and not skipped, so callers have to
 * expect the exception.
 */
#include "platform/data/filter.h"

#include "platform/sys/error.h"

#include <gtest/gtest.h>

namespace tiv::data {
namespace {

TEST(FilterParser, AndBindsTighterThanOr) {
    // Read as a = 1, or b = 'x' with c <> NULL, or [d e] LIKE '*z*': three alternatives of one,
    // two and one clauses. AND and OR are accepted in either case, and brackets let a field name
    // hold a blank.
    const FilterExpression e = parseFilter("a = 1 OR b = 'x' and c <> NULL or [d e] LIKE '*z*'");
    ASSERT_EQ(e.anyOf.size(), 3);
    EXPECT_EQ(e.anyOf[0].size(), 1);
    ASSERT_EQ(e.anyOf[1].size(), 2);
    EXPECT_EQ(e.anyOf[1][1].field, "c");
    EXPECT_EQ(e.anyOf[1][1].op, FilterOp::NotEqual);
    EXPECT_EQ(e.anyOf[1][1].value.kind, FilterValue::Null);
    EXPECT_EQ(e.anyOf[2][0].field, "d e");
    EXPECT_EQ(e.anyOf[2][0].op, FilterOp::Like);
    // A blank filter is no error and gives no alternatives at all.
    EXPECT_TRUE(parseFilter("   ").anyOf.isEmpty());
}

TEST(FilterParser, ValuesAreReadAsWritten) {
    // Dates are read day first, so #05-03-2024# is 5 March, unless the year leads, as in
    // #2024-03-05#. 11:30 PM becomes 23:30, and a missing time means midnight. In [Data's] the
    // apostrophe belongs to the name and does not begin a text.
    struct Case {
        const char* text;
        FilterOp op;
        FilterValue::Kind kind;
        QString textValue;
        double number;
        QDateTime date;
    } const cases[] = {
        {"nome = 'L''Aquila'", FilterOp::Equal, FilterValue::Text, "L'Aquila", 0, {}},
        {" nome='' ", FilterOp::Equal, FilterValue::Text, "", 0, {}},
        {"importo>=-12.5", FilterOp::GreaterEqual, FilterValue::Number, "-12.5", -12.5, {}},
        {"x<=3", FilterOp::LessEqual, FilterValue::Number, "3", 3, {}},
        {"x<3", FilterOp::Less, FilterValue::Number, "3", 3, {}},
        {"x>3", FilterOp::Greater, FilterValue::Number, "3", 3, {}},
        {"data=#05-03-2024#",
         FilterOp::Equal,
         FilterValue::Date,
         {},
         0,
         QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"data=#5/3/2024 10:20#",
         FilterOp::Equal,
         FilterValue::Date,
         {},
         0,
         QDateTime(QDate(2024, 3, 5), QTime(10, 20))},
        {"data=#13-01-2024#",
         FilterOp::Equal,
         FilterValue::Date,
         {},
         0,
         QDateTime(QDate(2024, 1, 13), QTime(0, 0))},
        {"data=#2024-03-05 08:09:10#",
         FilterOp::Equal,
         FilterValue::Date,
         {},
         0,
         QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10))},
        // The date reader of the SQL statements, day first: one-digit fields, blanks inside, AM/PM.
        {"data = # 31/12/2024 11:30 PM #",
         FilterOp::Equal,
         FilterValue::Date,
         {},
         0,
         QDateTime(QDate(2024, 12, 31), QTime(23, 30))},
        {"data=#5-3-2024 7:05am#",
         FilterOp::Equal,
         FilterValue::Date,
         {},
         0,
         QDateTime(QDate(2024, 3, 5), QTime(7, 5))},
        {"[Data's]=#2024-1-2#",
         FilterOp::Equal,
         FilterValue::Date,
         {},
         0,
         QDateTime(QDate(2024, 1, 2), QTime(0, 0))},
        {"x = null", FilterOp::Equal, FilterValue::Null, {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const FilterExpression e = parseFilter(c.text);
        // The sizes are asserted before the lists are indexed, as a wrong count would make the
        // access below run past the end.
        ASSERT_EQ(e.anyOf.size(), 1);
        ASSERT_EQ(e.anyOf[0].size(), 1);
        const FilterClause& clause = e.anyOf[0][0];
        EXPECT_EQ(clause.op, c.op);
        EXPECT_EQ(clause.value.kind, c.kind);
        // Only the member that belongs to the kind is compared. The text given in the number rows
        // is therefore not checked, and a Null has nothing more to compare.
        if (c.kind == FilterValue::Text) {
            EXPECT_EQ(clause.value.text, c.textValue);
        } else if (c.kind == FilterValue::Number) {
            EXPECT_DOUBLE_EQ(clause.value.number, c.number);
        } else if (c.kind == FilterValue::Date) {
            EXPECT_EQ(clause.value.date, c.date);
        }
    }
}

TEST(FilterParser, RefusesEverythingElseWithAClearText) {
    // mentions is a piece of the expected message, which is in Italian, so the rest of the wording
    // may change freely. #12-31-2024# is refused because, read day first, it would need a month
    // 31.
    struct Case {
        const char* text;
        const char* mentions;
    } const cases[] = {
        {"(a = 1)", "parentesi"},
        {"a = 1 AND (b = 2 OR c = 3)", "parentesi"},
        {"a == 1", "operatore"},
        {"a != 1", "carattere"},
        {"a IN 1", "operatore"},
        {"a = 1 b", "testo non previsto"},
        {"a = 1 AND", "manca una condizione"},
        {"a = 'abc", "apice"},
        {"a =", "manca il valore"},
        {"a", "manca l'operatore"},
        {"= 1", "nome di un campo"},
        {"a = 1,5", "separatore decimale"},
        {"a = 12abc", "numero non valido"},
        {"a = #31-02-2024#", "data valida"},
        {"a = #12-31-2024#", "#12-31-2024# non è una data valida"},
        {"a = #b#", "#b# non è una data valida"},
        {"a = #05-03-2024 25:00#", "data valida"},
        {"a = \"x\"", "carattere"},
        {"a = #05-03-2024", "#"},
        {"a = b", "valore non valido"},
        {"a = 1; drop table t", "carattere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            parseFilter(c.text);
            // ADD_FAILURE does not leave the function, so the texts that follow are still tried
            // after one is wrongly accepted.
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), ErrBadArguments);
            // The expected piece can hold letters such as "è", so it has to be read as UTF-8 to
            // match.
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.mentions)))
                << e.description().toStdString();
        }
    }
}

TEST(FilterParser, CriterionIsOneClause) {
    EXPECT_EQ(parseCriterion(" id=12").field, "id");
    // A second clause is refused and not dropped, since a search by the first one alone could stop
    // at the wrong row.
    EXPECT_THROW(parseCriterion("id = 1 or id = 2"), Error);
}

TEST(SortParser, ReadsTheSystemsSortTexts) {
    const QList<SortKey> one = parseSort("[Nome Cliente]  desc");
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].field, "Nome Cliente");
    EXPECT_TRUE(one[0].descending);
    const QList<SortKey> two = parseSort("[A], B ASC");
    ASSERT_EQ(two.size(), 2);
    // A key without a direction sorts upward, the same as ASC.
    EXPECT_FALSE(two[0].descending);
    EXPECT_EQ(two[1].field, "B");
    EXPECT_TRUE(parseSort("").isEmpty());
    // After a comma another key must follow, whereas the wholly empty text above simply means no
    // sorting.
    EXPECT_THROW(parseSort("[A], "), Error);
    EXPECT_THROW(parseSort("A upward"), Error);
}

// Text columns compare as QString::compare without regard to case does, whatever the letters: the filter's
// own comparison of ASCII texts must agree with it on every operator, also where a text is not ASCII.
TEST(BoundFilter, TextsCompareAsQtComparesThemWithoutCase) {
    const QString texts[] = {"",           "a",           "A",       "abc",         "ABD",         "abcd",
                             "operatore7", "OPERATORE17", "Àbc",     "àBC",         "àbd",         "straße",
                             "STRASSE",    "\u212Aelvin", "kelvin",  "x\U0001F600", "x\U0001F601", "[z]",
                             "_",          "L'Aquila",    "l'aquila"};
    // holds says whether the result of a comparison, below, equal to or above 0, satisfies the
    // operator.
    const struct {
        const char* op;
        bool (*holds)(int);
    } ops[] = {{"=", [](int c) { return c == 0; }},  {"<>", [](int c) { return c != 0; }},
               {"<", [](int c) { return c < 0; }},   {">", [](int c) { return c > 0; }},
               {"<=", [](int c) { return c <= 0; }}, {">=", [](int c) { return c >= 0; }}};
    // Whatever the field is called, it is found in column 0, so the rows below need a single
    // value.
    const auto resolve = [](const QString&) { return FilterColumn{0, 202}; };
    for (const QString& value : texts) {
        for (const auto& op : ops) {
            // Apostrophes are doubled in a copy of the value, so L'Aquila enters the filter as
            // 'L''Aquila' and is read back as it was.
            const BoundFilter f(
                parseFilter(
                    QStringLiteral("t %1 '%2'").arg(QLatin1String(op.op), QString(value).replace("'", "''"))),
                resolve);
            // Every text is compared with every other and with itself, in both directions.
            // QString::compare is the reference, so the table needs no expected results of its
            // own.
            for (const QString& stored : texts)
                EXPECT_EQ(f.matches({stored}), op.holds(stored.compare(value, Qt::CaseInsensitive)))
                    << stored.toStdString() << " " << op.op << " " << value.toStdString();
            // A null matches under none of the operators, not even "<>", as in SQL.
            EXPECT_FALSE(f.matches({QVariant()})) << op.op << " " << value.toStdString();
        }
    }
}

} // namespace
} // namespace tiv::data
