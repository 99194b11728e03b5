/*
 * Reads the catalogue of a company on a MariaDB server, first by calling the extraction directly
 * and then through a whole run from the command line. In both cases the work tables are in an
 * SQLite file, so the helpers that read them are the same as for a local company. The first test
 * looks closely at what is particular to a server's rows; the second looks at the exit code, the
 * log and the files the run leaves behind.
 */
#include "platform/data/connection.h"
#include "schema/schema.h"
#include "structureupdater/core/catalogo.h"
#include "structureupdater/core/esecuzione.h"
#include "structureupdater/core/tabellelavoro.h"
#include "structureupdater/tests/catalogo_fixture.h"
#include "structureupdater/tests/strubel_fixture.h"
#include "tests/support/mariadbserver.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tiv::strubel;
using tiv::strubel::test::nome;
using tiv::strubel::test::righe;

TEST(CatalogoMariaDb, EveryCompanyTableOfTheSchemaComesBackAsDeclared) {
    TIV_REQUIRE_MARIADB(server);
    const QString database = QStringLiteral("tivstrubel_catalogo");
    QString error;
    ASSERT_TRUE(server.recreateDatabase(database, &error)) << error.toStdString();
    tiv::data::Connection azienda(server.connectionString(database));
    azienda.open();
    // A copy of a QSqlDatabase refers to the same connection, so the schema is created in the very
    // database that is read below.
    QSqlDatabase db = azienda.database();
    ASSERT_TRUE(tiv::schema::createDatabase(db, tiv::schema::DatabaseKind::Company, &error))
        << error.toStdString();
    // a view is no table of the catalogue
    azienda.execute(QStringLiteral("CREATE VIEW vista AS SELECT 1 AS x"));

    QTemporaryDir dir;
    tiv::data::Connection modello(testoAccess(dir.filePath(QStringLiteral("Ludora.mdb"))),
                                  tiv::data::MissingFile::Create);
    modello.open();
    // The order matters: the work tables are made, then verified, and only then filled by the
    // extraction.
    CreaTabelleLavoro(modello);
    verificaTabelleLavoro(modello);
    EstraiCatalogo(modello, azienda, QStringLiteral("Dest"), QStringLiteral("MySql"));
    tiv::strubel::test::verificaGiroCompleto(modello, QStringLiteral("Dest"));

    EXPECT_TRUE(
        righe(modello, QStringLiteral("ExtractCatalogDest"), QStringLiteral("WHERE nometabella = 'vista'"))
            .isEmpty());
    // the counter is a 64-bit counter; the index rows carry the table's name in lower case and the cut name
    const QList<QVariantMap> id =
        righe(modello, QStringLiteral("ExtractCatalogDest"),
              QStringLiteral("WHERE nometabella = 'NoteCambiamonete' AND nomecampo = 'id'"));
    ASSERT_EQ(id.size(), 1);
    // 20 is the ADO type of a 64-bit integer and 8 its size in bytes; the same counter on SQLite
    // is read as type 3 with size 4.
    EXPECT_EQ(id[0][QStringLiteral("tipo")].toInt(), 20);
    EXPECT_EQ(id[0][QStringLiteral("dimensione")].toInt(), 8);
    EXPECT_NE(id[0][QStringLiteral("contatore")].toInt(), 0);
    QStringList macchina;
    for (const QVariantMap& r :
         righe(modello, QStringLiteral("ExtractCatalogDestIndici"),
               QStringLiteral("WHERE nometabella = 'notecambiamonete' AND nomeindice = 'macchina'")))
        macchina << nome(r[QStringLiteral("nometabella")]) + u' ' + nome(r[QStringLiteral("nomecampo")]);
    // The index has one row for each of its six columns. The rows come in the order they were
    // written, so the first one names the leading column.
    ASSERT_EQ(macchina.size(), 6);
    EXPECT_EQ(macchina.front(), QStringLiteral("notecambiamonete LinkCambiamonete"));
    // no key rows from a server's catalogue
    EXPECT_TRUE(righe(modello, QStringLiteral("ExtractCatalogDestChiave")).isEmpty());
}

namespace {
class StrubelMariaDb : public tiv::strubel::test::Installazione {};
} // namespace

TEST_F(StrubelMariaDb, ARunFromTheCommandLineReadsTheCompanyOnTheServer) {
    TIV_REQUIRE_MARIADB(server);
    const QString database = QStringLiteral("tivstrubel_ditta");
    QString error;
    ASSERT_TRUE(server.recreateDatabase(database, &error)) << error.toStdString();
    tiv::tools::CompanyOptions ditta;
    ditta.code = QStringLiteral("0001");
    ditta.name = QStringLiteral("Sala remota");
    ditta.connectionString = server.connectionString(database);
    lay({ditta});
    // Taken before the run, so that the comparison below can show that the model file itself was
    // left as it was.
    const tiv::strubel::test::Impronta modello = tiv::strubel::test::impronta(file(DatabaseModello));

    EXPECT_EQ(tiv::strubel::test::esegui(cartella_ + QStringLiteral(",0001")), 0);
    const QString log = tiv::strubel::test::registro(cartella_);
    EXPECT_TRUE(log.contains(QLatin1String(" 0001 Avvio"))) << log.toStdString();
    // The log is trimmed because a final line break would hide the ending; the last line must be
    // the end of the run with result 0.
    EXPECT_TRUE(log.trimmed().endsWith(QLatin1String(" 0001 Fine: esito 0"))) << log.toStdString();
    EXPECT_EQ(tiv::strubel::test::impronta(file(DatabaseModello)), modello);

    // The run's work tables are looked for in the copy, since the model was found unchanged; the
    // copy is opened only after the run has ended.
    tiv::data::Connection copia(testoAccess(file(CopiaModello)));
    copia.open();
    tiv::strubel::test::verificaNoteCambiamonete(copia, "Base", false);
    tiv::strubel::test::verificaNoteCambiamonete(copia, "Dest", true);
    // The same full comparison as in the direct test, this time on rows written by the program
    // itself.
    tiv::strubel::test::verificaGiroCompleto(copia, QStringLiteral("Dest"));
}
