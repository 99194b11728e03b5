// The Access statements the system sends its local databases, run on a small SQLite fixture.
#include "platform/data/connection.h"
#include "platform/sys/dates.h"
#include "platform/sys/error.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>

using tiv::data::Connection;
using tiv::data::MissingFile;

namespace {

// NoteRighe.IdTesta and NoteIncassi.IdTesta hold ids of NoteTeste, and the expected results
// further down are worked out by hand from these rows. Dates are stored as 'yyyy-mm-dd hh:mm:ss'
// text, the form a date literal is turned into, so comparing them as text also orders them by
// time. Note 4 alone has a time of day, note 3 alone has Chiuso at 1, and notes 4 and 5 have no
// rows in the other two tables. COLLATE NOCASE on the code columns lets 'Acc' find 'ACC'. Changing
// one row can shift the results of several cases.
const char* const fixture[] = {
    "CREATE TABLE NoteTeste (id INTEGER PRIMARY KEY AUTOINCREMENT, CodCausale VARCHAR(10) COLLATE NOCASE,"
    " DataRegistrazione DATETIME, Chiuso INTEGER DEFAULT 0, Import CURRENCY)",
    "CREATE TABLE NoteRighe (id INTEGER PRIMARY KEY AUTOINCREMENT, IdTesta INTEGER,"
    " CodConto VARCHAR(20) COLLATE NOCASE, Dare CURRENCY)",
    "CREATE TABLE NoteIncassi (id INTEGER PRIMARY KEY AUTOINCREMENT, IdTesta INTEGER, LinkScheda INTEGER,"
    " DataIncasso DATETIME, Chiuso INTEGER DEFAULT 0, IdChiusura INTEGER DEFAULT 0)",
    "INSERT INTO NoteTeste VALUES (1, 'ACC', '2024-03-01 00:00:00', 0, 10), (2, 'POS', '2024-03-02 "
    "00:00:00', 0, 20),"
    " (3, 'REF', '2024-03-03 00:00:00', 1, 30), (4, 'BA1', '2024-03-03 10:30:00', 0, 40),"
    " (5, 'VER', '2024-03-05 00:00:00', 0, 50)",
    "INSERT INTO NoteRighe VALUES (1, 1, '01.01.14', 5), (2, 1, '01.01.15', 7), (3, 2, '01.01.14', 3),"
    " (4, 3, '01.01.14', 100)",
    "INSERT INTO NoteIncassi VALUES (1, 1, 7, '2024-03-01 00:00:00', 0, 0), (2, 2, 7, '2024-03-04 00:00:00', "
    "0, 0),"
    " (3, 3, 8, '2024-03-02 00:00:00', 0, 0)",
};

// Googletest builds a new object of this class for each TEST_F, so no test sees rows changed by
// another. Tests send statements that change rows or must throw through conn->execute, and read
// results back as one string with firstColumn.
class AccessOnSqlite : public ::testing::Test {
protected:
    void SetUp() override { reset(); }

    // A fresh database for each statement that changes rows.
    void reset() {
        // The old connection is let go before its folder is replaced: assigning dir below destroys
        // the previous QTemporaryDir, which deletes the folder with the database file in it, and
        // some platforms refuse to delete a file that is still open.
        conn.reset();
        dir = std::make_unique<QTemporaryDir>();
        // The folder has just been made and holds no ditta.mdb, hence MissingFile::Create. The
        // connection string is written as for the Access driver, so that statements take the same
        // path as those meant for an Access file.
        conn = std::make_shared<Connection>(QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=") +
                                                dir->filePath(QStringLiteral("ditta.mdb")) +
                                                QStringLiteral(";Uid=Admin;Pwd=;"),
                                            MissingFile::Create);
        conn->open();
        // Order matters: the three CREATE TABLE statements come before the INSERTs that fill them.
        for (const char* sql : fixture)
            conn->execute(QString::fromUtf8(sql));
    }

    // The first column of every row, joined by ",".
    std::string firstColumn(const QString& sql) {
        // This query runs directly on the database handle, so the text first goes through
        // conn->prepare; SQLite itself would not understand a #...# literal.
        QSqlQuery q(conn->database());
        // A failed statement comes back as text, so the caller's EXPECT_EQ shows the engine's
        // message instead of an empty string that would pass for "no rows".
        if (!q.exec(conn->prepare(sql)))
            return "error: " + q.lastError().text().toStdString();
        // A Null value turns into an empty string here, and a result without rows gives an empty
        // string too. Cases about Null therefore select an "is null" test and expect 1.
        QStringList values;
        while (q.next())
            values << q.value(0).toString();
        return values.join(u',').toStdString();
    }

    // Declared before conn, so it is destroyed after it: members go in reverse order, and the
    // connection must be gone before the folder is deleted.
    std::unique_ptr<QTemporaryDir> dir;
    std::shared_ptr<Connection> conn;
};

// One statement and the result it must give, used both for the system's own statements and for the
// typed ones.
struct Query {
    const char* what;
    const char* sql;
    // What firstColumn must return: values joined by "," without blanks, in the order the rows
    // arrive. For "Select *" the first column is the id.
    const char* rows;
};

// Rows follow from the fixture. "<= #03/03/2024#" means midnight of that day, so note 4 at 10:30
// is left out and "2,3" remains. Lines of '01.01.14' add up to 5 + 3 + 100 = 108, and those of
// note 1 to 5 + 7 = 12. "=False" on the two dates finds notes 2 and 3, whose NoteIncassi dates
// differ from their own. "Chiuso = True" finds note 3 although it holds 1, not -1, while a plain
// "chiuso=-1" is compared as a number and finds nothing.
const Query queries[] = {
    {"#mm-dd-yyyy# equal to a date-only row",
     "Select * from noteteste where codcausale='Acc' and dataregistrazione=#03-01-2024#", "1"},
    {"#mm/dd/yyyy# with <= leaves out a later time of the same day",
     "SELECT ch.* FROM NoteTeste ch WHERE ch.DataRegistrazione>=#03/02/2024# AND "
     "ch.DataRegistrazione<=#03/03/2024#",
     "2,3"},
    {"#yyyy-mm-dd#", "select id from noteteste where dataregistrazione < #2024-03-02#", "1"},
    {"a literal with its time", "select id from noteteste where DataRegistrazione = #03-03-2024 10:30:00#",
     "4"},
    {"Access parentheses and <",
     "SELECT NoteIncassi.id FROM NoteIncassi WHERE ((NoteIncassi.DataIncasso)<#03-03-2024#)", "1,3"},
    {"INNER JOIN, Sum AS, codes in any case",
     "SELECT Sum(NoteRighe.Dare) AS SommaDiDare FROM NoteRighe INNER JOIN NoteTeste ON NoteRighe.IdTesta = "
     "NoteTeste.id WHERE NoteTeste.CodCausale='acc'",
     "12"},
    {"max()AS without a blank, In (...)",
     "select max(dataregistrazione)AS MAXdATA from noteteste where codCausale in ('BA1','BA2','BA3','BA4')",
     "2024-03-03 10:30:00"},
    {"GROUP BY ... HAVING on the grouped column",
     " SELECT Sum(NoteRighe.Dare) AS Tot FROM NoteRighe GROUP BY NoteRighe.CodConto HAVING "
     "NoteRighe.CodConto = "
     "'01.01.14'",
     "108"},
    {"HAVING on a date, ORDER BY DESC, final ;",
     " SELECT NoteIncassi.DataIncasso FROM NoteIncassi GROUP BY NoteIncassi.DataIncasso having "
     "noteincassi.dataincasso = #03-04-2024# ORDER BY NoteIncassi.DataIncasso DESC;",
     "2024-03-04 00:00:00"},
    {"LEFT JOIN ON (a) AND (b), Is Null",
     "SELECT NoteTeste.id FROM NoteTeste LEFT JOIN NoteRighe ON (NoteRighe.IdTesta = NoteTeste.id) AND "
     "(NoteRighe.CodConto = '01.01.14') WHERE (((NoteRighe.id) Is Null)) ORDER BY NoteTeste.id",
     "4,5"},
    {"constant in the join condition",
     "SELECT NoteRighe.id FROM NoteRighe INNER JOIN NoteTeste ON (NoteRighe.IdTesta = NoteTeste.id and "
     "NoteTeste.Chiuso=1)",
     "4"},
    {"T.* with a joined column",
     "SELECT NoteRighe.*, NoteTeste.CodCausale FROM NoteRighe INNER JOIN NoteTeste ON NoteRighe.IdTesta = "
     "NoteTeste.id WHERE NoteTeste.id = 2",
     "3"},
    {"LIKE '%x%' without regard to case", "select id from noteteste where codcausale like '%c%'", "1"},
    {"Is Not Null and <> ''",
     "select id from noteteste where CodCausale Is Not Null AND CodCausale <> '' and id < 3", "1,2"},
    {"RTRIM over a derived table",
     "SELECT myTR.Nome FROM (select CodCausale as Nome from NoteTeste where id < 3) myTR WHERE "
     "RTRIM(myTR.Nome)<>'' "
     "GROUP BY myTR.Nome ORDER BY myTR.Nome",
     "ACC,POS"},
    {"ORDER BY desc with ties", "select id from  noteteste  order by dataRegistrazione desc,id desc",
     "5,4,3,2,1"},
    {"=False on a comparison",
     " SELECT NoteTeste.id FROM NoteTeste INNER JOIN NoteIncassi ON NoteIncassi.IdTesta = NoteTeste.id WHERE "
     "(((NoteTeste.DataRegistrazione=NoteIncassi.DataIncasso)=False)) ORDER BY NoteTeste.id;",
     "2,3"},
    {"=True holds for a column written 1", "select id from noteteste where Chiuso = True", "3"},
    {"numeric -1 test", "select count(*) from noteincassi where chiuso=-1 and idchiusura=0", "0"},
    {"iif with commas",
     "select iif(Import>25,'alto','basso') as x from noteteste where id in (1, 5) order by id", "basso,alto"},
    {"datediff in days", "select datediff('d', dataregistrazione, #03-05-2024#) from noteteste where id = 4",
     "2"},
    {"[name] identifiers", "select [id] from [NoteTeste] where [CodCausale]='VER'", "5"},
    {"a date literal inside quotes is a text",
     "select count(*) from noteteste where codcausale = '#03-01-2024#'", "0"},
};

// A statement that changes rows cannot be judged by its own result, so each case carries a second
// query that reads the table afterwards.
struct Change {
    const char* what;
    const char* sql;
    // Run through firstColumn after sql; rows is the string it must return.
    const char* check;
    const char* rows;
};

// In the qualified UPDATE, note 3 (REF) matches the code list but has Chiuso at 1 already, and
// note 5 lies exactly on the upper date bound, which leaves "2,5". In the join UPDATE, rows 1 and
// 2 of NoteIncassi have LinkScheda 7, but only row 2 belongs to a POS note, so it alone becomes
// -1:42 and the others stay 0:0.
const Change changes[] = {
    {"Delete * from ... where", "Delete * from noterighe where idtesta=1", "select id from noterighe", "3,4"},
    {"DELETE * FROM the whole table", "DELETE * FROM NoteRighe", "select count(*) from noterighe", "0"},
    {"UPDATE with qualified SET columns",
     "UPDATE NoteTeste SET NoteTeste.Chiuso = 1, NoteTeste.Import = 99 WHERE (((NoteTeste.Chiuso)=0) AND "
     "((NoteTeste.CodCausale) In ('POS','REF','VER','CAM')) AND "
     "((NoteTeste.DataRegistrazione)<=#03-05-2024#))",
     "select id from noteteste where chiuso=1 and import=99 order by id", "2,5"},
    {"UPDATE ... INNER JOIN ... SET ... WHERE;",
     "UPDATE NoteIncassi INNER JOIN NoteTeste ON NoteIncassi.IdTesta = NoteTeste.id SET NoteIncassi.Chiuso = "
     "-1, "
     "NoteIncassi.IdChiusura = 42  WHERE (((NoteIncassi.LinkScheda)=7) AND ((NoteTeste.CodCausale)='pos'));",
     "select id || ':' || chiuso || ':' || idchiusura from noteincassi order by id", "1:0:0,2:-1:42,3:0:0"},
    {"True assigned reads -1", "UPDATE NoteTeste SET NoteTeste.Chiuso = True WHERE id = 1",
     "select chiuso from noteteste where id = 1", "-1"},
    {"values holding the notation are stored as written",
     "UPDATE NoteTeste SET CodCausale = 'a;b#c' || '#01-02-2024#' || 'Delete * from x' WHERE id = 5",
     "select CodCausale from noteteste where id = 5", "a;b#c#01-02-2024#Delete * from x"},
    {"a date literal stored", "UPDATE NoteTeste SET DataRegistrazione = #12/31/2024# WHERE id = 2",
     "select id from noteteste where DataRegistrazione = '2024-12-31 00:00:00'", "2"},
};

} // namespace

// The queries change nothing, so they can share the database that SetUp made.
TEST_F(AccessOnSqlite, QueriesFindTheirRows) {
    for (const Query& q : queries) {
        SCOPED_TRACE(q.what);
        EXPECT_EQ(firstColumn(QString::fromUtf8(q.sql)), q.rows);
    }
}

TEST_F(AccessOnSqlite, StatementsChangeTheirRows) {
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // Each case starts from the untouched fixture; otherwise the second case, which empties
        // NoteRighe, and the updates after it would alter what later cases read.
        reset();
        // A refused statement is recorded as a failure without leaving the loop, so the check
        // below and the remaining cases still run.
        EXPECT_NO_THROW(conn->execute(QString::fromUtf8(c.sql)));
        EXPECT_EQ(firstColumn(QString::fromUtf8(c.check)), c.rows);
    }
}

TEST_F(AccessOnSqlite, ExecuteRunsTheJoinUpdateAndCountsItsRows) {
    // The return value is the number of rows changed in NoteIncassi: rows 1 and 2 belong to notes
    // with Chiuso at 0, row 3 to note 3, which has 1. Notes 4 and 5 are at 0 as well but have no
    // row to update.
    EXPECT_EQ(
        conn->execute(QStringLiteral("UPDATE NoteIncassi INNER JOIN NoteTeste ON NoteIncassi.IdTesta = "
                                     "NoteTeste.id SET NoteIncassi.Chiuso = -1 WHERE NoteTeste.Chiuso = 0")),
        2);
}

TEST_F(AccessOnSqlite, ModelDatabaseDdlRuns) {
    // The adapter makes CHAR columns compare without case and declares MEMO as TEXT, while YESNO
    // keeps its name. A collation is not part of the declared type, so the type list read further
    // down still shows plain CHAR(100).
    conn->execute(
        QStringLiteral(" Create Table ExtractCatalogBase ( nometabella CHAR(100) NULL, nomecampo CHAR(100) "
                       "NULL, note MEMO NULL, contatore YESNO NULL, ordine INTEGER  )"));
    conn->execute(QStringLiteral(" CREATE INDEX index1 ON ExtractCatalogBase ( nometabella , nomecampo  )"));
    // '0123' shows whether the memo column really holds text: SQLite gives a column declared MEMO
    // numeric affinity and would store 123. True is stored as -1.
    conn->execute(QStringLiteral("INSERT INTO ExtractCatalogBase (nometabella, nomecampo, note, contatore, "
                                 "ordine) VALUES ('NoteTeste', 'Id', "
                                 "'0123', True, 1)"));
    // names compare without case; a memo keeps its text as typed; the yes/no column holds -1
    EXPECT_EQ(
        firstColumn(QStringLiteral("select note from ExtractCatalogBase where nometabella = 'noteteste' and "
                                   "nomecampo = 'ID' and contatore = True")),
        "0123");
    // typeof tells text from number, which the value alone, once turned into a string, might not.
    EXPECT_EQ(firstColumn(QStringLiteral("select typeof(note) || ' ' || contatore from ExtractCatalogBase")),
              "text -1");
    // the declared kinds stay readable for the catalogue
    EXPECT_EQ(firstColumn(QStringLiteral("select type from pragma_table_info('ExtractCatalogBase')")),
              "CHAR(100),CHAR(100),TEXT,YESNO,INTEGER");
    conn->execute(QStringLiteral("Drop Table ExtractCatalogBase"));
    // sqlite_master lists the tables that exist, so a count of 0 proves the drop took effect.
    EXPECT_EQ(
        firstColumn(QStringLiteral("select count(*) from sqlite_master where name = 'ExtractCatalogBase'")),
        "0");
}

TEST_F(AccessOnSqlite, DatediffOfNullIsNullAndOtherIntervalsAreRefused) {
    // The Null result is tested inside SQL, because firstColumn would show it as an empty string.
    EXPECT_EQ(firstColumn(QStringLiteral("select datediff('d', NULL, '2024-01-01') is null")), "1");
    // The two times are two minutes apart but lie on either side of midnight: days are counted by
    // date boundaries crossed, not by 24-hour spans.
    EXPECT_EQ(
        firstColumn(QStringLiteral("select datediff('d', '2024-01-31 23:59:00', '2024-02-01 00:01:00')")),
        "1");
    // An interval that datediff does not take must stop the statement with an error rather than
    // yield Null or 0.
    EXPECT_THROW(conn->execute(QStringLiteral("select datediff('q', '2024-01-01', '2024-03-01')")),
                 tiv::Error);
}

namespace {

// Statements as an operator types them, with the Access functions and constructs they may hold.
const Query typed[] = {
    {"Nz of a value and of Null",
     "select Nz(Import, 0) || '|' || Nz(null, 'vuoto') || '|' || (Nz(null) = '') "
     "from NoteTeste where id = 1",
     "10|vuoto|1"},
    {"IIf", "select IIf(Chiuso = 1, 'chiuso', 'aperto') from NoteTeste where id in (1, 3) order by id",
     "aperto,chiuso"},
    {"Len, Left, Right, Mid",
     "select Len(CodCausale) || Left('Ludora', 3) || Right('Ludora', 2) || "
     "Mid('Ludora', 2, 3) || Mid('Ludora', 3) from NoteTeste where id = 1",
     "3Ludraudodora"},
    {"Trim, LTrim, RTrim",
     "select '[' || Trim('  a  ') || '][' || LTrim('  a  ') || '][' || RTrim('  a  ') || ']'",
     "[a][a  ][  a]"},
    {"UCase, LCase", "select UCase('abè') || LCase('ABÈ')", "ABÈabè"},
    {"InStr ignores case, from a start",
     "select InStr('Ludora', 'DO') || InStr(4, 'abcabc', 'B') || InStr('abc', 'z')", "350"},
    {"Val reads the number the text starts with", "select Val(' 1 2,5') + Val('7x')", "19"},
    {"CInt and CLng round half to even", "select CInt(2.5) || CInt(3.5) || CInt(-2.5) || CLng('12,5')",
     "24-212"},
    {"CDbl reads the decimal comma, CStr writes it", "select (CDbl('12,5') * 2) || ' ' || CStr(12.5)",
     "25.0 12,5"},
    {"Year, Month, Day",
     "select Year(DataRegistrazione) * 10000 + Month(DataRegistrazione) * 100 + "
     "Day(DataRegistrazione) from NoteTeste where id = 4",
     "20240303"},
    {"DateAdd by month and year ends on the month's last day",
     "select DateAdd('m', 1, #01/31/2024#) || '|' || DateAdd('yyyy', 1, #02/29/2024#) || '|' || "
     "DateAdd('d', -1, #03/01/2024#)",
     "2024-02-29 00:00:00|2025-02-28 00:00:00|2024-02-29 00:00:00"},
    {"DateAdd by time",
     "select DateAdd('h', 2, DataRegistrazione) || '|' || DateAdd('n', 90, DataRegistrazione) || "
     "'|' || DateAdd('s', -31, DataRegistrazione) from NoteTeste where id = 4",
     "2024-03-03 12:30:00|2024-03-03 12:00:00|2024-03-03 10:29:29"},
    {"DateDiff counts the boundaries crossed",
     "select DateDiff('yyyy', #12/31/2023#, #01/01/2024#) || DateDiff('m', #01/31/2024#, #02/01/2024#) || "
     "DateDiff('d', #03/01/2024 23:59:00#, #03/02/2024#) || DateDiff('h', #03/03/2024 10:59:59#, "
     "#03/03/2024 11:00:00#) || DateDiff('n', #03/03/2024 10:59:59#, #03/03/2024 11:00:00#) || "
     "DateDiff('s', #03/03/2024 10:59:59#, #03/03/2024 11:00:00#) || DateDiff('m', #03/01/2024#, "
     "#01/31/2024#)",
     "111111-2"},
    {"Format with date masks",
     "select Format(DataRegistrazione, 'dd/mm/yyyy hh:nn:ss') || '|' || Format(DataRegistrazione, 'h:mm') || "
     "'|' "
     "|| Format(#12/25/2024#, 'dddd d mmmm yy') || '|' || Format(#03/05/2024#, 'yyyy-mm-dd') from NoteTeste "
     "where id = 4",
     "03/03/2024 10:30:00|10:30|mercoledì 25 dicembre 24|2024-03-05"},
    {"& joins texts", "select CodCausale & '-' & id from NoteTeste where id = 1", "ACC-1"},
    {"TOP n", "select top 2 id from NoteTeste order by id desc", "5,4"},
    {"TOP n in a sub-query",
     "select id from NoteTeste where id in (select top 1 id from NoteTeste order by id desc)", "5"},
    {"DISTINCT TOP n", "select distinct top 1 CodConto from NoteRighe order by CodConto", "01.01.14"},
    {"DISTINCTROW", "select distinctrow id from NoteTeste where id < 3", "1,2"},
    {"quoted values are left alone", "select 'Top 5 & #01-02-2024# Nz(' & 'x'", "Top 5 & #01-02-2024# Nz(x"},
    {"an apostrophe and a # inside a value", "select 'l''ultimo & #' & Left('#a', 1)", "l'ultimo & ##"},
    {"Null in, Null out",
     "select (Len(null) is null) + (Left(null, 1) is null) + (Year(null) is null) + "
     "(DateAdd('d', 1, null) is null) + (Format(null, 'yyyy') is null)",
     "5"},
};

} // namespace

TEST_F(AccessOnSqlite, TypedStatementsRunTheAccessFunctions) {
    // Many of these cases join several results into one string, to be read piece by piece. "350"
    // is InStr finding 3, then 5, then 0 for no match; "24-212" is 2, 4, -2 and 12, halves going
    // to the even neighbour; "111111-2" is six intervals of one boundary each, then two months
    // backwards. The 5 of the last case is the sum of five "is null" tests, each giving 1.
    for (const Query& q : typed) {
        SCOPED_TRACE(q.what);
        EXPECT_EQ(firstColumn(QString::fromUtf8(q.sql)), q.rows);
    }
}

TEST_F(AccessOnSqlite, NowAndDateAreLocalTimeInTheStoredForm) {
    // Now() and Date() take their time from this clock, so fixing it makes the expected strings
    // exact.
    tiv::sys::Clock::setFixed(QDateTime(QDate(2026, 12, 19), QTime(14, 5, 6)));
    // Date() without an argument gives midnight of the current day in the stored form, with its
    // time part. date('...') with an argument remains SQLite's own function and gives the bare
    // date.
    EXPECT_EQ(
        firstColumn(QStringLiteral("select Now() || '|' || Date() || '|' || date('2024-03-05 10:00:00')")),
        "2026-12-19 14:05:06|2026-12-19 00:00:00|2024-03-05");
    // Date() compares correctly with the column because both have the same text form; the five
    // notes are from 2024, before the fixed day.
    EXPECT_EQ(firstColumn(QStringLiteral("select count(*) from NoteTeste where DataRegistrazione < Date()")),
              "5");
    // The fixed time belongs to the Clock class, not to this fixture, and would carry over into
    // later tests. EXPECT_EQ goes on after a mismatch, so the reset is still reached.
    tiv::sys::Clock::reset();
}

// The values fail for different reasons: 40000 and 3000000000 exceed the 16-bit and 32-bit ranges
// of CInt and CLng, Mid counts positions from 1, 'q' is no accepted interval, and 'abc' and 'ieri'
// are neither number nor date.
TEST_F(AccessOnSqlite, AccessFunctionsRefuseWhatTheyCannotTake) {
    for (const char* sql :
         {"select CInt(40000)", "select CLng(3000000000)", "select CInt('abc')", "select Mid('abc', 0)",
          "select DateAdd('q', 1, #01/01/2024#)", "select DateAdd('d', 1, 'ieri')", "select Year('abc')"}) {
        SCOPED_TRACE(sql);
        // These go through execute because firstColumn would turn an engine error into text
        // instead of letting it be thrown.
        EXPECT_THROW(conn->execute(QString::fromUtf8(sql)), tiv::Error);
    }
}
