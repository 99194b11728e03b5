/*
 * Pins down how SQL in Access notation is rewritten for SQL Server, MySQL and Access by comparing
 * whole output strings, without opening a database. Tables of Caso rows feed one parameterized
 * test, while separate tests cover refusals, the TOP 100 PERCENT option, the "Delete *" clean-up,
 * the choice of dialect and the replacement of nulls. Hand-written expectations are backed by two
 * second routes to the same answer: a literal version of the SQL Server conditional step, and a
 * run that turns the statement back into text between steps. The random tests use fixed seeds, so
 * a failing text comes back on the next run. No test leaves state behind for another, so they can
 * run in any order.
 */
#include "appobject/translator/traducisql.h"
#include "platform/data/accessadapter.h"

#include "platform/sys/error.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <iterator>

using tiv::data::Dialect;
using namespace tiv::traduci;

// Readable texts in the failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
// googletest finds PrintTo by argument-dependent lookup, so the overload must sit in the namespace
// of QString. The two macros open and close that namespace when Qt is built inside one and expand
// to nothing otherwise.
QT_END_NAMESPACE

namespace {

// One text and what it becomes for each dialect; Access is also what no dialect gives.
struct Caso {
    // Becomes the last part of the test's name, so it may hold just ASCII letters, digits and
    // underscores and must be unique within its INSTANTIATE block; googletest rejects the suite
    // otherwise.
    const char* nome;
    QString testo;
    // The expected texts are compared character by character, blanks included. A rewritten date or
    // conditional brings its own blank on either side, so "d = #12-31-2010#" is expected with two
    // blanks after the "=" and one after the closing bracket.
    QString sql;
    QString mysql;
    QString access;
};

// Without this overload googletest would print the raw bytes of the struct as the parameter of a
// failing test.
void PrintTo(const Caso& c, std::ostream* os) {
    *os << c.nome;
}

// Passed as the last argument of the INSTANTIATE blocks; it replaces the running index googletest
// would use, so a single row can be picked with --gtest_filter by its name.
std::string nomeCaso(const ::testing::TestParamInfo<Caso>& info) {
    return info.param.nome;
}

// Empty on purpose: it just ties the parameter type to the suite, and the INSTANTIATE blocks below
// all feed the single TEST_P body.
class Traduzione : public ::testing::TestWithParam<Caso> {};

// Each row is translated four times from the same text. EXPECT is used rather than ASSERT so that
// a wrong result for one dialect does not hide the results for the others.
TEST_P(Traduzione, PerOgniDialetto) {
    const Caso& c = GetParam();
    EXPECT_EQ(TraduciSql(c.testo, Dialect::SqlServer), c.sql);
    EXPECT_EQ(TraduciSql(c.testo, Dialect::MySql), c.mysql);
    EXPECT_EQ(TraduciSql(c.testo, Dialect::Access), c.access);
    // std::nullopt stands for a dialect that could not be determined; it must give exactly what
    // Dialect::Access gives, so it has no column of its own in the table.
    EXPECT_EQ(TraduciSql(c.testo, std::nullopt), c.access);
}

// Serves as both the input and the expected Access text, because a date literal between "#" goes
// through unchanged for Access. The TOP 100 PERCENT test uses it again.
const QString Uguale = QStringLiteral("select * from t where d = #12-31-2010#");

// The date rows fix an asymmetry that is easy to "tidy" by mistake. In the month-first form the
// day is written without its leading zero, so #01-05-2010# gives '2010-01-5 00:00:00', while the
// year-first #2010-02-07# keeps both digits and gives '2010-02-07 00:00:00'. The conditional row
// also shows the final ";" of the statement being dropped, and the ";" before the closing bracket
// vanishing instead of turning into an empty fourth argument.
INSTANTIATE_TEST_SUITE_P(
    Esempi, Traduzione,
    ::testing::Values(
        Caso{"data_mese_prima", Uguale,
             "select * from t where d =  CONVERT(DATETIME,'2010-12-31 00:00:00', 102) ",
             "select * from t where d =  DATE_FORMAT('2010-12-31 00:00:00','%Y-%m-%d %T') ", Uguale},
        Caso{"due_date_nelle_due_forme", "select * from t where d between #01-05-2010# and #2010-02-07#",
             "select * from t where d between  CONVERT(DATETIME,'2010-01-5 00:00:00', 102)  and  "
             "CONVERT(DATETIME,'2010-02-07 00:00:00', 102) ",
             "select * from t where d between  DATE_FORMAT('2010-01-5 00:00:00','%Y-%m-%d %T')  and  "
             "DATE_FORMAT('2010-02-07 00:00:00','%Y-%m-%d %T') ",
             "select * from t where d between #01-05-2010# and #2010-02-07#"},
        Caso{"condizionale", "select iif(a>0;a;0;) as x from t;",
             "select  Case when a>0 then a else 0 end  as x from t", "select  if(a>0,a,0) as x from t",
             "select iif(a>0,a,0) as x from t"},
        // MySQL counts the first argument minus the second: the arguments change places.
        Caso{"differenza_giorni", "select datediff('d',d1,d2) from t", "select datediff(day,d1,d2) from t",
             "select datediff(d2,d1) from t", "select datediff('d',d1,d2) from t"}),
    nomeCaso);

// Several rows hold forms that stay as written. A lone "#" is no date, "datediff( 'd',a,b)" with a
// blank after the bracket is not recognised, and an iif( with no blank before it does not start
// the conditional step. Outer blanks are trimmed first, which is why "  iif(a;1;2;) " is left with
// its separators. One final ";" is removed: "  select 1;; " ends as "select 1;". The blank in "-
// -1" for "-True" matters, since "--" would open a comment in SQL Server.
INSTANTIATE_TEST_SUITE_P(
    Casi, Traduzione,
    ::testing::Values(
        Caso{"un_solo_cancelletto", "select * from t where d = #12-31-2010",
             "select * from t where d = #12-31-2010", "select * from t where d = #12-31-2010",
             "select * from t where d = #12-31-2010"},
        // One-digit month and day are read as the numbers they are; the month is written with two digits.
        Caso{"giorno_e_mese_di_una_cifra", "select * from t where d = #1-5-2010# or e = #2024-1-2#",
             "select * from t where d =  CONVERT(DATETIME,'2010-01-5 00:00:00', 102)  or e =  "
             "CONVERT(DATETIME,'2024-01-02 00:00:00', 102) ",
             "select * from t where d =  DATE_FORMAT('2010-01-5 00:00:00','%Y-%m-%d %T')  or e =  "
             "DATE_FORMAT('2024-01-02 00:00:00','%Y-%m-%d %T') ",
             "select * from t where d = #1-5-2010# or e = #2024-1-2#"},
        // A literal with a time keeps it; midnight written out is midnight.
        Caso{"ora_tenuta", "select * from t where d = #12-31-2010 10:30:00# or e = #2024-01-02 7:05#",
             "select * from t where d =  CONVERT(DATETIME,'2010-12-31 10:30:00', 102)  or e =  "
             "CONVERT(DATETIME,'2024-01-02 07:05:00', 102) ",
             "select * from t where d =  DATE_FORMAT('2010-12-31 10:30:00','%Y-%m-%d %T')  or e =  "
             "DATE_FORMAT('2024-01-02 07:05:00','%Y-%m-%d %T') ",
             "select * from t where d = #12-31-2010 10:30:00# or e = #2024-01-02 7:05#"},
        Caso{"ora_mezzanotte_e_am_pm",
             "select * from t where d = #02-01-2024 00:00:00# or e = #3/4/2024 11:30 PM# or f = #03-04-2024 "
             "9:15:30am#",
             "select * from t where d =  CONVERT(DATETIME,'2024-02-1 00:00:00', 102)  or e =  "
             "CONVERT(DATETIME,'2024-03-4 23:30:00', 102)  or f =  CONVERT(DATETIME,'2024-03-4 09:15:30', "
             "102) ",
             "select * from t where d =  DATE_FORMAT('2024-02-1 00:00:00','%Y-%m-%d %T')  or e =  "
             "DATE_FORMAT('2024-03-4 23:30:00','%Y-%m-%d %T')  or f =  DATE_FORMAT('2024-03-4 "
             "09:15:30','%Y-%m-%d %T') ",
             "select * from t where d = #02-01-2024 00:00:00# or e = #3/4/2024 11:30 PM# or f = #03-04-2024 "
             "9:15:30am#"},
        Caso{"spazi_dentro_la_data", "select * from t where d = # 12-31-2010 #",
             "select * from t where d =  CONVERT(DATETIME,'2010-12-31 00:00:00', 102) ",
             "select * from t where d =  DATE_FORMAT('2010-12-31 00:00:00','%Y-%m-%d %T') ",
             "select * from t where d = # 12-31-2010 #"},
        // True is -1 and False 0; a comparison with True, either way round, tests for non-zero. The SET of
        // an UPDATE assigns -1. Access keeps the words: its adapter reads them the same way.
        Caso{"vero_e_falso", "select -True as v from t where Chiuso = True or True = Chiuso or x<>True",
             "select - -1 as v from t where Chiuso <> 0 or 0 <> Chiuso or x=0",
             "select - -1 as v from t where Chiuso <> 0 or 0 <> Chiuso or x=0",
             "select -True as v from t where Chiuso = True or True = Chiuso or x<>True"},
        Caso{"vero_assegnato", "update t set Chiuso = True, c = False where Chiuso <> True and x = False",
             "update t set Chiuso = -1, c = 0 where Chiuso = 0 and x = 0",
             "update t set Chiuso = -1, c = 0 where Chiuso = 0 and x = 0",
             "update t set Chiuso = True, c = False where Chiuso <> True and x = False"},
        // SQL Server writes a joined update in its own form; the assigned columns lose their table.
        Caso{"aggiornamento_con_join",
             "UPDATE a INNER JOIN b ON a.k = b.id SET a.x = -1, a.y = f(b.z, 2)  WHERE a.z = 0 and b.c='X'",
             "UPDATE a SET x = -1, y = f(b.z, 2) FROM a INNER JOIN b ON a.k = b.id WHERE a.z = 0 and b.c='X'",
             "UPDATE a INNER JOIN b ON a.k = b.id SET a.x = -1, a.y = f(b.z, 2)  WHERE a.z = 0 and b.c='X'",
             "UPDATE a INNER JOIN b ON a.k = b.id SET a.x = -1, a.y = f(b.z, 2)  WHERE a.z = 0 and b.c='X'"},
        Caso{"aggiornamento_con_join_senza_where", "update a join b on a.k=b.id set x = True",
             "update a SET x = -1 FROM a join b on a.k=b.id", "update a join b on a.k=b.id set x = -1",
             "update a join b on a.k=b.id set x = True"},
        Caso{"giorno_05_nelle_due_forme", "select * from t where a = #03/05/2011# or b = #2011-03-05#",
             "select * from t where a =  CONVERT(DATETIME,'2011-03-5 00:00:00', 102)  or b =  "
             "CONVERT(DATETIME,'2011-03-05 00:00:00', 102) ",
             "select * from t where a =  DATE_FORMAT('2011-03-5 00:00:00','%Y-%m-%d %T')  or b =  "
             "DATE_FORMAT('2011-03-05 00:00:00','%Y-%m-%d %T') ",
             "select * from t where a = #03/05/2011# or b = #2011-03-05#"},
        Caso{"data_finale_e_punto_e_virgola", "select * from t where d = #03/15/2011#;",
             "select * from t where d =  CONVERT(DATETIME,'2011-03-15 00:00:00', 102) ",
             "select * from t where d =  DATE_FORMAT('2011-03-15 00:00:00','%Y-%m-%d %T') ",
             "select * from t where d = #03/15/2011#"},
        Caso{"due_punti_e_virgola_finali", "  select 1;; ", "select 1;", "select 1;", "select 1;"},
        Caso{"punto_e_virgola_e_spazio_finali", "select 1; ", "select 1", "select 1", "select 1"},
        Caso{"condizionale_senza_spazio_davanti", "select sum(iif(a>0;1;0;)),(iif(b;2;3;)) from t",
             "select sum(iif(a>0;1;0;)),(iif(b;2;3;)) from t",
             "select sum(iif(a>0;1;0;)),(iif(b;2;3;)) from t",
             "select sum(iif(a>0;1;0;)),(iif(b;2;3;)) from t"},
        Caso{"condizionale_in_testa", "  iif(a;1;2;) ", "iif(a;1;2;)", "iif(a;1;2;)", "iif(a;1;2;)"},
        // One conditional with a blank before it sets off the whole step: SQL Server takes the first
        // separators of the whole text, the others turn every ";" into ",".
        Caso{"un_condizionale_con_spazio_basta", "select f(x;y), sum(iif(a;1;0;)) + iif(b;2;3;) from t",
             "select f(x then y), sum( Case when a else 1 then 0 end ) +  Case when b else 2;3 end  from t",
             "select f(x,y), sum( if(a,1,0)) +  if(b,2,3) from t",
             "select f(x,y), sum(iif(a,1,0)) + iif(b,2,3) from t"},
        Caso{"due_condizionali_di_seguito", "select iif(a;1;2;) as x, iif(b;3;4;) as y from t",
             "select  Case when a then 1 else 2 end  as x,  Case when b then 3 else 4 end  as y from t",
             "select  if(a,1,2) as x,  if(b,3,4) as y from t",
             "select iif(a,1,2) as x, iif(b,3,4) as y from t"},
        // SQL Server: each round takes the first separators of the whole text, so the inner conditional is
        // taken apart by the outer one and is left behind.
        Caso{"condizionali_annidati", "select iif(a>0; iif(b>0;1;2;); 3;) from t",
             "select  Case when a>0 then  iif(b>0 else 1;2 end ; 3;) from t",
             "select  if(a>0,  if(b>0,1,2), 3) from t", "select iif(a>0, iif(b>0,1,2), 3) from t"},
        Caso{"differenza_in_maiuscolo", "select DateDiff('D',x,y) from t", "select datediff(day,x,y) from t",
             "select datediff(y,x) from t", "select DateDiff('D',x,y) from t"},
        Caso{"differenza_con_argomenti_annidati", "select datediff('d',max(a),now()) from t",
             "select datediff(day,max(a),now()) from t", "select datediff(now(),max(a)) from t",
             "select datediff('d',max(a),now()) from t"},
        Caso{"differenza_dentro_differenza", "select datediff('d',datediff('d',a,b),c) from t",
             "select datediff(day,datediff(day,a,b),c) from t", "select datediff(c,datediff(b,a)) from t",
             "select datediff('d',datediff('d',a,b),c) from t"},
        Caso{"differenza_con_date", "select datediff('d',#01-01-2011#,d) from t where x = iif(a;b;c;)",
             "select datediff(day, CONVERT(DATETIME,'2011-01-1 00:00:00', 102) ,d) from t where x =  Case "
             "when a "
             "then b else c end ",
             "select datediff(d, DATE_FORMAT('2011-01-1 00:00:00','%Y-%m-%d %T') ) from t where x =  "
             "if(a,b,c)",
             "select datediff('d',#01-01-2011#,d) from t where x = iif(a,b,c)"},
        // Only two arguments closed by a bracket can change places; otherwise only the unit goes.
        Caso{"differenza_non_chiusa", "select datediff('d',a,b", "select datediff(day,a,b",
             "select datediff(a,b", "select datediff('d',a,b"},
        Caso{"differenza_con_spazi", "select datediff('d', a, b), datediff( 'd',a,b) from t",
             "select datediff(day, a, b), datediff( 'd',a,b) from t",
             "select datediff( b, a), datediff( 'd',a,b) from t",
             "select datediff('d', a, b), datediff( 'd',a,b) from t"}),
    nomeCaso);

// Quoted values are never rewritten: no date, no separator, no datediff and no SELECT inside them.
INSTANTIATE_TEST_SUITE_P(
    ValoriTraApici, Traduzione,
    ::testing::Values(
        Caso{"data_tra_apici", "select * from t where n = '#01-01-2020#'",
             "select * from t where n = '#01-01-2020#'", "select * from t where n = '#01-01-2020#'",
             "select * from t where n = '#01-01-2020#'"},
        Caso{"data_tra_apici_e_fuori", "select * from t where n = '#01-01-2020#' and d = #01-01-2020#",
             "select * from t where n = '#01-01-2020#' and d =  CONVERT(DATETIME,'2020-01-1 00:00:00', 102) ",
             "select * from t where n = '#01-01-2020#' and d =  DATE_FORMAT('2020-01-1 00:00:00','%Y-%m-%d "
             "%T') ",
             "select * from t where n = '#01-01-2020#' and d = #01-01-2020#"},
        Caso{"apice_raddoppiato", "select * from t where n = 'it''s #1# a;b' and d = #12-31-2010#",
             "select * from t where n = 'it''s #1# a;b' and d =  CONVERT(DATETIME,'2010-12-31 00:00:00', "
             "102) ",
             "select * from t where n = 'it''s #1# a;b' and d =  DATE_FORMAT('2010-12-31 00:00:00','%Y-%m-%d "
             "%T') ",
             "select * from t where n = 'it''s #1# a;b' and d = #12-31-2010#"},
        Caso{"separatori_tra_apici", "select iif(a;'x;y';'z;)';) from t",
             "select  Case when a then 'x;y' else 'z;)' end  from t", "select  if(a,'x;y','z;)') from t",
             "select iif(a,'x;y','z;)') from t"},
        Caso{"condizionale_solo_tra_apici", "select ' iif(a;b;c;)', f(x;y) from t",
             "select ' iif(a;b;c;)', f(x;y) from t", "select ' iif(a;b;c;)', f(x;y) from t",
             "select ' iif(a;b;c;)', f(x;y) from t"},
        // Names in brackets, values in double quotes and comments are sealed as well.
        Caso{"apostrofo_tra_quadre", "select [Cliente's], iif(a;1;2;) from t where d = #12-31-2010#",
             "select [Cliente's],  Case when a then 1 else 2 end  from t where d =  "
             "CONVERT(DATETIME,'2010-12-31 "
             "00:00:00', 102) ",
             "select [Cliente's],  if(a,1,2) from t where d =  DATE_FORMAT('2010-12-31 00:00:00','%Y-%m-%d "
             "%T') ",
             "select [Cliente's], iif(a,1,2) from t where d = #12-31-2010#"},
        Caso{"separatori_tra_virgolette", "select iif(a;\"x;y\";\"z;)\";) from t",
             "select  Case when a then \"x;y\" else \"z;)\" end  from t",
             "select  if(a,\"x;y\",\"z;)\") from t", "select iif(a,\"x;y\",\"z;)\") from t"},
        Caso{
            "sigillati_in_tutte_le_forme",
            "select \"#b#\", [#c# True], 'True' from t -- #d#; True\n where d = #01-01-2020# and x = True",
            "select \"#b#\", [#c# True], 'True' from t -- #d#; True\n where d =  CONVERT(DATETIME,'2020-01-1 "
            "00:00:00', 102)  and x <> 0",
            "select \"#b#\", [#c# True], 'True' from t -- #d#; True\n where d =  DATE_FORMAT('2020-01-1 "
            "00:00:00','%Y-%m-%d %T')  and x <> 0",
            "select \"#b#\", [#c# True], 'True' from t -- #d#; True\n where d = #01-01-2020# and x = True"},
        Caso{"differenza_tra_apici", "select 'datediff(''d'',a,b)' from t",
             "select 'datediff(''d'',a,b)' from t", "select 'datediff(''d'',a,b)' from t",
             "select 'datediff(''d'',a,b)' from t"},
        Caso{"parentesi_tra_apici_negli_argomenti", "select datediff('d',nz(a,'1),('),b) from t",
             "select datediff(day,nz(a,'1),('),b) from t", "select datediff(b,nz(a,'1),(')) from t",
             "select datediff('d',nz(a,'1),('),b) from t"},
        Caso{"apice_non_chiuso", "select iif(a;b;c;) 'x;y #1# z",
             "select  Case when a then b else c end  'x;y #1# z", "select  if(a,b,c) 'x;y #1# z",
             "select iif(a,b,c) 'x;y #1# z"},
        Caso{"caratteri_privati_del_testo",
             QString("select '\uE000' + \uE0000\uE001 from t where d = #12-31-2010#"),
             QString(
                 "select '\uE000' + \uE0000\uE001 from t where d =  CONVERT(DATETIME,'2010-12-31 00:00:00', "
                 "102) "),
             QString("select '\uE000' + \uE0000\uE001 from t where d =  DATE_FORMAT('2010-12-31 "
                     "00:00:00','%Y-%m-%d %T') "),
             QString("select '\uE000' + \uE0000\uE001 from t where d = #12-31-2010#")}),
    nomeCaso);

// Checks the boundary between no statement and an empty one. A null or blank text is refused, but
// " ; " is accepted and ends as an empty text, so the check for emptiness has to come before the
// final ";" is removed.
TEST(TraduciSql, TestoVuotoOSoloSpaziFallisce) {
    for (const QString& testo : {QString(), QStringLiteral("   ")}) {
        // The elements are wrapped in std::optional so that the braced list has one element type;
        // the last one is the undetermined dialect.
        for (const auto d : {std::optional(Dialect::SqlServer), std::optional(Dialect::MySql),
                             std::optional(Dialect::Access), std::optional<Dialect>()}) {
            try {
                TraduciSql(testo, d);
                // Reached just when the call returned normally. An exception of another type is
                // not caught here and makes googletest report the test as failed.
                ADD_FAILURE() << "no error for \"" << testo.toStdString() << "\"";
            } catch (const tiv::Error& e) {
                EXPECT_EQ(e.number(), tiv::err::InvalidCall);
            }
        }
    }
    // A lone ";" is a text: it tidies to nothing.
    EXPECT_EQ(TraduciSql(QStringLiteral(" ; "), Dialect::SqlServer), QString());
}

// SQL Server needs the ";)" that closes a conditional, because that pair is what becomes " end ".
// In "iif(a;b;c)" both separators are found but no ";)" follows, so the text is refused. The third
// text shows that one good conditional does not excuse a later bad one, and the fourth that a ";)"
// inside quotes does not count as the closing.
TEST(TraduciSql, CondizionaleSenzaChiusuraFallisceSuSqlServer) {
    for (const QString& testo :
         {QStringLiteral("select iif(a;b;c) from t"), QStringLiteral("select iif(a;b) from t"),
          QStringLiteral("select iif(a;b;c;) as x, iif(d;e;f) as y from t"),
          QStringLiteral("select iif(a;b;'c;)') from t")}) {
        try {
            TraduciSql(testo, Dialect::SqlServer);
            ADD_FAILURE() << "no error for \"" << testo.toStdString() << "\"";
        } catch (const tiv::Error& e) {
            EXPECT_EQ(e.number(), tiv::err::InvalidCall);
        }
    }
    // The other dialects replace what they find.
    EXPECT_EQ(TraduciSql(QStringLiteral("select iif(a;b;c) from t"), Dialect::MySql),
              QStringLiteral("select  if(a,b,c) from t"));
    // For Access the function name stays and just the separators change, so there is no closing
    // piece to look for and the same text goes through.
    EXPECT_EQ(TraduciSql(QStringLiteral("select iif(a;b;c) from t"), Dialect::Access),
              QStringLiteral("select iif(a,b,c) from t"));
}

// The search window's queries: on SQL Server every SELECT gets TOP 100 PERCENT unless it has DISTINCT or TOP.
TEST(TraduciSql, Top100PercentSoloSuSqlServer) {
    // The option is decided for each SELECT on its own, not once per statement. In the DISTINCT
    // row the outer SELECT stays as written, the first subquery gets TOP 100 PERCENT and the
    // second keeps its TOP 5. A SELECT that gets the addition is also rewritten in capitals, while
    // one that is left alone keeps its case.
    const Opzioni ricerca{.top100Percent = true};
    struct {
        QString testo;
        QString sql;
    } casi[] = {
        {Uguale, "SELECT TOP 100 PERCENT * from t where d =  CONVERT(DATETIME,'2010-12-31 00:00:00', 102) "},
        {"select distinct a from t where b in (select b from u) and c in (SELECT TOP 5 c from v)",
         "select distinct a from t where b in (SELECT TOP 100 PERCENT b from u) and c in (SELECT TOP 5 c "
         "from v)"},
        {"select iif(a;1;2;) from (Select x from t) q",
         "SELECT TOP 100 PERCENT  Case when a then 1 else 2 end  from "
         "(SELECT TOP 100 PERCENT x from t) q"},
        {"select n from t where n <> 'select x'", "SELECT TOP 100 PERCENT n from t where n <> 'select x'"},
    };
    for (const auto& c : casi) {
        EXPECT_EQ(TraduciSql(c.testo, Dialect::SqlServer, ricerca), c.sql);
        // MySQL and Access must ignore the option, so the result is compared with a call without
        // it instead of with further expected texts.
        EXPECT_EQ(TraduciSql(c.testo, Dialect::MySql, ricerca), TraduciSql(c.testo, Dialect::MySql));
        EXPECT_EQ(TraduciSql(c.testo, Dialect::Access, ricerca), TraduciSql(c.testo, Dialect::Access));
    }
    // A SELECT holding DISTINCT or TOP stays as it is, whatever blanks follow it; any other gets TOP 100
    // PERCENT whatever blanks follow it.
    struct {
        // The blank after SELECT is taken over by the replacement when it is a space: "select a"
        // gives one space before the column. Other blanks stay behind the addition, so "select\n
        // a" gives "PERCENT\n a", and "select*" gets a space it did not have. The last row checks
        // that the word inside brackets, double quotes or a comment is left alone.
        QString testo;
        QString sql;
    } spazi[] = {
        {"select  distinct a from t", "select  distinct a from t"},
        {"select\tDISTINCT a from t", "select\tDISTINCT a from t"},
        {"select\n top 5 a from t", "select\n top 5 a from t"},
        {"select\n a from t", "SELECT TOP 100 PERCENT\n a from t"},
        {"select*from t", "SELECT TOP 100 PERCENT *from t"},
        {"select [select ], \"select x\" from t -- select y",
         "SELECT TOP 100 PERCENT [select ], \"select x\" "
         "from t -- select y"},
    };
    for (const auto& c : spazi) {
        EXPECT_EQ(TraduciSql(c.testo, Dialect::SqlServer, ricerca), c.sql);
    }
    // Without the option SQL Server gets no TOP.
    EXPECT_EQ(TraduciSql(QStringLiteral("select a from t"), Dialect::SqlServer),
              QStringLiteral("select a from t"));
}

// What cannot run is refused before anything is rewritten, the same way for every dialect.
TEST(TraduciSql, TestiCheNonPossonoGirareFallisconoPerOgniDialetto) {
    // Three kinds of refusal are covered: text between two "#" that is not a possible date (month
    // 31, 30 February, or the letter b), a ";" with more text after it outside quotes and
    // brackets, and a joined UPDATE that stops right after SET or WHERE. The last kind would
    // otherwise reach the engine as a broken statement.
    struct {
        const char* testo;
        const char* descrizione; // a part of the error's description
    } casi[] = {
        {"select * from t where d = #31/12/2024#", "#31/12/2024#"},
        {"select * from t where d = #02-30-2024#", "#02-30-2024#"},
        {"select a#b#c from t", "#b#"},
        {"update t set x = 1 where d < #2024-13-01#", "#2024-13-01#"},
        {"select 1; select 2", "più di un'istruzione"},
        {"delete from t where a = 'x;y'; drop table t;", "più di un'istruzione"},
        {"UPDATE NoteIncassi INNER JOIN NoteTeste ON NoteIncassi.IdTesta = NoteTeste.id SET",
         "UPDATE incompleta"},
        {"UPDATE A INNER JOIN B ON A.k = B.k SET A.x = 1 WHERE", "UPDATE incompleta"},
    };
    for (const auto& c : casi) {
        // The undetermined dialect is included because the checks must not depend on where the
        // statement will run: even Access, whose dates pass unchanged, refuses #02-30-2024#.
        for (const auto d : {std::optional(Dialect::SqlServer), std::optional(Dialect::MySql),
                             std::optional(Dialect::Access), std::optional<Dialect>()}) {
            SCOPED_TRACE(c.testo);
            try {
                TraduciSql(QString::fromUtf8(c.testo), d);
                ADD_FAILURE() << "no error";
            } catch (const tiv::Error& e) {
                EXPECT_EQ(e.number(), tiv::err::InvalidCall);
                // The description must quote the offending literal or name the reason, so that the
                // user can find the spot in a long statement. fromUtf8 is needed because one of
                // the expected parts holds an accented letter.
                EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.descrizione)))
                    << e.description().toStdString();
            }
        }
    }
    // One final ";", or a ";" inside brackets or quotes, is no second statement.
    EXPECT_EQ(TraduciSql(QStringLiteral("select ';', [;] from t ;"), Dialect::MySql),
              QStringLiteral("select ';', [;] from t "));
}

// The conditional step of SQL Server as its rule reads, replacing in the whole text at every step: the
// reference the translator's faster form must agree with.
QString condizionaliAllaLettera(QString w) {
    // Searches with positions counted from 1, where 0 means not found. QString counts from 0 and
    // returns -1, hence the "- 1" on the way in and the "+ 1" on the way out. The search ignores
    // case, so "IIF(" is found too.
    const auto cerca = [&](qsizetype da, const QString& cosa) -> qsizetype {
        // A start of 0 is the result of an earlier search that found nothing and was handed on
        // unchanged. Throwing here is what turns a conditional without its ";)" into an error.
        if (da < 1) {
            throw tiv::Error::standard(tiv::err::InvalidCall);
        }
        return w.indexOf(cosa, da - 1, Qt::CaseInsensitive) + 1;
    };
    // Replaces the first match in the whole text, not the first one after p. This is why
    // conditionals can take each other's separators: in "f(x;y), sum(iif(a;1;0;))" the " then "
    // lands between x and y.
    const auto primo = [&](const QString& cosa, const QString& con) {
        const qsizetype i = w.indexOf(cosa, 0, Qt::CaseInsensitive);
        if (i >= 0) {
            w.replace(i, cosa.size(), con);
        }
    };
    // The first search takes any "iif(", while the one at the end of the loop wants a blank before
    // it. The translator starts this step just when some "iif(" has a blank in front; this
    // function does not check that and relies on its caller to pass such a text.
    qsizetype p = cerca(1, QStringLiteral("iif("));
    // With "select iif(a;1;2;) from t" p takes the values 8, 20, 27, 34 and then 0, and the text
    // ends as "select  Case when a then 1 else 2 end  from t". The loop ends for any text: each
    // round removes one "iif(" and no replacement adds one. A replacement can add the blank before
    // one, though: "x;iif(" becomes "x then iif(", which the next search can find.
    while (p != 0) {
        primo(QStringLiteral("iif("), QStringLiteral(" Case when "));
        // When a ";" is missing p becomes 0, and the next search from p + 1 starts again at the
        // beginning of the text instead of failing. The error then comes from the search that
        // closes the round, if ";)" is not found either.
        p = cerca(p + 1, QStringLiteral(";"));
        primo(QStringLiteral(";"), QStringLiteral(" then "));
        p = cerca(p + 1, QStringLiteral(";"));
        primo(QStringLiteral(";"), QStringLiteral(" else "));
        p = cerca(p + 1, QStringLiteral(";)"));
        primo(QStringLiteral(";)"), QStringLiteral(" end "));
        // Starts at p, not at p + 1 as the searches above do. If ";)" was not found p is 0 and
        // this call throws; with p + 1 it would search from the start of the text and the unclosed
        // conditional would pass unnoticed.
        p = cerca(p, QStringLiteral(" iif("));
    }
    return w;
}

// Compares the translator with the reference on both outcomes: the same text when the two accept,
// and a refusal from both otherwise. The pieces hold no quotes, square brackets, "#" or comment
// marks, because the reference would replace inside them while the translator leaves such parts
// alone.
TEST(TraduciSql, CondizionaliSuSqlServerComeLaRegolaAllaLettera) {
    // Random texts of the pieces the step looks for, nested and broken in every way.
    const QString pezzi[] = {"iif(", " iif(", " IIF(", ";", ";)", ")", "(", " ", "a", "b>0", "x;iif("};
    // The seed is fixed, so the sequence of texts is the same on each run and a failure can be
    // repeated. Changing the seed or the order of the pieces changes the texts and the count
    // checked at the end.
    QRandomGenerator caso(104);
    int confrontati = 0;
    for (int giro = 0; giro < 4000; ++giro) {
        // This beginning guarantees an "iif(" with a blank before it, the condition under which
        // the translator runs the conditional step at all. Without it the translator could leave a
        // text alone that the reference rewrites.
        QString testo = QStringLiteral("select iif(");
        const int n = int(caso.bounded(24));
        for (int i = 0; i < n; ++i) {
            // The cast to int selects one overload of bounded; a plain size_t can be ambiguous
            // between its unsigned versions.
            testo += pezzi[caso.bounded(int(std::size(pezzi)))];
        }
        // Ends the text with a letter, so the translator has no final blank or ";" to remove. The
        // reference does no such tidying, and the two would differ for that reason alone.
        testo += QStringLiteral(" from t");
        std::optional<QString> atteso;
        try {
            // A refusal by the reference leaves atteso empty, and that is the sign used below that
            // the translator has to refuse as well.
            atteso = condizionaliAllaLettera(testo);
        } catch (const tiv::Error&) {
        }
        try {
            const QString ottenuto = TraduciSql(testo, Dialect::SqlServer);
            ASSERT_TRUE(atteso.has_value()) << testo.toStdString() << " -> " << ottenuto.toStdString();
            ASSERT_EQ(ottenuto, *atteso) << testo.toStdString();
            ++confrontati;
        } catch (const tiv::Error& e) {
            // The reference knows nothing of statements, so it may have accepted a text the
            // translator refuses for this reason. Such a text proves nothing about the conditional
            // step and is skipped, whatever the reference did with it.
            if (e.description().contains(QStringLiteral("istruzione"))) {
                continue; // a ";" left outside every bracket: two statements
            }
            // The remaining refusals must come from the conditional step, so the reference must
            // have refused the same text.
            ASSERT_FALSE(atteso.has_value()) << testo.toStdString();
            EXPECT_EQ(e.number(), tiv::err::InvalidCall);
        }
    }
    // Keeps the test from passing without comparing anything. If a change made the translator
    // refuse nearly all the 4000 texts as two statements, the loop above would stay green and this
    // line would fail.
    EXPECT_GT(confrontati, 300); // texts translated by both, not refused as two statements
}

TEST(TraduciSql, TestiACasoNonFannoDanni) {
    // Bounded fuzz: any text is translated or refused with error 5, for every dialect.
    const char* const pezzi[] = {"select ",
                                 "iif(",
                                 " iif(",
                                 ";",
                                 ";)",
                                 ")",
                                 "(",
                                 "datediff('d',",
                                 ",",
                                 "'",
                                 "\"",
                                 "[",
                                 "]",
                                 "#",
                                 "#12-31-2010 10:30#",
                                 "True ",
                                 "-",
                                 "= ",
                                 "--",
                                 "\n",
                                 "/*",
                                 "UPDATE A INNER JOIN B ON ",
                                 "SET ",
                                 "WHERE ",
                                 "distinct ",
                                 " ",
                                 "x",
                                 "\uE000",
                                 "\uE001"};
    QRandomGenerator caso(31);
    for (int giro = 0; giro < 5000; ++giro) {
        QString testo;
        // The upper bound is exclusive, so a text has 1 to 15 pieces. It is never without pieces,
        // but it can be just blanks, which is refused with the same error number.
        const int n = int(caso.bounded(1, 16));
        for (int i = 0; i < n; ++i) {
            testo += QString::fromUtf8(pezzi[caso.bounded(int(std::size(pezzi)))]);
        }
        for (const auto d : {Dialect::SqlServer, Dialect::MySql, Dialect::Access}) {
            try {
                // The result is thrown away: what counts is that the call returns or throws
                // tiv::Error. The option is on so that the SELECT step also meets broken texts on
                // SQL Server.
                TraduciSql(testo, d, Opzioni{.top100Percent = true});
                // Works on the raw random text, not on the translated one, and is reached just
                // when the translation was accepted.
                senzaDeleteAsterisco(testo);
            } catch (const tiv::Error& e) {
                ASSERT_EQ(e.number(), tiv::err::InvalidCall) << testo.toStdString();
            }
        }
    }
}

// Guards the cost as well as the result. The literal rule searches and shifts the whole text for
// each of the 300000 separators, so its time grows with the square of the length; the translator
// has to give the same answer in about one pass.
TEST(TraduciSql, CondizionaliSuSqlServerInTempoLineare) {
    // 100000 conditionals, about 2.6 MB of text: replacing in the whole text at each step would take hours.
    QString testo = QStringLiteral("select 0");
    for (int i = 0; i < 100000; ++i) {
        // The number in the condition makes each conditional different, so the checks on the first
        // and last ones would notice separators handed to the wrong conditional.
        testo += QStringLiteral(" + iif(a>%1;1;0;)").arg(i);
    }
    testo += QStringLiteral(" from t");
    QElapsedTimer tempo;
    tempo.start();
    const QString w = TraduciSql(testo, Dialect::SqlServer);
    // Wall-clock milliseconds, so a very slow or busy machine counts too. The limit is wide for
    // one pass and far below what repeated replacing would take.
    EXPECT_LT(tempo.elapsed(), 5000);
    EXPECT_TRUE(
        w.startsWith(QStringLiteral("select 0 +  Case when a>0 then 1 else 0 end  +  Case when a>1 ")));
    EXPECT_TRUE(w.endsWith(QStringLiteral("Case when a>99999 then 1 else 0 end  from t")));
    // The text has no quoted values, so any ";" still there would be a separator that was skipped
    // in the middle, where the two checks above do not look.
    EXPECT_FALSE(w.contains(u';'));
}

// The pattern is the word, exactly one blank and the asterisk, in any case. It is replaced by
// "Delete " with its blank, so "delete * from" gets two blanks and "Delete *from" gets one. Two
// blanks before the asterisk do not match, as the last row shows. A second statement after ";" is
// handled too, since this function does not refuse such texts.
TEST(SenzaDeleteAsterisco, SoloFuoriDaValoriNomiECommenti) {
    struct {
        const char* testo;
        const char* atteso;
    } casi[] = {
        {"delete * from t where a = 1", "Delete  from t where a = 1"},
        {"DELETE * FROM t; ", "Delete  FROM t; "},
        {"update t set n = 'Delete * x' where [Cliente's] = 1 and m = \"delete *\" -- Delete *\n; Delete * "
         "from u",
         "update t set n = 'Delete * x' where [Cliente's] = 1 and m = \"delete *\" -- Delete *\n; Delete  "
         "from u"},
        {"Delete *from t", "Delete from t"},
        {"Delete  * from t", "Delete  * from t"},
    };
    for (const auto& c : casi) {
        EXPECT_EQ(senzaDeleteAsterisco(QString::fromUtf8(c.testo)), QString::fromUtf8(c.atteso)) << c.testo;
    }
}

// In "delete ** from t" the fix takes the first asterisk and leaves "Delete * from t", which looks
// like a new match. Repeating the search until nothing is found would take the second asterisk as
// well.
TEST(SenzaDeleteAsterisco, OgniDeleteAsteriscoUnaVolta) {
    // Each "Delete *" is fixed once, left to right: what the fix leaves is not read again.
    EXPECT_EQ(senzaDeleteAsterisco(QStringLiteral("delete ** from t")), QStringLiteral("Delete * from t"));
    tiv::data::SqlText t(QStringLiteral("delete * * from t"));
    // This overload changes the token list in place instead of returning a new text, and must
    // follow the same rule of a single pass.
    senzaDeleteAsterisco(t);
    EXPECT_EQ(t.toString(), QStringLiteral("Delete  * from t"));
}

// The one token list a statement carries from the caller to the engine must end as the text each step
// would give when it read the previous step's text afresh: the steps take tokens away, rewrite them and
// move them about, and what is left must read as that text does.
QString perLaLista(const QString& testo, Dialect d) {
    // One SqlText goes through all the steps by reference, in the order translation, "Delete *",
    // adapter. It is read from text just once, here, so each step sees the tokens as the previous
    // one left them.
    tiv::data::SqlText t(testo);
    TraduciSql(t, d);
    senzaDeleteAsterisco(t);
    // The adapter takes the list over by move, so t must not be used after this call. The other
    // dialects have no such last step and the list is simply written out.
    return d == Dialect::Access ? tiv::data::adaptAccessSql(std::move(t)) : t.toString();
}

// The same steps in the same order, but with a QString between them, so each step splits the text
// into tokens again. This is the expected side of the comparison: it cannot suffer from tokens
// left in a state that no text would produce.
QString perIlTesto(const QString& testo, Dialect d) {
    const QString t = senzaDeleteAsterisco(TraduciSql(testo, d));
    return d == Dialect::Access ? tiv::data::adaptAccessSql(t) : t;
}

TEST(TraduciSql, LaListaDiTokenFinisceComeIlTestoRiletto) {
    const char* const casi[] = {
        "  Delete * from t where d = #12-31-2010# and x = iif(a;1;2;);  ",
        "delete * * from t",
        "Delete t.* from t where a = True",
        "select datediff('d',a,datediff('d',b,c)) as g, iif(x;datediff('d',#01-05-2010#,d);0;) from t;",
        "update A inner join B on A.k = B.k set A.x = iif(B.y;1;0;), A.z = True where B.w <> False",
        "select top 5 [Cliente's], iif(a = True;'x;y';\"z\";) & ' ' from (select top 2 * from u) q ;",
        "  iif(a;1;2;) ",
        "select iif(a;iif(b;1;2;);3;) from t -- ; fine\n",
    };
    for (const char* c : casi) {
        for (const Dialect d : {Dialect::SqlServer, Dialect::MySql, Dialect::Access}) {
            SCOPED_TRACE(c);
            // These texts are all meant to be accepted. An exception from either route is not
            // caught here and fails the test, unlike in the random part below.
            EXPECT_EQ(perLaLista(QString::fromUtf8(c), d), perIlTesto(QString::fromUtf8(c), d));
        }
    }
    // Bounded fuzz over the pieces the steps rewrite; whole date literals only, so that no "#" can pair
    // with another once a step has taken what stood between them away.
    const char* const pezzi[] = {"select ",
                                 "delete ",
                                 "Delete *",
                                 " * ",
                                 "* ",
                                 "from t ",
                                 "update t set t.a = ",
                                 "True",
                                 "False",
                                 " = ",
                                 "<>",
                                 "datediff('d',",
                                 "iif(",
                                 " iif(",
                                 "xiif(",
                                 ";",
                                 ";)",
                                 ")",
                                 "(",
                                 ",",
                                 "'x;y'",
                                 "'d'",
                                 "\"q\"",
                                 "[n;m]",
                                 "-- c\n",
                                 "/* c */",
                                 "#12-31-2010#",
                                 "#2010-1-2 10:30#",
                                 " ",
                                 "  ",
                                 "\n",
                                 "x",
                                 "a.b",
                                 " & ",
                                 "left(",
                                 "top 5 ",
                                 " inner join u on ",
                                 " where "};
    QRandomGenerator caso(1105);
    for (int giro = 0; giro < 4000; ++giro) {
        QString testo;
        const int n = int(caso.bounded(1, 14));
        for (int i = 0; i < n; ++i) {
            testo += QString::fromUtf8(pezzi[caso.bounded(int(std::size(pezzi)))]);
        }
        for (const Dialect d : {Dialect::SqlServer, Dialect::MySql, Dialect::Access}) {
            // Declared inside the dialect loop so that it starts empty for each dialect; a value
            // left from the previous one would hide a refusal.
            std::optional<QString> atteso;
            try {
                atteso = perIlTesto(testo, d);
            } catch (const tiv::Error&) {
            }
            try {
                // Both routes must agree on refusing as well as on the text. If just this one
                // accepts, the next assertion fails; if just this one throws, the assertion in the
                // catch block does. Errors from the adapter count too, since it is part of both
                // routes for Access.
                const QString ottenuto = perLaLista(testo, d);
                ASSERT_TRUE(atteso.has_value()) << testo.toStdString();
                ASSERT_EQ(ottenuto, *atteso) << testo.toStdString();
            } catch (const tiv::Error& e) {
                ASSERT_FALSE(atteso.has_value())
                    << testo.toStdString() << " " << e.description().toStdString();
            }
        }
    }
}

// Covers the overload that takes a connection string in place of a dialect. The same conditional
// comes out in three forms, which shows which dialect was chosen without asking for it directly.
TEST(TraduciSql, DialettoDallaStringaDiConnessione) {
    const QString testo = QStringLiteral("select iif(a;1;2;) as x from t");
    EXPECT_EQ(
        TraduciSql(testo, QStringLiteral("Provider=SQLOLEDB.1;Data Source=SRV;Initial Catalog=SalaAccessi")),
        QStringLiteral("select  Case when a then 1 else 2 end  as x from t"));
    EXPECT_EQ(
        TraduciSql(testo, QStringLiteral("Driver={MySQL ODBC 8.0 Unicode Driver};Server=h;Database=sala")),
        QStringLiteral("select  if(a,1,2) as x from t"));
    // With no engine to be read from the string the text is written as for Access: iif stays and
    // its separators become commas.
    EXPECT_EQ(TraduciSql(testo, QString()), QStringLiteral("select iif(a,1,2) as x from t"));
}

// The rows are built so that a plain search of the text would often give the wrong engine: a MySQL
// driver with a database called accessi_mdb, or an Access file called MySQLsala. Provider and
// Driver decide first, and so does a data file ending in .mdb. MSDASQL names no engine, so the
// Driver beside it decides. When Driver appears twice the first one counts.
TEST(DialettoDa, ChiaviPrimaDellaRicercaNelTesto) {
    struct {
        const char* stringa;
        // Empty when neither a key nor the search of the text finds an engine. The caller can then
        // tell an unknown engine from Access, although the translation treats the two alike.
        std::optional<Dialect> atteso;
    } casi[] = {
        {"Provider=SQLOLEDB;Data Source=SRV\\SALA;Initial Catalog=SalaAccessi;User ID=sa;Password=x",
         Dialect::SqlServer},
        {"Provider=SQLNCLI11;Server=srv;Database=SalaAccessi", Dialect::SqlServer},
        {"Driver={SQL Server};Server=srv;Database=SalaAccessi", Dialect::SqlServer},
        {"DRIVER={ODBC Driver 17 for SQL Server};SERVER=srv;DATABASE=Accessi", Dialect::SqlServer},
        {"Driver={MySQL ODBC 8.0 Unicode Driver};Server=h;Database=accessi_mdb", Dialect::MySql},
        {"Provider=MSDASQL;Driver={MySQL ODBC 5.1 Driver};Database=accessi", Dialect::MySql},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/dati/MySQLsala", Dialect::Access},
        {"Driver={Microsoft Access Driver (*.mdb, *.accdb)};Dbq=/dati/MySQLsala.accdb", Dialect::Access},
        {"Dbq=c:\\ludora\\ditte\\MySQLsala.MDB;Uid=Admin", Dialect::Access},
        {"Data Source = /dati/MySQLsala.mdb ;Uid=Admin", Dialect::Access},
        {"Provider=\"SQLOLEDB\";Initial Catalog='Sala;Accessi'", Dialect::SqlServer},
        {"Driver={SQL Server};Server=srv;Driver={MySQL ODBC 5.1 Driver}", Dialect::SqlServer},
        // No key names the engine: the substring rule, the last match deciding.
        {"Server=srv;Database=SalaAccessi", Dialect::Access},
        {"Server=srv;Database=Accessi;Option=MySQL", Dialect::MySql},
        {"Provider=MSDASQL;DSN=sqloledb", Dialect::SqlServer},
        {"Server=srv;Database=x", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : casi) {
        EXPECT_EQ(dialettoDa(QString::fromUtf8(c.stringa)), c.atteso) << c.stringa;
    }
}

// Unlike dialettoDa this function has no result for "unknown": a name it does not recognise, or a
// null one, gives Access. "Sql" and "SQL" give the same dialect, so the case of the name does not
// matter there.
TEST(DialettoDaNome, NomiDelSistema) {
    EXPECT_EQ(dialettoDaNome(QStringLiteral("Sql")), Dialect::SqlServer);
    EXPECT_EQ(dialettoDaNome(QStringLiteral("SQL")), Dialect::SqlServer);
    EXPECT_EQ(dialettoDaNome(QStringLiteral("mysql")), Dialect::MySql);
    EXPECT_EQ(dialettoDaNome(QStringLiteral("Access")), Dialect::Access);
    EXPECT_EQ(dialettoDaNome(QStringLiteral("Oracle")), Dialect::Access);
    EXPECT_EQ(dialettoDaNome(QString()), Dialect::Access);
}

TEST(NullZero, NullDiventaZeroCorto) {
    // Three different nulls: a QVariant with no type, one typed as int but without a value, and
    // one holding nullptr. All have to give the same zero.
    for (const QVariant& nullo :
         {QVariant(), QVariant(QMetaType::fromType<int>()), QVariant::fromValue(nullptr)}) {
        const QVariant z = NullZero(nullo);
        // The type is checked apart from the value because comparing two QVariant objects converts
        // between number types, so an int 0 would pass as equal to a short 0.
        EXPECT_EQ(z.metaType(), QMetaType::fromType<short>());
        EXPECT_EQ(z.value<short>(), 0);
    }
    EXPECT_EQ(NullZero(QVariant(5)), QVariant(5));
    // In Qt 6 a QVariant holding a null QString is not itself null, so it must come back as a
    // string and not as a number. The type is checked here because a zero would be the likely
    // wrong answer.
    EXPECT_EQ(NullZero(QVariant(QString())).metaType(), QMetaType::fromType<QString>());
    EXPECT_EQ(NullZero(QVariant(QStringLiteral(""))), QVariant(QStringLiteral("")));
    EXPECT_EQ(NullZero(QVariant(QStringLiteral("x"))), QVariant(QStringLiteral("x")));
}

} // namespace
