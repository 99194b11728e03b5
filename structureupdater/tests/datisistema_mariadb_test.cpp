/*
 * Runs the copy against companies on a MariaDB server, first through the shared cases and then
 * through the whole program, on an installation whose model is a local file and whose company 0001
 * is on the server. prepara has to come first, because the other helpers connect with the server
 * it stores. The tests then empty the lock table, run the program and read the table back through
 * a new connection.
 */
#include "structureupdater/core/datisistema.h"
#include "structureupdater/tests/datisistema_fixture.h"
#include "structureupdater/tests/strubel_fixture.h"
#include "tests/support/mariadbserver.h"

#include <QRegularExpression>

using namespace tiv::strubel;
using namespace tiv::strubel::test;
using tiv::tools::CompanyOptions;

namespace {

class RigheSistemaMariaDb : public Installazione {
public:
    // An installation whose company 0001 lives on the server, in a database of its own.
    bool prepara(const tiv::test::MariaDbServer& server) {
        // Kept for azienda, which builds its connection from it on every call.
        server_ = server;
        QString error;
        // Starts from a new database, so nothing an earlier test left there can pass for the
        // program's work.
        if (!server.recreateDatabase(Database, &error)) {
            ADD_FAILURE() << error.toStdString();
            return false;
        }
        CompanyOptions c;
        c.code = QStringLiteral("0001");
        c.name = QStringLiteral("Sala remota");
        c.connectionString = server.connectionString(Database);
        lay({c});
        // A failed ASSERT inside lay ends lay alone, so its outcome has to be asked for here.
        return !HasFatalFailure();
    }
    std::unique_ptr<tiv::data::Connection> azienda() const {
        auto cn = std::make_unique<tiv::data::Connection>(server_.connectionString(Database));
        cn->open();
        return cn;
    }
    // The company as the structure step leaves one that lacked the lock table: the table there, without rows.
    void soloTabellaBlocco() const {
        const tiv::schema::Table* tabella =
            tiv::schema::findTable(tiv::schema::DatabaseKind::Company, QStringLiteral("BloccoRegistrazioni"));
        const auto cn = azienda();
        // Making the table anew also restarts its counter, so the row laid next is expected to get
        // id 1.
        cn->execute(QStringLiteral("DROP TABLE BloccoRegistrazioni"));
        cn->execute(tiv::schema::ddl(*tabella, tiv::data::Dialect::MySql).front());
    }
    QStringList blocco() const {
        const auto cn = azienda();
        return righeTabella(*cn, QStringLiteral("BloccoRegistrazioni"), QStringLiteral("id"));
    }

    const QString Database = QStringLiteral("tivstrubel_righe");
    tiv::test::MariaDbServer server_;
};

} // namespace

TEST(DatiSistemaMariaDb, TheCasesOfTheCopy) {
    TIV_REQUIRE_MARIADB(server);
    const QString database = QStringLiteral("tivstrubel_casi");
    verificaCasiSistema([&] {
        QString error;
        // EXPECT is used because ASSERT returns without a value and cannot stand in a lambda that
        // returns a connection.
        EXPECT_TRUE(server.recreateDatabase(database, &error)) << error.toStdString();
        auto cn = std::make_unique<tiv::data::Connection>(server.connectionString(database));
        cn->open();
        return cn;
    });
}

TEST_F(RigheSistemaMariaDb, ACompanyThatLacksTheLockRowGetsItOnceAndTwoRunsAtOnceLayOneRow) {
    TIV_REQUIRE_MARIADB(server);
    ASSERT_TRUE(prepara(server));
    soloTabellaBlocco();
    // Both runs find the table empty or nearly so, yet both must end with 0 and only one row may
    // remain.
    EXPECT_EQ(eseguiInsieme({cartella_ + QStringLiteral(",0001"), cartella_ + QStringLiteral(",0001")}),
              (QList<int>{0, 0}));
    EXPECT_EQ(blocco(), QStringList{"1|0"});

    // A count other than 0 tells a row that was kept from one laid again, which would read "1|0".
    azienda()->execute(QStringLiteral("UPDATE BloccoRegistrazioni SET Registrazioni = 5"));
    EXPECT_EQ(esegui(cartella_ + QStringLiteral(",0001")), 0);
    EXPECT_EQ(blocco(), QStringList{"1|5"});
}

TEST_F(RigheSistemaMariaDb, AFailedTableIsLoggedWithoutThePasswordOfTheCompany) {
    TIV_REQUIRE_MARIADB(server);
    ASSERT_TRUE(prepara(server));
    // Without a password the last check on the log would prove nothing.
    ASSERT_FALSE(server.password.isEmpty());
    soloTabellaBlocco();
    // a key column that neither table has: the lookup of the first model row fails
    sql(file(DatabaseModello),
        QStringLiteral("INSERT INTO DatiSistema (nometabella, nomechiave, tipo, aggiorna) "
                       "VALUES ('BloccoRegistrazioni', 'Manca', 'N', 'S')"));

    EXPECT_EQ(esegui(cartella_ + QStringLiteral(",0001")), 2);
    const QString log = registro(cartella_);
    EXPECT_TRUE(log.contains(QLatin1String(" 0001 Righe di sistema di BloccoRegistrazioni non copiate: ")))
        << log.toStdString();
    EXPECT_TRUE(log.trimmed().endsWith(QLatin1String("Fine: esito 2"))) << log.toStdString();
    EXPECT_FALSE(log.contains(server.password));
    // The model's own entry for this table, keyed on id, still brought its row although the added
    // entry failed.
    EXPECT_EQ(blocco(), QStringList{"1|0"});
}
