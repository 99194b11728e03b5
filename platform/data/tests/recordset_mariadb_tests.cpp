/*
 * Runs the shared recordset cases against a MariaDB server: the maker obtains the server, and the
 * backend has the test database recreated and opens two connections to it for the fixture.
 */
#include "platform/data/tests/recordset_fixture.h"

#include "tests/support/mariadbserver.h"

#include <QUuid>

namespace tiv::data::test {

namespace {

class MariaDbBackend : public Backend {
public:
    explicit MariaDbBackend(const tiv::test::MariaDbServer& server) {
        QString error;
        // The database is recreated before either connection opens, because connect() names it as
        // the one to use.
        if (!server.recreateDatabase("tiv_recordset", &error))
            ADD_FAILURE() << error.toStdString();
        db = connect(server);
        other = connect(server);
    }
    Dialect dialect() const override { return Dialect::MySql; }
    QString createTable() const override {
        return "CREATE TABLE prove (id BIGINT AUTO_INCREMENT PRIMARY KEY, nome VARCHAR(30), note LONGTEXT, "
               "data DATETIME, importo DECIMAL(19,4), misura DOUBLE, quantita INT, annullato SMALLINT, "
               "grande BIGINT, linkscheda INT)";
    }

private:
    static QSqlDatabase connect(const tiv::test::MariaDbServer& server) {
        // A random name keeps db and other two separate connections: addDatabase replaces a
        // connection already registered under the same name.
        QSqlDatabase d = QSqlDatabase::addDatabase("QMARIADB", "rs-" + QUuid::createUuid().toString());
        d.setHostName(server.host);
        d.setPort(server.port);
        d.setUserName(server.user);
        d.setPassword(server.password);
        d.setDatabaseName(tiv::test::MariaDbServer::databaseName("tiv_recordset"));
        if (!d.open())
            ADD_FAILURE() << "cannot connect to the test MariaDB";
        return d;
    }
};

void makeMariaDb(std::unique_ptr<Backend>& out) {
    // The macro introduces the name server that the next line uses.
    TIV_REQUIRE_MARIADB(server);
    out = std::make_unique<MariaDbBackend>(server);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, RecordsetTest, ::testing::Values(BackendMaker{"MariaDB", makeMariaDb}),
                         backendName);

} // namespace tiv::data::test
