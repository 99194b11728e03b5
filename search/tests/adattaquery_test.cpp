// The search window's query adaptation: the hint cut and the dialect rewrite, as exact strings.

#include "platform/ui/messages.h"
#include "platform/ui/scriptedmessages.h"
#include "search/adattaquery.h"

#include <gtest/gtest.h>

#include <ostream>

// Lets a failed comparison print the text itself. It stands in the global namespace because
// GoogleTest finds PrintTo through the namespace of the argument type, and QString is global.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tiv::ricerca::test {
namespace {

// These three connection texts are what ElaboraQuery picks the dialect from.
const QString Sql = QStringLiteral("Provider=SQLOLEDB;Data Source=srv;Initial Catalog=Sala");
const QString MySql = QStringLiteral("Driver={MySQL ODBC 8.0 Unicode Driver};Server=srv;Database=sala");
const QString Access = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=c:\\sala\\dati.mdb");

// One row of a table: nome labels a failure, query goes in under connessione, atteso is the exact
// text that must come out.
struct Caso {
    const char* nome;
    QString connessione;
    QString query;
    QString atteso;
};

// Date literals are read month first unless the year leads: #12-31-2010# gives 2010-12-31, and
// #12-05-2010# gives 2010-12-5, month 12 and day 5 without its zero. On SQL Server a plain select
// gains TOP 100 PERCENT, in a subquery too, while DISTINCT and TOP stay as written. The catalog
// "SalaAccessi" holds the word Access and must still be taken as SQL Server.
TEST(ElaboraQuery, RewritesForTheDialectOfTheConnection) {
    const Caso casi[] = {
        {"sql date", Sql, "select * from T where d=#12-31-2010#",
         "SELECT TOP 100 PERCENT * from T where d= CONVERT(DATETIME,'2010-12-31 00:00:00', 102) "},
        {"sql day month first", Sql, "select * from T where d=#12-05-2010#",
         "SELECT TOP 100 PERCENT * from T where d= CONVERT(DATETIME,'2010-12-5 00:00:00', 102) "},
        {"sql day year first", Sql, "select * from T where d=#2010-12-05#",
         "SELECT TOP 100 PERCENT * from T where d= CONVERT(DATETIME,'2010-12-05 00:00:00', 102) "},
        {"mysql date", MySql, "select * from T where d=#12-31-2010#",
         "select * from T where d= DATE_FORMAT('2010-12-31 00:00:00','%Y-%m-%d %T') "},
        {"access trimmed", Access, "  select * from T where d=#12-31-2010#; ",
         "select * from T where d=#12-31-2010#"},
        {"access iif", Access, "select iif(a;b;c;) from T", "select iif(a,b,c) from T"},
        {"sql iif", Sql, "select iif(a;b;c;) from T",
         "SELECT TOP 100 PERCENT  Case when a then b else c end  from T"},
        {"distinct kept", Sql, "SELECT DISTINCT a from T", "SELECT DISTINCT a from T"},
        {"top kept", Sql, "SELECT TOP 5 a from T", "SELECT TOP 5 a from T"},
        {"subquery", Sql, "SELECT DISTINCT a from T where a in (select b from U)",
         "SELECT DISTINCT a from T where a in (SELECT TOP 100 PERCENT b from U)"},
        {"one hash", Sql, "select a from T where b='x#'", "SELECT TOP 100 PERCENT a from T where b='x#'"},
        {"quoted values untouched", Access, "select a from T where b='a;b#c#'",
         "select a from T where b='a;b#c#'"},
        {"quoted values untouched sql", Sql, "select a from T where b='a;b#c#'",
         "SELECT TOP 100 PERCENT a from T where b='a;b#c#'"},
        {"catalog named Accessi", "Provider=SqlOleDb;Data Source=srv;Initial Catalog=SalaAccessi",
         "select a from T", "SELECT TOP 100 PERCENT a from T"},
        {"mysql datediff swaps", MySql, "select datediff('d',a,b) from T", "select datediff(b,a) from T"},
    };
    ui::ScriptedMessages boxes;
    for (const Caso& c : casi) {
        // A copy, because ElaboraQuery trims the text it is given in place.
        QString q = c.query;
        EXPECT_EQ(ElaboraQuery(q, c.connessione), c.atteso) << c.nome;
    }
    // No row of the table may raise a message box, since a box is how a failed rewrite reports
    // itself.
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

// Checks the argument, not the result: the outer blanks and the closing semicolon are gone from q
// itself.
TEST(ElaboraQuery, TrimsTheCallersText) {
    ui::ScriptedMessages boxes;
    QString q = QStringLiteral("  select a from T; ");
    ElaboraQuery(q, Access);
    EXPECT_EQ(q, QStringLiteral("select a from T"));
}

TEST(ElaboraQuery, AFailureShowsTheWindowsErrorAndGivesNothing) {
    const Caso casi[] = {
        {"no closing of a conditional", Sql, "select iif(a;b;c from T", ""},
        {"hashes around no date", Sql, "select a from T where b like #x#", ""},
        {"empty", Sql, "   ", ""},
    };
    for (const Caso& c : casi) {
        // Made anew for each case, so that the count of one box below belongs to this case alone.
        ui::ScriptedMessages boxes;
        QString q = c.query;
        // Failure is an empty text; the atteso of these rows is not looked at.
        EXPECT_EQ(ElaboraQuery(q, c.connessione), QString()) << c.nome;
        // Stops here when no box came, since box(0) is read next.
        ASSERT_EQ(boxes.boxes().size(), 1) << c.nome;
        EXPECT_TRUE(boxes.box(0).text.startsWith(
            QStringLiteral("Errore nel modulo di ricerca, rivolgersi all'assistenza\r\n")))
            << c.nome;
        EXPECT_EQ(boxes.box(0).title, QStringLiteral("Tivorex"));
        EXPECT_EQ(boxes.box(0).icon, ui::Information);
    }
}

// The hint is found in either case, but needs the blank before its parenthesis: "OPTION(FAST 10)"
// stays as it is.
TEST(TogliOptionFast, CutsTheHintKeepingTheBlankBeforeIt) {
    const std::pair<QString, QString> casi[] = {
        {"select a from T OPTION (FAST 10)", "select a from T "},
        {"select a from T option (fast 10)", "select a from T "},
        {"select a from T", "select a from T"},
        {"select a from T OPTION(FAST 10)", "select a from T OPTION(FAST 10)"},
    };
    for (const auto& [q, atteso] : casi) {
        // The cut is made in the argument and also returned, so both are compared; the table's own
        // text is const.
        QString testo = q;
        EXPECT_EQ(togliOptionFast(testo), atteso);
        EXPECT_EQ(testo, atteso);
    }
}

} // namespace
} // namespace tiv::ricerca::test
