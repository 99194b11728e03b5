// The rewriting of the statements sent to the head office: one row per case, its result for each of the
// three dialect names. Where the shared translator reads an edge case its own way, its result is the one
// the head office gets.

#include "extensions/sync/core/sede.h"
#include "platform/sys/error.h"

#include <gtest/gtest.h>

#include <optional>

// Feeds each text to ConvertiSql under five dialect names and compares the results with three
// expected columns, since SQL shares the Sql column and Oracle the Access one. converti folds text
// and refusal into one optional, so a row can state either outcome in the same column. The
// printers come first because GoogleTest uses them when it reports a mismatch. A QString's printer
// is found only in the namespace QString itself lives in, hence the Qt namespace macros around it.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace tiv::clientsala {
namespace {

// Nothing: the rewriting refuses the text with error 5.
using Esito = std::optional<QString>;
// Differs from an empty string: a rewriting that returned "" instead of throwing would not match
// it.
const Esito Rifiuto = std::nullopt;

// nome becomes the suffix of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
struct Caso {
    const char* nome;
    QString testo;
    Esito sql;
    Esito mysql;
    Esito access;
};

// Without this, GoogleTest would print the parameter as raw bytes.
void PrintTo(const Caso& c, std::ostream* os) {
    *os << c.nome;
}

class Conversione : public ::testing::TestWithParam<Caso> {};

// Only Error counts as a refusal; another kind of exception leaves the function and fails the
// test.
Esito converti(const QString& testo, const char* dialetto) {
    try {
        return ConvertiSql(testo, QString::fromLatin1(dialetto));
    } catch (const Error& e) {
        // A wrong number is recorded as a failure, yet the caller still gets a refusal and goes on
        // to the other dialects. ASSERT_EQ could not stand here, as it needs a function returning
        // void.
        EXPECT_EQ(e.number(), 5) << e.description().toStdString();
        return std::nullopt;
    }
}

TEST_P(Conversione, PerOgniNomeDiDialetto) {
    const Caso& c = GetParam();
    EXPECT_EQ(converti(c.testo, "Sql"), c.sql);
    EXPECT_EQ(converti(c.testo, "SQL"), c.sql) << "the name is read without regard to case";
    EXPECT_EQ(converti(c.testo, "MySql"), c.mysql);
    EXPECT_EQ(converti(c.testo, "Access"), c.access);
    EXPECT_EQ(converti(c.testo, "Oracle"), c.access) << "any other name reads as Access";
}

// Month first, with a closing semicolon: Sql and MySql turn the date into 2011-03-15 at midnight,
// while Access keeps the literal and loses only the semicolon.
const QString Marzo = QStringLiteral("select * from t where d=#03/15/2011#;");

// The rows pin down what triggers a rewriting. One trailing semicolon goes, so ";;" leaves ";". A
// date needs both # marks and must stand outside quotes. MySql's datediff subtracts its second
// argument from its first, so DateDiff('d',a,b) becomes datediff(b,a). An iif is rewritten only
// after a space: at the head of the text or after a bracket it stays as written, semicolons
// included. Sql also needs the semicolon before the closing bracket: "iif(a;1;2)" is refused
// there, while MySql gives if(a,1,2).
INSTANTIATE_TEST_SUITE_P(
    Casi, Conversione,
    ::testing::Values(
        Caso{"data_in_fondo_col_punto_e_virgola", Marzo,
             QStringLiteral("select * from t where d= CONVERT(DATETIME,'2011-03-15 00:00:00', 102) "),
             QStringLiteral("select * from t where d= DATE_FORMAT('2011-03-15 00:00:00','%Y-%m-%d %T') "),
             QStringLiteral("select * from t where d=#03/15/2011#")},
        Caso{"giorno_cinque_anno_prima", QStringLiteral("select * from t where d=#2011-03-05#"),
             QStringLiteral("select * from t where d= CONVERT(DATETIME,'2011-03-05 00:00:00', 102) "),
             QStringLiteral("select * from t where d= DATE_FORMAT('2011-03-05 00:00:00','%Y-%m-%d %T') "),
             QStringLiteral("select * from t where d=#2011-03-05#")},
        Caso{"giorno_cinque_mese_prima", QStringLiteral("select * from t where d=#03-05-2011#"),
             QStringLiteral("select * from t where d= CONVERT(DATETIME,'2011-03-5 00:00:00', 102) "),
             QStringLiteral("select * from t where d= DATE_FORMAT('2011-03-5 00:00:00','%Y-%m-%d %T') "),
             QStringLiteral("select * from t where d=#03-05-2011#")},
        Caso{"un_solo_cancelletto", QStringLiteral("select * from t where a=#1"),
             QStringLiteral("select * from t where a=#1"), QStringLiteral("select * from t where a=#1"),
             QStringLiteral("select * from t where a=#1")},
        Caso{"data_tra_apici_intatta", QStringLiteral("select * from t where n='#03/15/2011#'"),
             QStringLiteral("select * from t where n='#03/15/2011#'"),
             QStringLiteral("select * from t where n='#03/15/2011#'"),
             QStringLiteral("select * from t where n='#03/15/2011#'")},
        Caso{"punto_e_virgola_e_spazio", QStringLiteral("select * from t; "),
             QStringLiteral("select * from t"), QStringLiteral("select * from t"),
             QStringLiteral("select * from t")},
        Caso{"due_punti_e_virgola", QStringLiteral("select * from t;;"), QStringLiteral("select * from t;"),
             QStringLiteral("select * from t;"), QStringLiteral("select * from t;")},
        Caso{"differenza_di_giorni", QStringLiteral("select DateDiff('d',a,b) from t"),
             QStringLiteral("select datediff(day,a,b) from t"), QStringLiteral("select datediff(b,a) from t"),
             QStringLiteral("select DateDiff('d',a,b) from t")},
        Caso{"condizionale_con_lo_spazio", QStringLiteral("select iif(a=1;'x';'y';) from t"),
             QStringLiteral("select  Case when a=1 then 'x' else 'y' end  from t"),
             QStringLiteral("select  if(a=1,'x','y') from t"),
             QStringLiteral("select iif(a=1,'x','y') from t")},
        Caso{"due_condizionali_di_seguito",
             QStringLiteral("select iif(a;1;2;) as p, iif(b;3;4;) as q from t"),
             QStringLiteral(
                 "select  Case when a then 1 else 2 end  as p,  Case when b then 3 else 4 end  as q from t"),
             QStringLiteral("select  if(a,1,2) as p,  if(b,3,4) as q from t"),
             QStringLiteral("select iif(a,1,2) as p, iif(b,3,4) as q from t")},
        Caso{"condizionale_in_testa", QStringLiteral("iif(a;1;2;)"), QStringLiteral("iif(a;1;2;)"),
             QStringLiteral("iif(a;1;2;)"), QStringLiteral("iif(a;1;2;)")},
        Caso{"condizionale_senza_spazio", QStringLiteral("select (iif(a;1;2;)) from t"),
             QStringLiteral("select (iif(a;1;2;)) from t"), QStringLiteral("select (iif(a;1;2;)) from t"),
             QStringLiteral("select (iif(a;1;2;)) from t")},
        Caso{"condizionale_senza_chiusura", QStringLiteral("select iif(a;1;2) from t"), Rifiuto,
             QStringLiteral("select  if(a,1,2) from t"), QStringLiteral("select iif(a,1,2) from t")},
        Caso{"testo_vuoto", QStringLiteral(""), Rifiuto, Rifiuto, Rifiuto},
        Caso{"solo_spazi", QStringLiteral("   "), Rifiuto, Rifiuto, Rifiuto}),
    [](const ::testing::TestParamInfo<Caso>& info) { return std::string(info.param.nome); });

} // namespace
} // namespace tiv::clientsala
