/*
 * Checks, against a live MariaDB server, that a company given by a connection string gets its
 * tables and its user on the server, while its Aziende row goes into the installation's local
 * SQLite main database. The single test lays an installation, reads the local row, opens the
 * server database directly, and then adds the same company a second time. Every check opens a Qt
 * connection under a fresh name in an inner block, because a connection may be removed only once
 * the QSqlDatabase and QSqlQuery objects that use it are gone.
 */
#include "platform/sys/password.h"
#include "schema/schema.h"
#include "tests/support/mariadbserver.h"
#include "tools/installation.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariant>
#include <gtest/gtest.h>

using namespace tiv::tools;
using tiv::sys::verifyPassword;

TEST(InstallationMariaDb, CompanyOnTheServerGetsItsTablesUsersAndAMySqlAziendeRow) {
    TIV_REQUIRE_MARIADB(server);
    const QString database = QStringLiteral("tivinst_ditta");
    QString error;
    ASSERT_TRUE(server.recreateDatabase(database, &error)) << error.toStdString();

    QTemporaryDir dir;
    InstallationOptions options;
    options.folder = dir.path();
    options.companies << CompanyOptions{QStringLiteral("remota"),
                                        QStringLiteral("Sala remota"),
                                        {},
                                        server.connectionString(database),
                                        {{QStringLiteral("cassiere"), QStringLiteral("Turno1")}}};
    const auto result = makeInstallation(options, &error);
    ASSERT_TRUE(result) << error.toStdString();

    // The Aziende row composes back into the connection string, without the installation folder.
    const QString mainName = QUuid::createUuid().toString();
    {
        QSqlDatabase main = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), mainName);
        main.setDatabaseName(result->folder + QLatin1String(mainDatabase));
        ASSERT_TRUE(main.open());
        QSqlQuery q(QStringLiteral("select * from Aziende where codiceazienda='remota'"), main);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(QStringLiteral("addpath")).toInt(), 0);
        EXPECT_EQ(q.value(QStringLiteral("Database")).toString(), server.databaseName(database));
        // The three columns are joined with nothing between them, and with addpath at 0 no folder
        // goes into the middle. A separator lost or doubled at either seam therefore shows up as a
        // difference from the original string.
        EXPECT_EQ(q.value(QStringLiteral("connessione")).toString() +
                      q.value(QStringLiteral("Database")).toString() +
                      q.value(QStringLiteral("connessione2")).toString(),
                  server.connectionString(database));
        EXPECT_TRUE(q.value(QStringLiteral("connessione")).toString().contains(QLatin1String("MySQL")));
    }
    QSqlDatabase::removeDatabase(mainName);

    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMARIADB"), name);
        db.setHostName(server.host);
        db.setPort(server.port);
        db.setUserName(server.user);
        db.setPassword(server.password);
        db.setDatabaseName(server.databaseName(database));
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        QStringList present;
        // Names are compared in lower case because a MariaDB server may, depending on its settings
        // and platform, store table names in lower case.
        for (const QString& t : db.tables())
            present << t.toLower();
        for (const auto* table : tiv::schema::tablesOf(tiv::schema::DatabaseKind::Company))
            EXPECT_TRUE(present.contains(table->name.toLower())) << table->name.toStdString();
        QSqlQuery q(
            QStringLiteral("select txtPassword, Amministratore from operatori where codiceutente='CASSIERE'"),
            db);
        ASSERT_TRUE(q.next());
        // The password was given as Turno1 and is checked as turno1, so the stored hash has to
        // verify without regard to case.
        EXPECT_TRUE(verifyPassword(QStringLiteral("turno1"), q.value(0).toString()));
        EXPECT_NE(q.value(1).toInt(), 0);
    }
    QSqlDatabase::removeDatabase(name);

    // Adding it again to the same installation keeps the one row and the one user.
    ASSERT_TRUE(addCompany(dir.path(), options.companies.first(), &error)) << error.toStdString();
    const QString again = QUuid::createUuid().toString();
    {
        QSqlDatabase main = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), again);
        main.setDatabaseName(result->folder + QLatin1String(mainDatabase));
        ASSERT_TRUE(main.open());
        QSqlQuery q(QStringLiteral("select count(*) from Aziende"), main);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 1);
    }
    QSqlDatabase::removeDatabase(again);
}
