/*
 * Checks a Connection on SQLite files opened with the connection strings of an Access system:
 * finding and refusing files, transactions and locks, and recordsets that fetch while others
 * write. The fixture gives each test a temporary folder, a file and an open connection with an
 * empty table t. A second Connection or a plain Qt connection on the same file plays another
 * workstation. In the tests with an asynchronous open the order matters: fill the table, start the
 * open, write, and drain after that, because the fetch must still be running when the write takes
 * place.
 */
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/sys/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using tiv::Error;
using tiv::data::Connection;
using tiv::data::Dialect;
using tiv::data::MissingFile;

namespace {

// The path stands in Dbq without braces, so it must not hold a ";", which would end the value
// early.
QString accessString(const QString& file) {
    return QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=") + file +
           QStringLiteral(";Uid=Admin;Pwd=;");
}

// Passes the text through prepare(), so Access forms can be used in it. A refused statement or an
// empty result gives the text "<no row>", which stays distinct from a NULL read from the file.
QVariant scalar(Connection& c, const QString& sql) {
    QSqlQuery q(c.database());
    if (!q.exec(c.prepare(sql)) || !q.next())
        return QStringLiteral("<no row>");
    return q.value(0);
}

// GoogleTest builds a new fixture object for each test, so every test starts from its own empty
// file. Members are destroyed in reverse order: conn goes before dir, so a connection that nobody
// else holds is closed before the folder is deleted.
class SqliteConnection : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("ditta.mdb"));
        // The file does not exist yet and a plain open refuses a missing one, so creating it has
        // to be asked for.
        conn = std::make_shared<Connection>(accessString(file), MissingFile::Create);
        conn->open();
        // An INTEGER PRIMARY KEY is SQLite's row id, so ORDER BY id follows the table itself and
        // needs no sort before the first row. NOCASE on nome makes "=" ignore the case of ASCII
        // letters.
        conn->execute(
            QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, nome VARCHAR(20) COLLATE NOCASE)"));
    }
    // Rows 1..n of t, written in one statement.
    void fill(int n) {
        // The recursion starts at 1 and adds 1 while i is below n, so fill(3) writes ids 1, 2 and
        // 3. The first row does not pass the condition, so fill(0) would still write row 1. One
        // statement means one commit, which keeps 60000 rows quick.
        conn->execute(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO t (id, nome) SELECT i, 'riga ' || i FROM n")
                .arg(n));
    }
    // Opens a recordset that goes on fetching after the call returns. The value 1024 lies well
    // below the 5000 and 60000 rows the tests write, so there are rows left to fetch. The text is
    // prepared here because openAsync is handed the bare Qt handle and not the Connection.
    std::shared_ptr<tiv::data::Recordset> openAsync(const QString& sql) {
        tiv::data::RecordsetOptions options;
        options.fetchFirst = 1024;
        return tiv::data::Recordset::openAsync(conn->database(), Dialect::Access, conn->prepare(sql),
                                               QString(), conn->connectionString(), options);
    }
    // Keeps the event loop turning until the fetch reports its end. There is no time limit, so a
    // fetch that does not finish holds the test here.
    static void drain(tiv::data::Recordset& rs) {
        while (rs.fetching())
            QCoreApplication::processEvents();
    }
    QTemporaryDir dir;
    QString file;
    std::shared_ptr<Connection> conn;
};

} // namespace

TEST(SqliteConnectionOpen, AMissingFileIsAnErrorNamingItAndIsNotCreated) {
    QTemporaryDir dir;
    // The folder "parametri" is missing as well, so neither the folder nor the file may come into
    // being.
    const QString file = dir.filePath(QStringLiteral("parametri/menu.mdb"));
    Connection c(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file +
                 QStringLiteral(";User Id=admin;Password=Segret0Jet"));
    try {
        c.open();
        FAIL() << "opened a missing file";
    } catch (const Error& e) {
        EXPECT_TRUE(e.description().contains(file)) << e.description().toStdString();
        EXPECT_FALSE(e.description().contains(QStringLiteral("Segret0Jet")));
    }
    EXPECT_FALSE(c.isOpen());
    EXPECT_EQ(c.state(), 0);
    // SQLite creates a missing file when it is opened in its usual mode, so the refusal has to
    // come before SQLite gets the path.
    EXPECT_FALSE(QFile::exists(file));
}

TEST(SqliteConnectionOpen, AFileThatIsNoDatabaseIsRefusedAtOpen) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("vecchio.mdb"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 4096 bytes of 'J' carry no SQLite header. SQLite reads the header at the first access and
    // not when it opens the file, so a refusal in open() needs a real read there.
    f.write(QByteArray(4096, 'J'));
    f.close();
    Connection c(accessString(file));
    EXPECT_THROW(c.open(), Error);
    EXPECT_FALSE(c.isOpen());
}

TEST(SqliteConnectionOpen, PathComponentsAreFoundWithoutRegardToCase) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("pers")));
    {
        // The inner block destroys this connection, and with it the hold on the file, before the
        // second one looks for the same file under another spelling.
        Connection maker(accessString(dir.filePath(QStringLiteral("pers/Personalizzazioni.mdb"))),
                         MissingFile::Create);
        maker.open();
        maker.execute(QStringLiteral("CREATE TABLE x (a INTEGER)"));
    }
    // the system writes "Pers\" and backslashes
    Connection c(
        accessString(QDir::toNativeSeparators(dir.path()) + QStringLiteral("\\Pers\\personalizzazioni.MDB")));
    c.open();
    EXPECT_EQ(c.state(), 1);
    EXPECT_EQ(c.dialect(), Dialect::Access);
    // Table x exists in the file made above and nowhere else, so this insert proves that the
    // existing file was found and no empty one was created in its place.
    EXPECT_EQ(c.execute(QStringLiteral("INSERT INTO x (a) VALUES (1)")), 1);
    // A single folder "pers" is left: opening through "Pers" added no second one beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("pers")});
}

TEST_F(SqliteConnection, ExecuteReportsRowsAndRefusalsWithTheDriversText) {
    EXPECT_EQ(conn->execute(QStringLiteral("INSERT INTO t (id, nome) VALUES (1, 'uno')")), 1);
    EXPECT_EQ(conn->execute(QStringLiteral("INSERT INTO t (id, nome) VALUES (2, 'due')")), 1);
    // The count is of the rows the UPDATE touched, here both of them.
    EXPECT_EQ(conn->execute(QStringLiteral("UPDATE t SET nome = 'x'")), 2);
    try {
        conn->execute(QStringLiteral("SELECT * FROM manca"));
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), tiv::err::Database);
        EXPECT_TRUE(e.description().contains(QStringLiteral("no such table")))
            << e.description().toStdString();
    }
}

TEST_F(SqliteConnection, ARolledBackRowIsGoneACommittedOneStays) {
    conn->beginTransaction();
    EXPECT_TRUE(conn->inTransaction());
    conn->execute(QStringLiteral("INSERT INTO t (id, nome) VALUES (1, 'annullata')"));
    conn->rollback();
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_EQ(scalar(*conn, QStringLiteral("SELECT count(*) FROM t")).toInt(), 0);

    conn->beginTransaction();
    conn->execute(QStringLiteral("INSERT INTO t (id, nome) VALUES (2, 'tenuta')"));
    EXPECT_THROW(conn->beginTransaction(), Error); // one at a time
    // The refused second begin has left the first transaction as it was, so the row can still be
    // committed.
    conn->commit();
    // With the transaction finished there is nothing to commit, and that is an error and not a
    // silent success.
    EXPECT_THROW(conn->commit(), Error);

    // seen by another connection on the same file
    Connection other(accessString(file));
    other.open();
    EXPECT_EQ(scalar(other, QStringLiteral("SELECT nome FROM t")).toString(), QStringLiteral("tenuta"));
}

TEST_F(SqliteConnection, ClosingRollsBackAnOpenTransaction) {
    conn->beginTransaction();
    conn->execute(QStringLiteral("INSERT INTO t (id, nome) VALUES (1, 'persa')"));
    conn->close();
    EXPECT_EQ(conn->state(), 0);
    EXPECT_FALSE(conn->inTransaction());
    // After an explicit close() a statement does not open the connection again by itself; the
    // caller has to call open().
    EXPECT_THROW(conn->execute(QStringLiteral("SELECT 1")), Error);
    conn->open();
    EXPECT_EQ(scalar(*conn, QStringLiteral("SELECT count(*) FROM t")).toInt(), 0);
}

TEST_F(SqliteConnection, EachConnectionHasItsOwnQtConnectionRemovedWithIt) {
    // Held by pointer so that the test can destroy it at a chosen moment, while the fixture's
    // connection on the same file lives on.
    auto second = std::make_unique<Connection>(accessString(file));
    second->open();
    // The name is copied while the object exists, because it is needed after the reset to ask Qt
    // whether the connection is still registered. No QSqlDatabase is kept, since Qt wants no copy
    // left when a connection is removed.
    const QString name = second->database().connectionName();
    EXPECT_NE(name, conn->database().connectionName());
    EXPECT_TRUE(QSqlDatabase::contains(name));
    second.reset();
    EXPECT_FALSE(QSqlDatabase::contains(name));
    EXPECT_EQ(conn->execute(QStringLiteral("INSERT INTO t (id, nome) VALUES (1, 'ancora')")), 1);
}

TEST_F(SqliteConnection, TextComparesWithoutCaseAndForeignKeysAreOff) {
    conn->execute(QStringLiteral("INSERT INTO t (id, nome) VALUES (1, 'Acconto')"));
    // "=" ignores case through the NOCASE of the column, while LIKE does so in SQLite by default.
    // The two lines therefore check different rules.
    EXPECT_EQ(scalar(*conn, QStringLiteral("SELECT id FROM t WHERE nome = 'ACCONTO'")).toInt(), 1);
    EXPECT_EQ(scalar(*conn, QStringLiteral("SELECT id FROM t WHERE nome LIKE '%CONT%'")).toInt(), 1);
    // SQLite holds this setting per connection. At 0, declared foreign keys are not enforced.
    EXPECT_EQ(scalar(*conn, QStringLiteral("PRAGMA foreign_keys")).toInt(), 0);
}

TEST(SqliteConnectionString, ChangesOnlyWhileClosed) {
    QTemporaryDir dir;
    Connection c(accessString(dir.filePath(QStringLiteral("a.mdb"))), MissingFile::Create);
    c.open();
    EXPECT_THROW(c.setConnectionString(accessString(dir.filePath(QStringLiteral("b.mdb")))), Error);
    c.close();
    // Nothing is opened from here on: the dialect and prepare() follow the new string even while
    // the connection is closed.
    c.setConnectionString(QStringLiteral("Provider=SqlOleDb;Data Source=s;Initial Catalog=SalaAccessi"));
    EXPECT_EQ(c.dialect(), Dialect::SqlServer);
    // SQL Server text goes to the server as written
    EXPECT_EQ(c.prepare(QStringLiteral("select * from t where d = #12-31-2010#")),
              QStringLiteral("select * from t where d = #12-31-2010#"));
}

namespace {

// A plain Qt connection on the file that gives up at once when the file is locked, as a second workstation
// would see it; `work` runs on it.
template <typename Work> void withImpatientConnection(const QString& file, Work work) {
    // A fresh UUID keeps the name from replacing another registered connection, since
    // addDatabase() drops an older one of the same name.
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        // Qt's SQLite driver waits several seconds for a lock by default; 0 makes a locked file
        // fail at once. The option counts only if it is set before open().
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        ASSERT_TRUE(db.open());
        work(db);
        db.close();
    }
    // Must stay outside the block above: Qt complains that the connection is still in use if db
    // exists when its name is removed.
    QSqlDatabase::removeDatabase(name);
}

} // namespace

TEST_F(SqliteConnection, ATransactionHoldsTheWriteLockFromItsStartAndReadersGoOn) {
    conn->execute(QStringLiteral("INSERT INTO t (id, nome) VALUES (1, 'prima')"));
    conn->beginTransaction(); // nothing written yet
    withImpatientConnection(file, [](QSqlDatabase& db) {
        QSqlQuery q(db);
        // A plain BEGIN in SQLite takes no lock until the first write. That this fails before conn
        // has written anything shows that beginTransaction() takes the write lock straight away.
        EXPECT_FALSE(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
        EXPECT_TRUE(q.lastError().text().contains(QStringLiteral("locked")))
            << q.lastError().text().toStdString();
        // a reader still reads what was committed
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT nome FROM t")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("prima"));
    });
    conn->commit();
    withImpatientConnection(file, [](QSqlDatabase& db) {
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QStringLiteral("BEGIN IMMEDIATE"))) << q.lastError().text().toStdString();
        // Gives the lock back, as the BEGIN IMMEDIATE above has really taken it this time.
        EXPECT_TRUE(q.exec(QStringLiteral("ROLLBACK")));
    });
}

TEST_F(SqliteConnection, ASecondWriterWaitsForTheFirstInsteadOfFailing) {
    conn->beginTransaction();
    conn->execute(QStringLiteral("INSERT INTO t (id, nome) VALUES (1, 'primo')"));
    std::string fault;
    qint64 waited = 0;
    // The second connection is created, used and destroyed inside the thread, because Qt lets a
    // database connection be used only in the thread that made it. The results fault and waited
    // are read after join(), so they need no lock.
    std::thread second([&] {
        try {
            Connection other(accessString(file));
            other.open();
            QElapsedTimer clock;
            // Started after the open, so that only the wait for the lock is measured.
            clock.start();
            other.beginTransaction();
            waited = clock.elapsed();
            other.execute(QStringLiteral("INSERT INTO t (id, nome) VALUES (2, 'secondo')"));
            other.commit();
        } catch (const Error& e) {
            // An exception that left the thread function would end the whole process, so the text
            // is carried out and checked after the join.
            fault = e.description().toStdString();
        }
    });
    // Holds the lock while the other thread opens the file and begins to wait. If that start takes
    // 50 ms, the wait is about 350 ms; the limit of 300 below leaves 100 ms for it.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    conn->commit();
    second.join();
    EXPECT_EQ(fault, "");
    EXPECT_GE(waited, 300);
    EXPECT_EQ(scalar(*conn, QStringLiteral("SELECT count(*) FROM t")).toInt(), 2);
}

TEST_F(SqliteConnection, AWriteFromASecondConnectionSucceedsWhileAnAsyncOpenStillFetches) {
    // The rest depends on this mode: with a write-ahead log, readers keep their view of the file
    // while one writer commits.
    EXPECT_EQ(scalar(*conn, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    fill(60000);
    const auto rs = openAsync(QStringLiteral("SELECT * FROM t ORDER BY id"));
    // Without this check the test could pass with the fetch already over, and would then prove
    // nothing about writing beside it.
    ASSERT_TRUE(rs->fetching());

    Connection other(accessString(file));
    other.open();
    QElapsedTimer clock;
    clock.start();
    other.beginTransaction();
    EXPECT_EQ(other.execute(QStringLiteral("INSERT INTO t (id, nome) VALUES (70000, 'scritta')")), 1);
    EXPECT_NO_THROW(other.commit());
    // Row 60000 is the last in the fetch's order, so this changes a row that the fetch reaches at
    // its very end.
    EXPECT_EQ(other.execute(QStringLiteral("UPDATE t SET nome = 'cambiata' WHERE id = 60000")), 1);
    // The writer must not have waited for the reader. The limit is generous so that a slow machine
    // does not fail the test.
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(rs->fetching());

    drain(*rs);
    // the open reads the rows as they were when it began
    EXPECT_EQ(rs->RecordCount(), 60000);
    // 60000 filled rows and row 70000 make 60001. The new row is in the file although the
    // recordset did not show it.
    EXPECT_EQ(scalar(*conn, QStringLiteral("SELECT count(*) FROM t")).toInt(), 60001);
}

// One company connection serves every window of the process: a list still fetching must not keep the
// postings of the other windows from starting once another workstation has written.
TEST_F(SqliteConnection, ATransactionOnTheConnectionOfAnAsyncOpenSucceedsAfterAnotherWorkstationCommits) {
    fill(60000);
    const auto rs = openAsync(QStringLiteral("SELECT * FROM t ORDER BY id"));
    ASSERT_TRUE(rs->fetching());

    Connection other(accessString(file));
    other.open();
    // This commit makes the view that the fetch is reading out of date, which is the condition the
    // test is about.
    EXPECT_EQ(other.execute(QStringLiteral("INSERT INTO t (id, nome) VALUES (70000, 'altra postazione')")),
              1);
    ASSERT_TRUE(rs->fetching());

    std::string fault;
    try {
        // SQLite does not let a connection start writing from a read view that is older than the
        // last commit. This call therefore works only if the running fetch does not hold its old
        // view open on conn itself.
        conn->beginTransaction();
        conn->execute(QStringLiteral("INSERT INTO t (id, nome) VALUES (70001, 'registrazione')"));
        // the recordset's own write goes through its connection, inside the transaction
        rs->Fields(QStringLiteral("nome")).setValue(QStringLiteral("cambiata"));
        // The recordset still stands on its first row, id 1, so that is the row written. It joins
        // the open transaction and is stored by the commit that follows.
        rs->Update();
        conn->commit();
    } catch (const Error& e) {
        fault = e.description().toStdString();
    }
    EXPECT_EQ(fault, "");
    EXPECT_TRUE(rs->fetching());

    drain(*rs);
    EXPECT_EQ(rs->RecordCount(), 60000);
    rs->MoveLast();
    // Rows 70000 and 70001 were written after the open began, so the last row of the recordset is
    // still 60000.
    EXPECT_EQ(rs->Fields(QStringLiteral("id")).value().toInt(), 60000);
    rs->MoveFirst();
    // The edited value has survived the rest of the fetch and was not overwritten by the value
    // read at the start.
    EXPECT_EQ(rs->Fields(QStringLiteral("nome")).value().toString(), QStringLiteral("cambiata"));
    EXPECT_EQ(scalar(other, QStringLiteral("SELECT nome FROM t WHERE id = 1")).toString(),
              QStringLiteral("cambiata"));
    // The 60000 filled rows, the one from the other workstation and the one of the transaction.
    EXPECT_EQ(scalar(other, QStringLiteral("SELECT count(*) FROM t")).toInt(), 60002);
}

// An asynchronous open inside a transaction shows what the transaction has written so far.
TEST_F(SqliteConnection, AnAsyncOpenInsideATransactionSeesItsUncommittedRows) {
    fill(5000);
    conn->beginTransaction();
    // Row 4000 lies beyond the first 1024, so the change has to be visible in the part that is
    // fetched later too.
    conn->execute(QStringLiteral("UPDATE t SET nome = 'in corso' WHERE id = 4000"));
    conn->execute(QStringLiteral("INSERT INTO t (id, nome) VALUES (5001, 'nuova')"));
    // Uncommitted rows can be seen on the transaction's own connection and not from another one,
    // so this fetch has to read through conn.
    const auto rs = openAsync(QStringLiteral("SELECT * FROM t ORDER BY id"));
    // Drained before the commit, so that all the rows are read while the transaction is open.
    drain(*rs);
    conn->commit();
    EXPECT_EQ(rs->RecordCount(), 5001);
    // At the end of the rows there is no current row to read, so the check on isEOF() has to come
    // before Fields().
    rs->Find(QStringLiteral("id = 4000"));
    ASSERT_FALSE(rs->isEOF());
    EXPECT_EQ(rs->Fields(QStringLiteral("nome")).value().toString(), QStringLiteral("in corso"));
}

// Every row of an asynchronous open, also those read after it has returned, gets the Access functions.
TEST_F(SqliteConnection, AnAsyncOpenReadsTheAccessFunctionsOnEveryRow) {
    fill(5000);
    // SQLite has no datediff of its own: the function has to be registered on whichever connection
    // reads the rows, or the statement fails there. The expected 30 is the number of days from 1
    // to 31 January.
    const auto rs = openAsync(
        QStringLiteral("SELECT id, datediff('d', #01-01-2026#, #01-31-2026#) AS giorni FROM t ORDER BY id"));
    ASSERT_TRUE(rs->fetching());
    drain(*rs);
    ASSERT_EQ(rs->RecordCount(), 5000);
    rs->MoveLast();
    EXPECT_EQ(rs->Fields(QStringLiteral("id")).value().toInt(), 5000);
    EXPECT_EQ(rs->Fields(QStringLiteral("giorni")).value().toInt(), 30);
}

// Once an asynchronous open is closed or released in the middle of its fetch, nothing reads the file any
// more: a checkpoint that resets the log, which waits for every reader of the file, succeeds at once.
TEST_F(SqliteConnection, AnAsyncOpenEndedMidFetchLeavesNoReaderOnTheFile) {
    fill(60000);
    Connection other(accessString(file));
    other.open();
    // Shortens the wait to 100 ms, as a checkpoint held up by a reader otherwise waits for the
    // connection's whole timeout before it answers.
    QSqlQuery(other.database()).exec(QStringLiteral("PRAGMA busy_timeout=100"));
    // 0 when the log was reset, 1 when a reader still holds it
    const auto resetLog = [&] {
        QSqlQuery q(other.database());
        // TRUNCATE waits for the readers and then cuts the log to nothing. The first column of its
        // answer is the busy flag; -1 stands for a statement that failed, so it cannot pass for
        // either answer.
        if (!q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")) || !q.next())
            return -1;
        return q.value(0).toInt();
    };
    // The endings take the pointer by reference, so that "release" drops the test's own hold on
    // the recordset and not that of a copy.
    const std::vector<std::pair<const char*, void (*)(std::shared_ptr<tiv::data::Recordset>&)>> endings{
        {"Close", [](std::shared_ptr<tiv::data::Recordset>& rs) { rs->Close(); }},
        {"release", [](std::shared_ptr<tiv::data::Recordset>& rs) { rs.reset(); }},
    };
    int n = 0;
    for (const auto& [name, end] : endings) {
        SCOPED_TRACE(name);
        auto rs = openAsync(QStringLiteral("SELECT * FROM t ORDER BY id"));
        ASSERT_TRUE(rs->fetching());
        // Puts a change into the log that is newer than the view of the fetch, which gives the
        // checkpoint something that the reader holds back.
        other.execute(QStringLiteral("UPDATE t SET nome = 'scritta %1' WHERE id = 1").arg(++n));
        // Shows first that a running fetch does block the reset. Without it the 0 below could also
        // come from a check that notices no reader.
        EXPECT_EQ(resetLog(), 1);
        end(rs);
        // Writes again, so that the log has content when it is reset. The number n changes the
        // texts from one round to the next, from 'dopo 1' to 'dopo 2'.
        other.execute(QStringLiteral("UPDATE t SET nome = 'dopo %1' WHERE id = 2").arg(n));
        EXPECT_EQ(resetLog(), 0);
    }
}
