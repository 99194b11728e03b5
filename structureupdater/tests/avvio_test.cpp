/*
 * Checks how a start is read from plain text: the command line becomes a folder and a code, a
 * connection string becomes a dialect name, and a company's row becomes its connection string. The
 * tests open no connection, so the servers and paths in them need not exist.
 */
#include "platform/data/connectionstring.h"
#include "platform/sys/error.h"
#include "structureupdater/core/avvio.h"

#include <gtest/gtest.h>

using namespace tiv::strubel;

TEST(RigaComando, PiecesAsTheRunTakesThem) {
    struct Caso {
        const char* testo;
        const char* cartella;
        const char* codice;
    };
    // Blanks around the pieces are cut, backslashes become slashes, a missing final slash is added
    // and a third piece is dropped. An empty folder therefore turns into "/", while an empty code
    // stays empty and a quote in the code passes through unchanged.
    const Caso casi[] = {
        {"/inst,0001", "/inst/", "0001"},
        {" /inst/ , 0001 ,x", "/inst/", "0001"},
        {"c:\\inst,0001", "c:/inst/", "0001"},
        {",0001", "/", "0001"},
        {"/inst,", "/inst/", ""},
        {"/inst,co'de", "/inst/", "co'de"},
    };
    for (const Caso& c : casi) {
        const auto riga = leggiRigaComando(QString::fromUtf8(c.testo));
        ASSERT_TRUE(riga) << c.testo;
        EXPECT_EQ(riga->cartella, QString::fromUtf8(c.cartella)) << c.testo;
        EXPECT_EQ(riga->codice, QString::fromUtf8(c.codice)) << c.testo;
    }
    // The comma decides: "/inst" gives no result, while "/inst," above gives one with an empty
    // code.
    EXPECT_FALSE(leggiRigaComando(QString()));
    EXPECT_FALSE(leggiRigaComando(QStringLiteral("/inst")));
}

TEST(Dialetto, TheOneReadingOfTheSystem) {
    // The provider or driver name decides, in whatever letter case it is written; a string with
    // neither, such as a bare Server=, gives an empty dialect.
    const std::pair<const char*, const char*> casi[] = {
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/x/a.mdb", "MSAccess"},
        {"Driver={Microsoft Access Driver (*.mdb)};Dbq=/x/a.mdb;Uid=Admin;Pwd=;", "MSAccess"},
        {"Provider=SQLOLEDB;Data Source=srv;Initial Catalog=d;", "MSSQL"},
        {"Provider=sqloledb;Data Source=srv;Initial Catalog=d;", "MSSQL"},
        {"Driver={sql server};Server=srv;Database=d;", "MSSQL"},
        {"Driver={SQL SERVER};Server=srv;Database=d;", "MSSQL"},
        // a database named like an Access file stays on its server
        {"Provider=SQLOLEDB;Data Source=srv;Initial Catalog=SalaAccessi;", "MSSQL"},
        {"Driver={MySQL ODBC 3.51 Driver};Server=h;Database=d;", "MySql"},
        {"Driver={mysql odbc 5.1 driver};Server=h;Database=d;", "MySql"},
        {"Server=h;Database=d;Uid=u;", ""},
        {"", ""},
    };
    for (const auto& [testo, atteso] : casi)
        EXPECT_EQ(dialetto(QString::fromUtf8(testo)), QString::fromUtf8(atteso)) << testo;
}

TEST(TestoConnessioneAzienda, ComposedAsTheCompanyOpeningComposesIt) {
    const QString jet = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=");
    RigaAzienda riga{QStringLiteral("ditta.mdb"), jet, QString(), true};
    const QString testo = testoConnessioneAzienda(riga, QStringLiteral("/inst/"));
    EXPECT_EQ(testo, tiv::data::composeConnectionString(jet, QStringLiteral("/inst/database\\"),
                                                        QStringLiteral("ditta.mdb"), QString()));
    // The folder was joined with a backslash after "database", and reading the path back gives
    // forward slashes only.
    EXPECT_EQ(tiv::data::ConnectionString(testo).filePath(), QStringLiteral("/inst/database/ditta.mdb"));

    // Without addPath the Database value is the whole path, and the installation folder passed in
    // has no effect on it.
    riga.addPath = false;
    riga.database = QStringLiteral("/altrove/ditta.mdb");
    EXPECT_EQ(tiv::data::ConnectionString(testoConnessioneAzienda(riga, QStringLiteral("/inst/"))).filePath(),
              QStringLiteral("/altrove/ditta.mdb"));

    // a server company keeps connessione2 as it is
    const RigaAzienda server{QStringLiteral("sala"),
                             QStringLiteral("Driver={MySQL ODBC 3.51 Driver};Database="),
                             QStringLiteral(";Uid=u;Pwd=p;"), false};
    // The text is the first part, the database name and the second part in a row: "...Database=" +
    // "sala" + ";Uid=u;Pwd=p;".
    EXPECT_EQ(testoConnessioneAzienda(server, QStringLiteral("/inst/")),
              QStringLiteral("Driver={MySQL ODBC 3.51 Driver};Database=sala;Uid=u;Pwd=p;"));

    // Only Database is changed in the copy, so the error can come from nothing but the Null.
    RigaAzienda senzaDatabase = riga;
    senzaDatabase.database = QVariant();
    try {
        testoConnessioneAzienda(senzaDatabase, QStringLiteral("/inst/"));
        FAIL() << "a Null Database was taken";
    } catch (const tiv::Error& e) {
        EXPECT_EQ(e.number(), ErrUsoNull);
    }
}
