/*
 * Runs the schema against a live MariaDB server and checks what the server itself reports and
 * does. Each test obtains the server, builds a MariaDbDatabase on a named database, stops if that
 * left an error, and lets createDatabase lay the tables. Columns and indexes are then read back
 * from the server and handed to the shared checks, which return a list of faults; an empty list is
 * a pass. The connection lives as long as the local object, so queries on it must be declared
 * after it.
 */
#include "schema/schema.h"
#include "schema/tests/contatoricheck.h"
#include "schema/tests/giornalecheck.h"
#include "schema/tests/magazzinocheck.h"
#include "schema/tests/magmovcheck.h"
#include "schema/tests/schemachecks.h"
#include "tests/support/mariadbserver.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace tiv::schema;
namespace st = tiv::schema::test;

namespace {

// Each kind gets a database name of its own, so one kind's tables do not stand beside another's.
// The single-topic tests below use further names for the same reason.
const std::pair<DatabaseKind, const char*> allKinds[] = {{DatabaseKind::Menu, "tivschema_menu"},
                                                         {DatabaseKind::Preferences, "tivschema_pref"},
                                                         {DatabaseKind::Main, "tivschema_main"},
                                                         {DatabaseKind::Personalisation, "tivschema_pers"},
                                                         {DatabaseKind::Company, "tivschema_ditta"}};

class MariaDbDatabase {
public:
    MariaDbDatabase(const tiv::test::MariaDbServer& server, const QString& name)
        : name_(st::connectionName()) {
        QString error;
        // On failure no connection is added: db_ stays default-constructed and error_ holds the
        // reason, so callers must test error() before using db().
        if (!server.recreateDatabase(name, &error)) {
            error_ = error;
            return;
        }
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QMARIADB"), name_);
        db_.setHostName(server.host);
        db_.setPort(server.port);
        db_.setUserName(server.user);
        db_.setPassword(server.password);
        db_.setDatabaseName(tiv::test::MariaDbServer::databaseName(name));
        if (!db_.open())
            error_ = db_.lastError().text();
    }
    ~MariaDbDatabase() {
        db_.close();
        // Qt wants no QSqlDatabase copy alive when a connection is removed, so the member is
        // overwritten before removeDatabase. After a failed recreate the name was not registered,
        // and the removal does nothing.
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
    QSqlDatabase& db() { return db_; }
    const QString& error() const { return error_; }

private:
    QString name_;
    QString error_;
    QSqlDatabase db_;
};

} // namespace

TEST(SchemaMariaDb, EveryTableReadsBackWithItsDeclaredKinds) {
    TIV_REQUIRE_MARIADB(server);
    for (const auto& [kind, name] : allKinds) {
        MariaDbDatabase m(server, QString::fromLatin1(name));
        ASSERT_TRUE(m.error().isEmpty()) << m.error().toStdString();
        QString error;
        ASSERT_TRUE(createDatabase(m.db(), kind, &error)) << error.toStdString();
        for (const Table* table : tablesOf(kind)) {
            const QStringList faults =
                st::compareColumns(*table, st::readMariaDbColumns(m.db(), table->name));
            // EXPECT lets the remaining tables be compared after a fault, while a failed ASSERT
            // above ends the whole test, later kinds included.
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        }
    }
}

TEST(SchemaMariaDb, EveryTableTakesDefaultsComparesTextWithoutCaseAndCountsPast32Bits) {
    TIV_REQUIRE_MARIADB(server);
    for (const auto& [kind, name] : allKinds) {
        MariaDbDatabase m(server, QString::fromLatin1(name));
        ASSERT_TRUE(m.error().isEmpty()) << m.error().toStdString();
        ASSERT_TRUE(createDatabase(m.db(), kind));
        for (const Table* table : tablesOf(kind)) {
            const QStringList faults = st::checkBehaviour(m.db(), *table);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        }
    }
}

TEST(SchemaMariaDb, CreatingAgainKeepsRows) {
    TIV_REQUIRE_MARIADB(server);
    MariaDbDatabase m(server, QStringLiteral("tivschema_again"));
    ASSERT_TRUE(m.error().isEmpty()) << m.error().toStdString();
    ASSERT_TRUE(createDatabase(m.db(), DatabaseKind::Company));
    QSqlQuery q(m.db());
    // Only one column is given, so the row also depends on the declared defaults of the others.
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO NoteTeste (CodCausale) VALUES ('ACC')")));
    QString error;
    ASSERT_TRUE(createDatabase(m.db(), DatabaseKind::Company, &error)) << error.toStdString();
    // One count covers four things: the row outlived the second createDatabase, the table answers
    // to a lower-case name, 'acc' matches the stored 'ACC', and Chiuso was filled with 0 without
    // being named in the insert.
    ASSERT_TRUE(
        q.exec(QStringLiteral("SELECT COUNT(*) FROM noteteste WHERE codcausale = 'acc' AND Chiuso = 0")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
}

TEST(SchemaMariaDb, MeterReadingsHoldEveryColumnUnderAnySpelling) {
    TIV_REQUIRE_MARIADB(server);
    MariaDbDatabase m(server, QStringLiteral("tivschema_contatori"));
    ASSERT_TRUE(m.error().isEmpty()) << m.error().toStdString();
    ASSERT_TRUE(createDatabase(m.db(), DatabaseKind::Company));
    const QStringList faults =
        st::checkContatori(m.db(), st::readMariaDbColumns(m.db(), QStringLiteral("Contatori")),
                           st::readMariaDbColumns(m.db(), QStringLiteral("TempCaricoDati")));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST(SchemaMariaDb, WarehouseMovementsHoldTheirColumnsAndIndexes) {
    TIV_REQUIRE_MARIADB(server);
    MariaDbDatabase m(server, QStringLiteral("tivschema_magmov"));
    ASSERT_TRUE(m.error().isEmpty()) << m.error().toStdString();
    ASSERT_TRUE(createDatabase(m.db(), DatabaseKind::Company));
    const QStringList faults =
        st::checkMovimentiMagazzino(m.db(), st::readMariaDbColumns(m.db(), QStringLiteral("MagMovTeste")),
                                    st::readMariaDbColumns(m.db(), QStringLiteral("MagMovrighe")));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST(SchemaMariaDb, WarehouseTablesHoldTheArticlesAndFindAMachinesProduct) {
    TIV_REQUIRE_MARIADB(server);
    MariaDbDatabase m(server, QStringLiteral("tivschema_magazzino"));
    ASSERT_TRUE(m.error().isEmpty()) << m.error().toStdString();
    ASSERT_TRUE(createDatabase(m.db(), DatabaseKind::Company));
    // The reader goes in as a function, not as lists already read, so the same check can run on
    // either engine with that engine's own reader.
    const QStringList faults = st::checkMagazzino(m.db(), st::readMariaDbColumns);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST(SchemaMariaDb, JournalHeadersHoldEveryColumnOfTheImportAndItsLookupsAreIndexed) {
    TIV_REQUIRE_MARIADB(server);
    MariaDbDatabase m(server, QStringLiteral("tivschema_giornale"));
    ASSERT_TRUE(m.error().isEmpty()) << m.error().toStdString();
    ASSERT_TRUE(createDatabase(m.db(), DatabaseKind::Company));
    // The indexes arrive as lists of lower-case column names, one list for each index, with the
    // columns in index order.
    const QStringList faults =
        st::checkGiornale(m.db(), st::readMariaDbColumns(m.db(), QStringLiteral("NoteTeste")),
                          st::readMariaDbColumns(m.db(), QStringLiteral("AnagraficaLocaliCaratteristiche")),
                          st::readMariaDbIndexes(m.db(), QStringLiteral("NoteTeste")));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}
