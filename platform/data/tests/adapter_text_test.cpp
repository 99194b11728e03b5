/*
 * Feeds Access statements to adaptAccessSql and compares the SQL text that comes back, without
 * opening a database. A table of input and output pairs pins the rewriting down to the last blank,
 * and a second table lists statements that must be refused with error 5 and a telling message. A
 * bounded random run then joins fragments of SQL to check that arbitrary text gives either a
 * statement or that same error. Whether the adapted text really finds the right rows is a matter
 * for the tests that run on SQLite.
 */
#include "platform/data/accessadapter.h"
#include "platform/sys/error.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <iterator>

using tiv::data::adaptAccessSql;

namespace {

// One statement before and after the adapter. The comparison is exact, so blanks and letter case
// that the adapter leaves alone must be repeated in the expected text.
struct Case {
    const char* what;
    const char* access;
    const char* sqlite;
};

// A join UPDATE shows the largest change: the joined table moves to FROM, the ON condition becomes
// the first part of WHERE, and the old WHERE follows after AND. Both are wrapped in parentheses so
// that an OR inside either cannot regroup the whole. SET columns lose their table name, which
// SQLite does not accept there. With times, 11:30 PM becomes 23:30:00 and 12:05:09 am becomes
// 00:05:09. Blanks at both ends and a final ";" are dropped, while blanks inside stay, as in
// "Delete  from t".
const Case cases[] = {
    {"month-day-year with dashes", "select * from t where d=#03-01-2024#",
     "select * from t where d='2024-03-01 00:00:00'"},
    {"month-day-year with slashes", "WHERE ch.Data>=#03/31/2024# AND ch.Data<=#04/01/2024#",
     "WHERE ch.Data>='2024-03-31 00:00:00' AND ch.Data<='2024-04-01 00:00:00'"},
    {"year-month-day", "where d < #2024-12-05#", "where d < '2024-12-05 00:00:00'"},
    {"with a time", "where d = #03-01-2024 7:05:09# or d = #2024-03-01 18:30#",
     "where d = '2024-03-01 07:05:09' or d = '2024-03-01 18:30:00'"},
    {"one-digit fields, blanks, AM/PM",
     "where d = #1/2/2024# or d = # 2024-1-2 # or d = #3-4-2024 11:30 PM# or d = #3/4/2024 12:05:09 am#",
     "where d = '2024-01-02 00:00:00' or d = '2024-01-02 00:00:00' or d = '2024-03-04 23:30:00' or d = "
     "'2024-03-04 00:05:09'"},
    {"quoted values untouched",
     "select 'a;b#c', '#01-02-2024#', 'Delete * from x', 'it''s [x] True' from t where c = '#01-02-2024#';",
     "select 'a;b#c', '#01-02-2024#', 'Delete * from x', 'it''s [x] True' from t where c = '#01-02-2024#'"},
    {"quoted identifiers untouched", "select \"#01-02-2024#\", \"True\" from t",
     "select \"#01-02-2024#\", \"True\" from t"},
    {"square brackets become quotes", "select [Sconto Null], [a\"b] from [NoteTeste]",
     "select \"Sconto Null\", \"a\"\"b\" from \"NoteTeste\""},
    {"delete star", "Delete * from noterighe where idtesta=5", "Delete from noterighe where idtesta=5"},
    {"delete table star", "DELETE NoteRighe.* FROM NoteRighe", "DELETE FROM NoteRighe"},
    {"delete fix already made", "Delete  from t", "Delete  from t"},
    {"qualified SET columns",
     "UPDATE NoteTeste SET NoteTeste.Chiuso = 1, NoteTeste.Import = 2.5 WHERE (((NoteTeste.Chiuso)=0))",
     "UPDATE NoteTeste SET Chiuso = 1, Import = 2.5 WHERE (((NoteTeste.Chiuso)=0))"},
    {"join update",
     "UPDATE NoteIncassi INNER JOIN NoteTeste ON NoteIncassi.IdTesta = NoteTeste.id SET NoteIncassi.Chiuso = "
     "-1, "
     "NoteIncassi.IdChiusura = 9  WHERE (((NoteIncassi.LinkScheda)=7));",
     "UPDATE NoteIncassi SET Chiuso = -1, IdChiusura = 9 FROM NoteTeste WHERE (NoteIncassi.IdTesta = "
     "NoteTeste.id) "
     "AND ((((NoteIncassi.LinkScheda)=7)))"},
    {"join update without WHERE", "UPDATE A INNER JOIN B ON A.k = B.k SET A.x = B.y",
     "UPDATE A SET x = B.y FROM B WHERE (A.k = B.k)"},
    {"booleans", "select True, False, x=True, x<>True, x=False from t where (a=b)=False",
     "select -1, 0, x<>0, x=0, x=0 from t where (a=b)=0"},
    {"booleans assigned", "UPDATE t SET t.a = True, b = (c = True) WHERE d = True",
     "UPDATE t SET a = -1, b = (c <> 0) WHERE d <> 0"},
    {"a column called like a boolean", "select t.True from t", "select t.True from t"},
    {"True first, and negated", "select -True, x-True from t where True = Chiuso and True<>x",
     "select - -1, x- -1 from t where 0 <> Chiuso and 0=x"},
    {"names and values that look like the notation",
     "select [Cliente's], \"True\", [#b#] from t where n = 'x;y' and d = #01-02-2024#",
     "select \"Cliente's\", \"True\", \"#b#\" from t where n = 'x;y' and d = '2024-01-02 00:00:00'"},
    {"final semicolon", "SELECT * FROM Aziende ORDER BY CodiceAzienda;  ",
     "SELECT * FROM Aziende ORDER BY CodiceAzienda"},
    {"comments untouched", "select 1 -- #01-02-2024# True\n", "select 1 -- #01-02-2024# True"},
    {"model DDL",
     " Create Table X ( nometabella CHAR(100) NULL, note MEMO, contatore YESNO NULL, importo CURRENCY, "
     "d DATETIME, t TEXT (50) COLLATE BINARY, ordine INTEGER  )",
     "Create Table X ( nometabella CHAR(100) COLLATE NOCASE NULL, note TEXT COLLATE NOCASE, contatore YESNO "
     "NULL, "
     "importo CURRENCY, d DATETIME, t TEXT (50) COLLATE BINARY, ordine INTEGER  )"},
    {"counter column", "CREATE TABLE t (id COUNTER, c TEXT(5))",
     "CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, c TEXT(5) COLLATE NOCASE)"},
    {"added columns", "ALTER TABLE t ADD  c   MEMO  ;", "ALTER TABLE t ADD  c   TEXT COLLATE NOCASE"},
    {"index and drop pass", " CREATE INDEX index1 ON X ( a , b )", "CREATE INDEX index1 ON X ( a , b )"},
    {"Access forms SQLite runs as they are",
     "SELECT Sum(NoteRighe.Dare) AS SommaDiDare, iif(a>0,a,0) FROM NoteRighe LEFT JOIN T ON (a.x = b.x) AND "
     "(c Is Null) WHERE k In (200 , 202 ) AND n like '%x%' GROUP BY k HAVING k = '01.01.14' ORDER BY d "
     "DESC,id",
     "SELECT Sum(NoteRighe.Dare) AS SommaDiDare, iif(a>0,a,0) FROM NoteRighe LEFT JOIN T ON (a.x = b.x) AND "
     "(c Is Null) WHERE k In (200 , 202 ) AND n like '%x%' GROUP BY k HAVING k = '01.01.14' ORDER BY d "
     "DESC,id"},
};

} // namespace

TEST(AccessAdapterText, RewritesAccessNotationOutsideQuotesOnly) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Compared as std::string so that googletest prints a mismatch as readable text.
        EXPECT_EQ(adaptAccessSql(QString::fromUtf8(c.access)).toStdString(), std::string(c.sqlite));
    }
}

// The open quote takes in everything up to the end, so the star, the date and True in it count as
// value and come back unchanged. The adapter raises no error of its own for it.
TEST(AccessAdapterText, AnUnterminatedQuoteKeepsTheRestAsTheValue) {
    EXPECT_EQ(adaptAccessSql(QStringLiteral("select 'Delete * from #01-02-2024# True")),
              QStringLiteral("select 'Delete * from #01-02-2024# True"));
}

TEST(AccessAdapterText, RefusesWhatCannotRunBeforeRunningIt) {
    // Dates are read month first, so #31/12/2024# fails on month 31 just as #13-45-2024# fails on
    // month 13. In "a#b#c" the two "#" enclose "b", which is no date. The incomplete updates lack,
    // in turn, the assignments, the condition after WHERE and the ON condition.
    struct Refused {
        const char* access;
        // A part of the error description: the offending literal itself, or the Italian words for
        // the kind of refusal.
        const char* mentions;
    } const refused[] = {
        {"where d = #13-45-2024#", "#13-45-2024#"},
        {"where d = #31/12/2024#", "#31/12/2024#"},
        {"select a#b#c from t", "#b#"},
        {"delete from t; delete from u", "più di un'istruzione"},
        {"UPDATE A INNER JOIN B ON A.k = B.k SET", "UPDATE incompleta"},
        {"UPDATE A INNER JOIN B ON A.k = B.k SET A.x = 1 WHERE ;", "UPDATE incompleta"},
        {"UPDATE A INNER JOIN B SET A.x = 1", "UPDATE incompleta"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.access);
        try {
            adaptAccessSql(QString::fromUtf8(r.access));
            // Reached only when no exception came. The failure is not fatal, so the remaining
            // statements are still tried.
            ADD_FAILURE() << "accepted";
        } catch (const tiv::Error& e) {
            EXPECT_EQ(e.number(), tiv::err::InvalidCall);
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(r.mentions)))
                << e.description().toStdString();
        }
    }
}

TEST(AccessAdapterText, RandomStatementsNeverCrashOrReadPastTheEnd) {
    // Bounded fuzz over the words the rewrites look for: any text gives a statement or error 5.
    const char* const pieces[] = {
        "UPDATE ",  "A ",     "INNER ",      "JOIN ", "B ",      "ON ", "SET ",  "WHERE ",  "A.x ",   "= ",
        "<> ",      "True ",  "-",           "False", "( ",      ") ",  ", ",    ";",       "'",      "\"",
        "[",        "]",      "#1-2-2024# ", "#",     "Delete ", "* ",  "from ", "CREATE ", "TABLE ", "MEMO ",
        "COUNTER ", "ALTER ", "ADD ",        "--",    "/*",      "\n",  " "};
    // The fixed seed makes each run produce the same statements, so a failure can be repeated.
    QRandomGenerator rng(1105);
    for (int round = 0; round < 5000; ++round) {
        QString sql;
        // The upper bound is exclusive: 0 to 15 pieces, so the empty statement is tried too.
        const int n = int(rng.bounded(16));
        // Pieces are joined without a separator and some carry no blank, so new tokens form across
        // the seams: two "-" in a row open a comment, and a lone "#" can pair with a later one.
        for (int i = 0; i < n; ++i)
            sql += QString::fromUtf8(pieces[rng.bounded(int(std::size(pieces)))]);
        try {
            adaptAccessSql(sql);
        } catch (const tiv::Error& e) {
            // Stops at the first wrong error number and prints the statement that caused it. An
            // exception of another type is not caught here and fails the test as well.
            ASSERT_EQ(e.number(), tiv::err::InvalidCall) << sql.toStdString();
        }
    }
}
