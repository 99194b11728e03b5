// Connections to MariaDB servers as a hall may already run them: MariaDB's own settings (no sql_mode, latin1)
// with lower_case_table_names=1, and a server whose table names tell the cases apart.

#include "platform/data/connection.h"
#include "platform/sys/error.h"
#include "tests/support/mariadbdefaults.h"

#include <QSqlQuery>
#include <QVariant>
#include <gtest/gtest.h>

using tiv::Error;
using tiv::data::Connection;

namespace {

// Runs the text exactly as given on the connection's Qt handle and returns the first column of the
// first row. A refused statement and an empty result both give the text "<no row>", so a string
// comparison prints it when it fails.
QVariant scalar(Connection& c, const QString& sql) {
    QSqlQuery q(c.database());
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<no row>");
    return q.value(0);
}

} // namespace

TEST(MariaDbDefaults, AServerWhoseTableNamesTellTheCasesApartIsRefusedAtTheOpen) {
    const auto server = tiv::test::findDefaultsServer(false);
    ASSERT_TRUE(server) << "the server with lower_case_table_names=0 is not running";
    QString error;
    ASSERT_TRUE(server->recreateDatabase(QStringLiteral("tiv_maiuscole"), &error)) << error.toStdString();
    Connection conn(server->connectionString(QStringLiteral("tiv_maiuscole")));
    try {
        conn.open();
        FAIL() << "opened";
    } catch (const Error& e) {
        // The message has to name both values, the one the server runs with and the one that is
        // needed, so that whoever installs it knows what to change.
        EXPECT_TRUE(e.description().contains(QStringLiteral("lower_case_table_names=0")))
            << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QStringLiteral("lower_case_table_names=1")))
            << e.description().toStdString();
        EXPECT_FALSE(e.description().contains(server->password));
    }
    EXPECT_FALSE(conn.isOpen());
}

TEST(MariaDbDefaults, ASessionEndedByTheServerComesBackWithItsSettings) {
    const auto server = tiv::test::findDefaultsServer(true);
    ASSERT_TRUE(server) << "the server with MariaDB's defaults is not running";
    QString error;
    ASSERT_TRUE(server->recreateDatabase(QStringLiteral("tiv_predefinito"), &error)) << error.toStdString();
    Connection conn(server->connectionString(QStringLiteral("tiv_predefinito")));
    conn.open();
    conn.execute(QStringLiteral("CREATE TABLE t (id BIGINT AUTO_INCREMENT PRIMARY KEY, nome VARCHAR(60)) "
                                "ENGINE=InnoDB"));
    const QString testo = QStringLiteral("L'Aquila C:\\nuovo\\ é €");
    // The second round ends a session that was itself a reopened one, so the settings have to be
    // applied at every reopening.
    for (int giro = 0; giro < 2; ++giro) {
        SCOPED_TRACE(giro == 0 ? "first session ended" : "second session ended");
        const qint64 sessione = scalar(conn, QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
        ASSERT_TRUE(server->endSession(sessione, &error)) << error.toStdString();
        // This is the first use after the session has ended, so it is the statement that has to
        // bring the connection back. It also empties t, which leaves one row for the SELECT below
        // in either round.
        conn.execute(QStringLiteral("DELETE FROM t"));
        // A different id shows that the checks below run on a new session and not on the one with
        // the settings of the open.
        ASSERT_NE(scalar(conn, QStringLiteral("SELECT CONNECTION_ID()")).toLongLong(), sessione);
        EXPECT_EQ(conn.execute(QStringLiteral("INSERT INTO t (nome) VALUES ('L''Aquila C:\\nuovo\\ é €')")),
                  1);
        EXPECT_EQ(scalar(conn, QStringLiteral("SELECT nome FROM t")).toString().toStdString(),
                  testo.toStdString());
    }
}
