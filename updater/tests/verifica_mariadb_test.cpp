// The structure update of the companies at the end of an update, on companies that live on the test MariaDB
// server: old companies brought to what schema/ declares, and a company whose database is missing reported
// and alone tried again.

#include "structureupdater/tests/aggiornamento_fixture.h"
#include "tests/support/mariadbserver.h"
#include "updater/core/installa.h"
#include "updater/program/fine.h"
#include "updater/tests/verifica_fixture.h"

namespace tiv::updara {
namespace {

class VerificaMariaDb : public Verifica {};

TEST_F(VerificaMariaDb, OldCompaniesAreUpdatedAndAFailedOneIsAloneTriedAgain) {
    TIV_REQUIRE_MARIADB(server);
    QString errore;
    for (const char* database : {"tivverifica_0001", "tivverifica_0002", "tivverifica_nuova"})
        ASSERT_TRUE(server.recreateDatabase(QLatin1String(database), &errore)) << errore.toStdString();
    QList<tools::CompanyOptions> aziende;
    for (const char* codice : {"0001", "0002"}) {
        tools::CompanyOptions c;
        c.code = QLatin1String(codice);
        c.name = QStringLiteral("Sala ") + c.code;
        c.connectionString = server.connectionString(QStringLiteral("tivverifica_") + c.code);
        aziende << c;
    }
    lay(aziende);
    data::Connection prima(aziende[0].connectionString);
    prima.open();
    strubel::test::invecchia(prima);
    data::Connection nuova(server.connectionString(QStringLiteral("tivverifica_nuova")));
    nuova.open();
    strubel::test::nuovaConColonnaPropria(nuova);
    const QString dialetto = QString::fromLatin1(strubel::MySql);
    // The second company's database is not on the server.
    {
        data::Connection seconda(aziende[1].connectionString);
        seconda.open();
        seconda.execute(QStringLiteral("DROP DATABASE `%1`")
                            .arg(tiv::test::MariaDbServer::databaseName(QStringLiteral("tivverifica_0002"))));
    }

    scriviModello(inst_, {});
    FrmAggiornamento w(QStringLiteral("4.0.4"));
    FineAggiornamento fine(w);
    fine.VerificaDatabase();
    EXPECT_EQ(righeCorse(), (QStringList{riga("0001"), "fine 0", riga("0002"), "fine 1"}));
    ASSERT_EQ(
        boxes_.texts(),
        QStringList{"Aggiornamento del database non riuscito per le aziende: 0002\rVedere log/Strubel.log."});
    EXPECT_EQ(strubel::test::catalogo(prima, dialetto), strubel::test::catalogo(nuova, dialetto));
    strubel::test::verificaRighe(prima);
    EXPECT_EQ(aziendeAggiornate(inst_), QStringList{"0001"});
    EXPECT_TRUE(modelloInAttesa(inst_));

    // The database back, as an older version left it: "Aggiorna Database" runs that company alone.
    ASSERT_TRUE(server.recreateDatabase(QStringLiteral("tivverifica_0002"), &errore)) << errore.toStdString();
    data::Connection seconda(aziende[1].connectionString);
    seconda.open();
    QSqlDatabase db = seconda.database();
    ASSERT_TRUE(schema::createDatabase(db, schema::DatabaseKind::Company, &errore)) << errore.toStdString();
    strubel::test::invecchia(seconda);
    QFile::remove(corse());
    fine.VerificaDatabase();
    EXPECT_EQ(righeCorse(), (QStringList{riga("0002"), "fine 0"}));
    EXPECT_EQ(boxes_.texts().size(), 1);
    EXPECT_EQ(strubel::test::catalogo(seconda, dialetto), strubel::test::catalogo(nuova, dialetto));
    EXPECT_FALSE(modelloInAttesa(inst_));
}

} // namespace
} // namespace tiv::updara
