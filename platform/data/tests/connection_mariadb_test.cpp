/*
 * Runs a Connection against a live MariaDB server and checks opening, transactions, error texts
 * and the recovery from a session the server has ended. Tests that need a table recreate the
 * database before they connect, so no row passes from one test to the next. The helpers work as a
 * chain: openWithTable gives an empty table t, endSession kills the connection's session from
 * outside, and scalar reads back what is left. Outside a transaction the next use gets a new
 * session without an error; inside one the statement fails and the caller has to roll back first.
 */
#include "platform/data/connection.h"
#include "platform/sys/error.h"
#include "tests/support/mariadbserver.h"

#include <QSqlQuery>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>

using tiv::Error;
using tiv::data::Connection;
using tiv::data::Dialect;

namespace {

// Asks the connection for its handle at each call instead of keeping one, so a read after a lost
// session goes through the Connection again. The text passes through prepare() first, as it does
// for a recordset.
QVariant scalar(Connection& c, const QString& sql) {
    QSqlQuery q(c.database());
    if (!q.exec(c.prepare(sql)) || !q.next())
        return QStringLiteral("<no row>");
    return q.value(0);
}

// The server gives every session its own id, so a changed id means a new session. Asking is itself
// a use of the connection, so the old id has to be read before the session is ended.
qint64 sessionId(Connection& c) {
    return scalar(c, QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
}

// Ends the connection's session from another one, as the server does on a restart or at wait_timeout.
void endSession(const tiv::test::MariaDbServer& server, Connection& c) {
    QString error;
    // The id is asked over c, then the kill goes through the server helper. A failed ASSERT leaves
    // this helper and not the calling test, which goes on but is marked as failed.
    ASSERT_TRUE(server.endSession(sessionId(c), &error)) << error.toStdString();
}

// Returns a connection to a freshly recreated database, so CREATE TABLE cannot meet an older t.
// The check is an EXPECT because the ASSERT macros need a function that returns void. The engine
// is named as InnoDB because the rollback tests need a table that takes part in transactions.
std::shared_ptr<Connection> openWithTable(const tiv::test::MariaDbServer& server) {
    QString error;
    EXPECT_TRUE(server.recreateDatabase(QStringLiteral("tiv_connection"), &error)) << error.toStdString();
    auto conn = std::make_shared<Connection>(server.connectionString(QStringLiteral("tiv_connection")));
    conn->open();
    conn->execute(QStringLiteral("CREATE TABLE t (id BIGINT AUTO_INCREMENT PRIMARY KEY, nome VARCHAR(40)) "
                                 "ENGINE=InnoDB"));
    return conn;
}

} // namespace

TEST(MariaDbConnection, ASessionEndedByTheServerIsOpenedAgainAtTheNextUseOutsideATransaction) {
    TIV_REQUIRE_MARIADB(server);
    const auto conn = openWithTable(server);

    // a statement
    qint64 before = sessionId(*conn);
    endSession(server, *conn);
    // The end of the session changes nothing that the caller can see: the connection still counts
    // as open, and no call to open() is needed before the next statement.
    EXPECT_TRUE(conn->isOpen());
    // The server receives 'L''una\' here. With backslash escapes active, \' would not close the
    // text and the statement would be a syntax error, so the count of 1 already shows that the
    // setting is back.
    EXPECT_EQ(conn->execute(QStringLiteral("INSERT INTO t (nome) VALUES ('L''una\\')")), 1);
    EXPECT_NE(sessionId(*conn), before);
    // the new session is set up as the first one was: no backslash escapes
    EXPECT_EQ(scalar(*conn, QStringLiteral("SELECT nome FROM t")).toString(), QStringLiteral("L'una\\"));

    // a read through the handle a recordset takes
    endSession(server, *conn);
    EXPECT_EQ(scalar(*conn, QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);

    // a transaction
    endSession(server, *conn);
    // The lost session has to be replaced before the transaction starts, otherwise the insert and
    // the commit would have nothing to run in. The count of 2 is the row from the first step plus
    // this one.
    conn->beginTransaction();
    conn->execute(QStringLiteral("INSERT INTO t (nome) VALUES ('due')"));
    conn->commit();
    EXPECT_EQ(scalar(*conn, QStringLiteral("SELECT count(*) FROM t")).toInt(), 2);
}

TEST(MariaDbConnection, ASessionEndedInsideATransactionFailsItAndTheNextUseWorks) {
    TIV_REQUIRE_MARIADB(server);
    const auto conn = openWithTable(server);
    conn->beginTransaction();
    conn->execute(QStringLiteral("INSERT INTO t (nome) VALUES ('persa')"));
    endSession(server, *conn);
    // A silent reopening would be wrong at this point: 'persa' went with the old session, and this
    // row would be stored without it. The statement has to fail so that the caller learns that the
    // whole transaction is lost.
    EXPECT_THROW(conn->execute(QStringLiteral("INSERT INTO t (nome) VALUES ('dopo la fine')")), Error);
    // The flag stays set after the failure, so the caller's usual path of catching the error and
    // rolling back still applies.
    EXPECT_TRUE(conn->inTransaction());
    EXPECT_NO_THROW(conn->rollback()); // the server dropped it with the session
    EXPECT_FALSE(conn->inTransaction());

    conn->beginTransaction();
    conn->execute(QStringLiteral("INSERT INTO t (nome) VALUES ('tenuta')"));
    conn->commit();
    // group_concat joins all the names, so one comparison shows that 'tenuta' is there and that
    // the two rows of the failed transaction are not. Had 'persa' survived, the text would hold
    // both names.
    EXPECT_EQ(scalar(*conn, QStringLiteral("SELECT group_concat(nome) FROM t")).toString(),
              QStringLiteral("tenuta"));
}

TEST(MariaDbConnection, OpensFromTheSystemsStringAndRollsBack) {
    TIV_REQUIRE_MARIADB(server);
    QString error;
    ASSERT_TRUE(server.recreateDatabase(QStringLiteral("tiv_connection"), &error)) << error.toStdString();

    auto conn = std::make_shared<Connection>(server.connectionString(QStringLiteral("tiv_connection")));
    // The dialect comes from the connection string, so it is known before the connection is
    // opened.
    EXPECT_EQ(conn->dialect(), Dialect::MySql);
    conn->open();
    EXPECT_EQ(conn->state(), 1);
    conn->execute(QStringLiteral("CREATE TABLE t (id BIGINT AUTO_INCREMENT PRIMARY KEY, nome VARCHAR(40)) "
                                 "ENGINE=InnoDB"));

    conn->beginTransaction();
    EXPECT_EQ(conn->execute(QStringLiteral("INSERT INTO t (nome) VALUES ('annullata')")), 1);
    conn->rollback();
    EXPECT_EQ(scalar(*conn, QStringLiteral("SELECT count(*) FROM t")).toInt(), 0);

    conn->beginTransaction();
    conn->execute(QStringLiteral("INSERT INTO t (nome) VALUES ('tenuta')"));
    conn->commit();
    EXPECT_EQ(scalar(*conn, QStringLiteral("SELECT nome FROM t")).toString(), QStringLiteral("tenuta"));

    // doubled apostrophes are the whole escaping: a backslash is a character like any other
    conn->execute(QStringLiteral("INSERT INTO t (nome) VALUES ('L''Aquila C:\\temp\\nuovo é €')"));
    // The LIKE picks this row out, since 'tenuta' is in the table too. With escapes active, \t and
    // \n would have come back as a tab and a line break.
    EXPECT_EQ(
        scalar(*conn, QStringLiteral("SELECT nome FROM t WHERE nome LIKE 'L%'")).toString().toStdString(),
        std::string("L'Aquila C:\\temp\\nuovo é €"));

    try {
        // The misspelled keyword makes the server refuse the statement; its own words must reach
        // the description under the general database error number.
        conn->execute(QStringLiteral("SELEC 1"));
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), tiv::err::Database);
        EXPECT_TRUE(e.description().contains(QStringLiteral("SQL syntax"))) << e.description().toStdString();
    }
    conn->close();
    EXPECT_EQ(conn->state(), 0);
}

TEST(MariaDbConnection, AWrongPasswordIsReportedWithoutIt) {
    TIV_REQUIRE_MARIADB(server);
    QString cs = server.connectionString(QStringLiteral("tiv_connection"));
    // Swaps the password inside the finished string, so the server, the user and the database stay
    // right and the login is the one thing that can fail.
    cs.replace(QStringLiteral("Pwd=") + server.password, QStringLiteral("Pwd=Sbagliat0Pwd"));
    Connection conn(cs);
    try {
        conn.open();
        FAIL() << "opened with a wrong password";
    } catch (const Error& e) {
        EXPECT_TRUE(e.description().contains(server.databaseName(QStringLiteral("tiv_connection"))))
            << e.description().toStdString();
        EXPECT_FALSE(e.description().contains(QStringLiteral("Sbagliat0Pwd")));
    }
    EXPECT_FALSE(conn.isOpen());
}
