/*
 * Takes the shared road of update and registration once on two MariaDB databases and once on two
 * SQLite files, and requires both passes to return the same company rows. In each pass company
 * 0001 is aged and updated, and 0002 is the new one it is compared with.
 */
#include "structureupdater/tests/aggiornamentocompleto_fixture.h"
#include "tests/support/mariadbserver.h"

using namespace tiv::strubel;
using namespace tiv::strubel::test;

namespace {

class AggiornamentoCompletoMariaDb : public Installazione {};

} // namespace

TEST_F(AggiornamentoCompletoMariaDb,
       AnOldCompanyGetsTheLockRowARegistrationCountsOnItAndTheRowsAreSQLitesOwn) {
    TIV_REQUIRE_MARIADB(server);
    QList<tiv::tools::CompanyOptions> ditte;
    for (const char* codice : {"0001", "0002"}) {
        const QString database = QStringLiteral("tivstrubel_completo_") + QLatin1String(codice);
        QString error;
        ASSERT_TRUE(server.recreateDatabase(database, &error)) << error.toStdString();
        tiv::tools::CompanyOptions c = ditta(codice);
        c.connectionString = server.connectionString(database);
        ditte << c;
    }
    lay(ditte);
    // The list keeps the order of the loop, so index 0 is company 0001 and index 1 is 0002.
    tiv::data::Connection azienda(ditte[0].connectionString);
    azienda.open();
    tiv::data::Connection nuova(ditte[1].connectionString);
    nuova.open();
    const QStringList suMariaDb = aggiornaERegistra(cartella_, azienda, nuova, QString::fromLatin1(MySql));

    // the same road on SQLite leaves the same rows
    lay({ditta("0001"), ditta("0002")});
    // The installation has been laid again with file companies; the server's rows are already held
    // in suMariaDb.
    const auto aziendaSqlite = fileSqlite(file("database/0001.mdb"));
    const auto nuovaSqlite = fileSqlite(file("database/0002.mdb"));
    EXPECT_EQ(aggiornaERegistra(cartella_, *aziendaSqlite, *nuovaSqlite, QString::fromLatin1(MSAccess)),
              suMariaDb);
}
