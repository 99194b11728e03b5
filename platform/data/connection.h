#pragma once

#include "platform/data/connectionstring.h"
#include "platform/data/dialect.h"
#include "platform/data/sqltext.h"
#include "platform/sys/error.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <memory>

struct sqlite3;

namespace tiv::data {

// What opening an Access connection does when its file is not there.
enum class MissingFile {
    Fail,   // an error: a database file is never made by accident
    Create, // an empty database is made (the installation maker lays new files this way)
};

// The error of a statement the database refused: the driver's text and its own number (Error::nativeCode).
// A refusal that comes from another session's transaction (a deadlock, a lock wait that timed out) is
// counted on the calling thread, so that the connection's transaction knows it met a conflict (see
// Connection::conflict()).
Error statementError(const QSqlError& error, const QString& source);

// One database connection from one of the system's connection strings:
//   Access (a .mdb path, the Access driver or the Jet provider) -> the SQLite file, through QSQLITE;
//   SQL Server                                                -> QODBC with FreeTDS;
//   MySQL                                                     -> QMARIADB.
// Each connection has its own Qt connection name, removed when the connection goes. Not copyable: callers
// share it through std::shared_ptr. Errors are tiv::Error; they name the database, never its password.
//
// SQLite files run in WAL mode with a busy timeout: readers (an asynchronous open still fetching included)
// never block a writer, and a writer waits for another one instead of failing at once. A transaction on
// SQLite takes the write lock at its start (BEGIN IMMEDIATE).
//
// A MariaDB server with lower_case_table_names=0 is refused at the open, with a message naming the option.
// A MariaDB session that the server has ended (a restart, wait_timeout, KILL) is opened again once, without
// a word, at the next use while no transaction is open. Inside a transaction the failing statement fails
// and the transaction is lost with the session; its rollback succeeds, and the next use opens again.
class Connection {
public:
    explicit Connection(const QString& connectionString, MissingFile missing = MissingFile::Fail);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Replaces the connection string; only while closed.
    void setConnectionString(const QString& connectionString);
    const QString& connectionString() const { return cs_.text(); }
    Dialect dialect() const { return cs_.dialect(); }
    // The database named safely, for messages.
    QString description() const { return cs_.description(); }

    void open();
    // Closes; a transaction still open is rolled back.
    void close();
    // Open, also while a MariaDB session ended by the server waits to be opened again.
    bool isOpen() const;
    // 0 closed, 1 open.
    int state() const { return isOpen() ? 1 : 0; }

    // The Qt handle, for recordsets to run their queries on; on MariaDB outside a transaction, first checked
    // and opened again when the server has ended the session.
    QSqlDatabase database();

    // The statement as this connection's database must run it: Access notation turned into SQLite's on an
    // Access connection, unchanged on the others. Rewritten afresh at every call.
    QString prepare(const QString& sql) const;
    // The same for a statement already tokenised on its way here (by the translator, say): the SQLite
    // adapter goes on with its token list.
    QString prepare(SqlText sql) const;

    // Runs prepare(sql); returns the number of rows it changed (-1 when the driver cannot tell).
    int execute(const QString& sql);
    int execute(SqlText sql);

    // On MariaDB a transaction runs with the session's autocommit off, so that after a rollback the server
    // made on its own (a deadlock, a replication conflict) no later statement commits alone; when it ends,
    // by commit or rollback, the session's autocommit is as it was. The transaction is noted at its start:
    // the commit refuses, and rolls back, when the server has meanwhile rolled it back, even without any
    // statement having told.
    void beginTransaction();
    // Runs the statement that takes a transaction's lock, as execute() does. On a node of a Galera cluster
    // it is replicated at once, as a fragment of its own, so that the rows it locks are locked on every node:
    // a transaction of another node that holds them is ended there before it has done its work, and the
    // next waits, instead of both running to their commits and one of them failing there.
    int executeLock(const QString& sql);
    void commit();
    void rollback();
    bool inTransaction() const { return inTransaction_; }
    // On MariaDB: the transaction open now, or the one that last ended, met a conflict with another
    // session: a statement of it was refused for a deadlock or a lock wait, or the server rolled it back.
    // Such a transaction can be run again from its start; only its rollback may follow. False on the other
    // engines.
    bool conflict();

private:
    void openSqlite();
    void openSqlServer();
    void openMySql();
    void useDriver(const QString& driver);
    [[noreturn]] void failOpen(const QString& reason);
    QString scrub(const QString& text) const;
    [[noreturn]] void fail(const QSqlError& error);
    void requireOpen() const;
    // Runs a statement as prepare() gave it.
    int run(const QString& prepared);
    // MariaDB outside a transaction: opens the session again when the server has ended it.
    void revive();
    void reopen();
    bool noteEnded(const QSqlError& error);
    [[nodiscard]] bool markedTransactionOpen();
    void restoreAutocommit();
    void setInTransaction(bool open);

    ConnectionString cs_;
    MissingFile missing_;
    QString name_;
    QSqlDatabase db_;
    bool inTransaction_ = false;
    bool ended_ = false;   // the server ended the MariaDB session: the next use outside a transaction reopens
    bool cluster_ = false; // a MariaDB session on a node of a Galera cluster
    bool marked_ = false;  // the open transaction is noted at its start (MariaDB)
    bool lost_ = false;    // the commit found the noted transaction rolled back by the server
    quint64 conflictsAtBegin_ = 0;
};

// Why a MariaDB server whose lower_case_table_names has this value (one that tells the cases of table names
// apart) is refused, for the connection and the installation maker alike.
QString lowerCaseTableNamesRefusal(const QString& value);

// Whether a Connection holds a transaction open on this Qt handle: a recordset's batch update joins it
// instead of beginning one of its own.
bool inConnectionTransaction(const QSqlDatabase& db);

// The SQLite handle under a Qt connection of the QSQLITE driver; null on the other drivers.
sqlite3* sqliteHandle(const QSqlDatabase& db);

struct SqliteCloser {
    void operator()(sqlite3* db) const;
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteCloser>;

// A read-only SQLite connection of its own to `file`, with the functions and settings of every SQLite
// connection of the system (the Access functions, the busy timeout). It reads a snapshot of its own, apart
// from the transactions of the connections that write. Raises tiv::Error when the file cannot be opened.
SqliteHandle openSqliteReader(const QString& file);

} // namespace tiv::data
