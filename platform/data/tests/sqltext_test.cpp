/*
 * Checks the functions that take SQL text apart and change or refuse it. Text goes through
 * tokenizeSql first; the resulting token list is then checked for date literals, for a second
 * statement or for an incomplete join update, or has its booleans rewritten in place, and
 * joinTokens turns it back into text. The cases rely on the tokens keeping the source text
 * exactly, blanks and comments included. Refusals are checked by error number and by a part of the
 * message.
 */
#include "platform/data/sqltext.h"

#include "platform/sys/dates.h"
#include "platform/sys/error.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace tiv::data {
namespace {

using K = SqlTokenKind;

// The kinds and texts of the tokens, one "kind:text" per token, blanks left out.
std::string shape(const QString& sql) {
    // Indexed by the numeric value of the token kind, so the order here has to match SqlTokenKind;
    // a kind added or moved there needs the same change here.
    static const char* const names[] = {"blank",  "comment", "word", "number", "text",
                                        "quoted", "name",    "date", "punct"};
    std::string out;
    for (const SqlToken& t : tokenizeSql(sql)) {
        if (t.is(K::Blank))
            continue;
        if (!out.empty())
            out += ' ';
        out += names[int(t.kind)];
        out += ':';
        out += t.text.toStdString();
    }
    return out;
}

// The cases pin where a token ends. An apostrophe inside brackets opens no text, a doubled quote
// stays inside its value, and a line comment stops before the newline. A "#" that finds its
// partner makes a date token even around "x y", but one whose only partner lies inside a quoted
// text stays punctuation. A minus sign is never part of a number, and an unclosed quote or bracket
// runs to the end.
TEST(SqlTokenizer, SplitsQuotedValuesNamesCommentsAndDates) {
    struct Case {
        const char* sql;
        const char* tokens;
    } const cases[] = {
        {"select [Cliente's], x from t where a = 1",
         "word:select name:[Cliente's] punct:, word:x word:from word:t word:where word:a punct:= number:1"},
        {"iif(a;\"x;y\";\"z\";)",
         "word:iif punct:( word:a punct:; quoted:\"x;y\" punct:; quoted:\"z\" punct:; punct:)"},
        {"'it''s' \"a\"\"b\" `c`", "text:'it''s' quoted:\"a\"\"b\" name:`c`"},
        {"a -- #1# 'x\nb /* ; */ c", "word:a comment:-- #1# 'x word:b comment:/* ; */ word:c"},
        {"d=#12-31-2024# and e=#x y#", "word:d punct:= date:#12-31-2024# word:and word:e punct:= date:#x y#"},
        {"a#b 'c#' d", "word:a punct:# word:b text:'c#' word:d"},
        {"x<=1.5 and y<>.5 or z>=-2", "word:x punct:<= number:1.5 word:and word:y punct:<> number:.5 word:or "
                                      "word:z punct:>= punct:- number:2"},
        {"12abc", "number:12 word:abc"},
        {"'open", "text:'open"},
        {"[open", "name:[open"},
        {"-True", "punct:- word:True"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(shape(QString::fromUtf8(c.sql)), c.tokens);
    }
}

TEST(SqlTokenizer, RandomTextComesBackWhole) {
    // Bounded fuzz: every text, however broken, is split without a crash and joins back to itself.
    const QString alphabet = QStringLiteral("ab1 ;'\"[]`#-/*()=<>!.:,\n\t");
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    QRandomGenerator rng(20241231);
    for (int round = 0; round < 3000; ++round) {
        QString s;
        // bounded(40) excludes 40, so lengths run from 0 to 39 and the empty text is among the
        // possible ones.
        const int n = int(rng.bounded(40));
        for (int i = 0; i < n; ++i)
            s += alphabet[int(rng.bounded(int(alphabet.size())))];
        const std::vector<SqlToken> tokens = tokenizeSql(s);
        ASSERT_EQ(joinTokens(tokens), s);
        // Each token has to start where the one before it ended and hold at least one character:
        // no gaps, no overlaps, and no empty token that could stall a loop over them.
        qsizetype at = 0;
        for (const SqlToken& t : tokens) {
            ASSERT_EQ(t.start, at) << s.toStdString();
            ASSERT_FALSE(t.text.isEmpty()) << s.toStdString();
            at = t.end();
        }
        // The results are dropped: whatever the text, the reader just has to return without
        // throwing or crashing.
        for (const DateOrder order : {DateOrder::MonthFirst, DateOrder::DayFirst})
            readDateLiteral(s, order);
    }
}

// The order asked for is binding: 12-31-2024 is no date when read day first, and is not swapped to
// make it fit, while 02-01-2024 is 1 February or 2 January. With the year first, both orders
// agree. Mixed separators, two-digit years, year-first dates with slashes, one-digit minutes and
// 13:00 PM are refused. At 12 o'clock AM gives hour 0 and PM hour 12.
TEST(DateLiteralReader, ReadsTheFormsInTheOrderAsked) {
    struct Case {
        const char* inside;
        QDateTime monthFirst; // invalid: no date
        QDateTime dayFirst;
    } const cases[] = {
        {"12-31-2024", QDateTime(QDate(2024, 12, 31), QTime(0, 0)), {}},
        {"12/31/2024", QDateTime(QDate(2024, 12, 31), QTime(0, 0)), {}},
        {"31-12-2024", {}, QDateTime(QDate(2024, 12, 31), QTime(0, 0))},
        {"02-01-2024", QDateTime(QDate(2024, 2, 1), QTime(0, 0)), QDateTime(QDate(2024, 1, 2), QTime(0, 0))},
        {"1-5-2010", QDateTime(QDate(2010, 1, 5), QTime(0, 0)), QDateTime(QDate(2010, 5, 1), QTime(0, 0))},
        {"2024-1-2", QDateTime(QDate(2024, 1, 2), QTime(0, 0)), QDateTime(QDate(2024, 1, 2), QTime(0, 0))},
        {" 2024 - 01 - 02  7:05 ", QDateTime(QDate(2024, 1, 2), QTime(7, 5)),
         QDateTime(QDate(2024, 1, 2), QTime(7, 5))},
        {"02-01-2024 00:00:00", QDateTime(QDate(2024, 2, 1), QTime(0, 0)),
         QDateTime(QDate(2024, 1, 2), QTime(0, 0))},
        {"3/4/2024 11:59:58 PM", QDateTime(QDate(2024, 3, 4), QTime(23, 59, 58)),
         QDateTime(QDate(2024, 4, 3), QTime(23, 59, 58))},
        {"3/4/2024 12:00AM", QDateTime(QDate(2024, 3, 4), QTime(0, 0)),
         QDateTime(QDate(2024, 4, 3), QTime(0, 0))},
        {"3/4/2024 12:30 pm", QDateTime(QDate(2024, 3, 4), QTime(12, 30)),
         QDateTime(QDate(2024, 4, 3), QTime(12, 30))},
        {"02-30-2024", {}, {}},
        {"02-29-2023", {}, {}},
        {"13-13-2024", {}, {}},
        {"12-31-24", {}, {}},
        {"12-31/2024", {}, {}},
        {"2024/01/02", {}, {}},
        {"12-31-2024 24:00", {}, {}},
        {"12-31-2024 13:00 PM", {}, {}},
        {"12-31-2024 7:5", {}, {}},
        {"12-31-20247:05", {}, {}},
        {"12-31-2024 x", {}, {}},
        {"", {}, {}},
        {"b", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inside);
        const auto m = readDateLiteral(QString::fromUtf8(c.inside), DateOrder::MonthFirst);
        const auto d = readDateLiteral(QString::fromUtf8(c.inside), DateOrder::DayFirst);
        // No result is turned into an invalid QDateTime, which is what the {} entries of the table
        // hold.
        EXPECT_EQ(m ? m->dateTime() : QDateTime(), c.monthFirst);
        EXPECT_EQ(d ? d->dateTime() : QDateTime(), c.dayFirst);
    }
    // Whether a time was written is kept: midnight written is not a date alone.
    EXPECT_FALSE(readDateLiteral(u"02-01-2024", DateOrder::MonthFirst)->time.has_value());
    EXPECT_TRUE(readDateLiteral(u"02-01-2024 00:00", DateOrder::MonthFirst)->time.has_value());
}

TEST(DateLiteralReader, ReadsBackWhatTheLiteralWriterWrites) {
    // Steps of five days from 25 December to 9 March cross a year's end and a leap February (28
    // February is followed by 4 March). Days above and below 12 both occur, so a writer and a
    // reader that disagree on the order would show up.
    for (const char* f : {"mm-dd-yyyy", "mm/dd/yyyy", "yyyy-mm-dd", "m/d/yyyy"})
        for (QDate day(2023, 12, 25); day < QDate(2024, 3, 10); day = day.addDays(5)) {
            const auto letta =
                readDateLiteral(sys::accessLiteral(day, QString::fromLatin1(f)), DateOrder::MonthFirst);
            ASSERT_TRUE(letta) << f;
            EXPECT_EQ(letta->dateTime(), QDateTime(day, QTime(0, 0))) << f;
        }
}

TEST(DateLiteralReader, ALiteralHoldingNoDateIsErrorFiveQuotingIt) {
    // In the first literal, read month first, 31 is no month; 30 February does not exist; and
    // "#b#" counts as a date literal because the two signs pair up.
    for (const char* sql : {"select 1 where d = #31/12/2024#", "x = #02-30-2024#", "a#b#c"}) {
        SCOPED_TRACE(sql);
        const std::vector<SqlToken> tokens = tokenizeSql(QString::fromUtf8(sql));
        try {
            checkDateLiterals(tokens, DateOrder::MonthFirst);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), err::InvalidCall);
            // The part between the first and the second "#", for example "b" from "a#b#c"; the
            // message has to quote it with its signs.
            const QString literal = QString::fromUtf8(sql).section(u'#', 1, 1);
            EXPECT_TRUE(e.description().contains(u'#' + literal + u'#')) << e.description().toStdString();
        }
    }
    // Inside quotes, names and comments a "#...#" is no literal.
    EXPECT_NO_THROW(checkDateLiterals(tokenizeSql(u"select '#b#', [#c#] -- #d#"), DateOrder::MonthFirst));
}

TEST(SqlStatements, ASecondStatementIsRefused) {
    // In the last case the second semicolon does not hide the x that follows it.
    for (const char* sql : {"select 1; select 2", "delete from t; drop table t;", "select 1;; x"}) {
        SCOPED_TRACE(sql);
        try {
            refuseSecondStatement(tokenizeSql(QString::fromUtf8(sql)));
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), err::InvalidCall);
            EXPECT_TRUE(e.description().contains(QStringLiteral("più di un'istruzione")));
        }
    }
    // Semicolons at the end are accepted, even doubled or followed by a comment, as are those
    // between the arguments of a call and those inside quotes or brackets.
    for (const char* sql :
         {"select 1;", "select 1 ; -- fine\n", "select iif(a;b;c;) from t;;", "select ';x', [a;b] from t"})
        EXPECT_NO_THROW(refuseSecondStatement(tokenizeSql(QString::fromUtf8(sql)))) << sql;
}

TEST(SqlStatements, AJoinUpdateCutShortIsRefused) {
    // The statement is cut after each clause in turn. A semicolon does not count as the assignment
    // after SET, and in the last case ON is followed directly by SET with no condition between.
    for (const char* sql :
         {"UPDATE A INNER JOIN B", "UPDATE A INNER JOIN B ON", "UPDATE A INNER JOIN B ON a.k = b.k",
          "UPDATE A INNER JOIN B ON a.k = b.k SET", "UPDATE A INNER JOIN B ON a.k = b.k SET ;",
          "UPDATE A INNER JOIN B ON a.k = b.k SET A.x = 1 WHERE", "UPDATE A INNER JOIN B ON SET A.x = 1"}) {
        SCOPED_TRACE(sql);
        try {
            checkJoinUpdate(tokenizeSql(QString::fromUtf8(sql)));
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), err::InvalidCall);
            EXPECT_TRUE(e.description().contains(QStringLiteral("UPDATE incompleta")));
        }
    }
    // An update without a join passes, and a join within a subquery in parentheses does not turn
    // the outer statement into a join update.
    for (const char* sql : {"UPDATE A INNER JOIN B ON a.k = b.k SET A.x = 1 WHERE b.y = 2",
                            "UPDATE A SET x = 1", "UPDATE A SET x = (select k from B join C on 1=1)"})
        EXPECT_NO_THROW(checkJoinUpdate(tokenizeSql(QString::fromUtf8(sql)))) << sql;
}

// As a value True becomes -1, but a comparison with it becomes a test against 0, so that any
// non-zero value counts as true. In the SET list "a = True" is an assignment and keeps its sign,
// while "(c = True)" in parentheses and the WHERE part are comparisons. "-True" becomes "- -1"
// with a blank, since "--1" would start a comment. Qualified names, calls, quoted words and
// comments stay as they are.
TEST(SqlStatements, BooleansAreMinusOneAndZeroAndTrueTestsNonZero) {
    struct Case {
        const char* sql;
        const char* rewritten;
    } const cases[] = {
        {"select True, False from t", "select -1, 0 from t"},
        {"where Chiuso = True or True = Chiuso", "where Chiuso <> 0 or 0 <> Chiuso"},
        {"where Chiuso <> True and True<>Chiuso", "where Chiuso = 0 and 0=Chiuso"},
        {"where Chiuso = False or False = Chiuso", "where Chiuso = 0 or 0 = Chiuso"},
        {"select -True, x-True, - True", "select - -1, x- -1, - -1"},
        {"UPDATE t SET a = True, b = (c = True) WHERE d = True",
         "UPDATE t SET a = -1, b = (c <> 0) WHERE d <> 0"},
        {"select t.True, True(x), 'True', [True], \"True\" -- True",
         "select t.True, True(x), 'True', [True], "
         "\"True\" -- True"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        std::vector<SqlToken> tokens = tokenizeSql(QString::fromUtf8(c.sql));
        rewriteBooleans(tokens);
        EXPECT_EQ(joinTokens(tokens).toStdString(), c.rewritten);
    }
}

} // namespace
} // namespace tiv::data
