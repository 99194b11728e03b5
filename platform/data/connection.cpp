#include "platform/data/connection.h"

#include "platform/data/accessadapter.h"
#include "platform/sys/error.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <atomic>
#include <sqlite3.h>

namespace tiv::data {

namespace {

// The platform's own numbers for a call that needs the connection in the other state.
constexpr int ObjectClosed = err::ObjectClosed; // operation not allowed when the object is closed
constexpr int ObjectOpen = err::ObjectOpen;     // operation not allowed when the object is open

const QString Source = QStringLiteral("Connection");

QString uniqueName() {
    static std::atomic<quint64> counter{0};
    return QStringLiteral("tivdata-connection-%1").arg(++counter);
}

// The path of an existing file whose components match `path` without regard to case, as the system's
// paths were written for a file system that ignores it ("Pers\Personalizzazioni.mdb" in the folder
// "pers"). The path itself when it exists or no such file is found.
QString existingPathIgnoringCase(const QString& path) {
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QStringList parts = absolute.split(u'/', Qt::SkipEmptyParts);
    QString found = QStringLiteral("/");
    for (const QString& part : parts) {
        const QString exact = QDir(found).filePath(part);
        if (QFileInfo::exists(exact)) {
            found = exact;
            continue;
        }
        const QStringList entries =
            QDir(found).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        auto it = std::find_if(entries.begin(), entries.end(),
                               [&](const QString& e) { return e.compare(part, Qt::CaseInsensitive) == 0; });
        if (it == entries.end())
            return path;
        found = QDir(found).filePath(*it);
    }
    return found;
}

QString driverText(const QSqlError& e) {
    const QString db = e.databaseText().trimmed();
    return db.isEmpty() ? e.text().trimmed() : db;
}

// How long a writer waits for another workstation's registration before it gives up.
constexpr int BusyTimeoutMs = 30000;

// The client's numbers for a session the server has ended: gone away, lost during a query, killed, ended
// for inactivity, lost at a stage of the exchange.
bool sessionEnded(const QSqlError& e) {
    static const QStringList codes{QStringLiteral("2006"), QStringLiteral("2013"), QStringLiteral("1927"),
                                   QStringLiteral("4031"), QStringLiteral("2055")};
    return e.type() != QSqlError::NoError && codes.contains(e.nativeErrorCode());
}

// The savepoint set at the start of a transaction: any rollback of the whole transaction, told or not, takes
// it away, and a transaction begun afterwards has none.
const QString MarkSavepoint = QStringLiteral("tiv_transazione");

// Refusals that another session's transaction caused, counted per thread: a connection is used on one
// thread only, and its transaction compares the count at its end with the count at its start.
thread_local quint64 conflictsSeen = 0;

// The server's numbers for a statement refused because of another transaction: a deadlock (the server
// rolled the whole transaction back; a replication conflict of a cluster says the same) and a lock wait
// that timed out.
bool conflictError(const QSqlError& e) {
    return e.type() != QSqlError::NoError &&
           (e.nativeErrorCode() == QLatin1String("1213") || e.nativeErrorCode() == QLatin1String("1205"));
}

// What every SQLite connection of the system gets once open: the busy timeout, the functions the Access
// statements call, and foreign keys off, as on the Access files. SQLite's result code.
int setUpSqlite(sqlite3* handle) {
    int rc = sqlite3_busy_timeout(handle, BusyTimeoutMs);
    if (rc == SQLITE_OK)
        rc = registerAccessFunctions(handle);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(handle, "PRAGMA foreign_keys=OFF", nullptr, nullptr, nullptr);
    return rc;
}

} // namespace

QString lowerCaseTableNamesRefusal(const QString& value) {
    return QStringLiteral("il server MariaDB distingue maiuscole e minuscole nei nomi delle tabelle "
                          "(lower_case_table_names=%1); Tivorex richiede lower_case_table_names=1 nella "
                          "configurazione del server.")
        .arg(value);
}

Error statementError(const QSqlError& error, const QString& source) {
    if (conflictError(error))
        ++conflictsSeen;
    return Error(err::Database, driverText(error), source, error.nativeErrorCode());
}

namespace {
const char* const TransactionProperty = "tivConnectionTransaction";
}

bool inConnectionTransaction(const QSqlDatabase& db) {
    return db.isValid() && db.driver()->property(TransactionProperty).toBool();
}

void Connection::setInTransaction(bool open) {
    inTransaction_ = open;
    if (db_.isValid())
        db_.driver()->setProperty(TransactionProperty, open);
}

sqlite3* sqliteHandle(const QSqlDatabase& db) {
    const QVariant v = db.isValid() ? db.driver()->handle() : QVariant();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(v.constData());
    return nullptr;
}

void SqliteCloser::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

SqliteHandle openSqliteReader(const QString& file) {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(file.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    SqliteHandle reader(raw); // closed on every way out, also when the open failed
    if (opened != SQLITE_OK || setUpSqlite(reader.get()) != SQLITE_OK)
        throw Error(err::Database,
                    QStringLiteral("Impossibile leggere il database %1: %2")
                        .arg(file, QString::fromUtf8(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(opened))),
                    Source);
    return reader;
}

Connection::Connection(const QString& connectionString, MissingFile missing)
    : cs_(connectionString)
    , missing_(missing)
    , name_(uniqueName()) {}

Connection::~Connection() {
    if (db_.isValid()) {
        if (inTransaction_)
            db_.rollback();
        db_.close();
    }
    db_ = QSqlDatabase();
    if (QSqlDatabase::contains(name_))
        QSqlDatabase::removeDatabase(name_);
}

void Connection::setConnectionString(const QString& connectionString) {
    if (isOpen())
        throw Error(ObjectOpen, QStringLiteral("Operazione non consentita se l'oggetto è aperto."), Source);
    cs_ = ConnectionString(connectionString);
}

bool Connection::isOpen() const {
    return ended_ || (db_.isValid() && db_.isOpen());
}

void Connection::requireOpen() const {
    if (!isOpen())
        throw Error(ObjectClosed, QStringLiteral("Operazione non consentita se l'oggetto è chiuso."), Source);
}

void Connection::open() {
    if (isOpen())
        throw Error(ObjectOpen, QStringLiteral("Operazione non consentita se l'oggetto è aperto."), Source);
    setInTransaction(false);
    ended_ = false;
    switch (cs_.dialect()) {
    case Dialect::Access:
        openSqlite();
        break;
    case Dialect::SqlServer:
        openSqlServer();
        break;
    case Dialect::MySql:
        openMySql();
        break;
    }
}

// The Qt connection for a driver: the one already made when the driver is the same (recordsets may still
// hold it), else a new one under this connection's name.
void Connection::useDriver(const QString& driver) {
    if (db_.isValid() && db_.driverName() == driver)
        return;
    db_ = QSqlDatabase();
    if (QSqlDatabase::contains(name_))
        QSqlDatabase::removeDatabase(name_);
    db_ = QSqlDatabase::addDatabase(driver, name_);
}

void Connection::failOpen(const QString& reason) {
    if (db_.isValid())
        db_.close();
    throw Error(err::Automation,
                QStringLiteral("Impossibile aprire il database %1: %2").arg(description(), scrub(reason)),
                Source);
}

// A driver may echo what it was given; a password never leaves this class.
QString Connection::scrub(const QString& text) const {
    const QString pwd = cs_.password();
    if (pwd.isEmpty())
        return text;
    return QString(text).replace(pwd, QStringLiteral("***"));
}

void Connection::openSqlite() {
    const QString given = cs_.filePath();
    if (given.isEmpty())
        failOpen(QStringLiteral("la stringa di connessione non indica il file."));
    QString path = existingPathIgnoringCase(given);
    if (!QFileInfo::exists(path)) {
        if (missing_ == MissingFile::Fail)
            failOpen(QStringLiteral("il file non esiste."));
        QDir().mkpath(QFileInfo(path).absolutePath());
    }
    useDriver(QStringLiteral("QSQLITE"));
    db_.setDatabaseName(path);
    if (!db_.open())
        failOpen(driverText(db_.lastError()));

    sqlite3* handle = sqliteHandle(db_);
    if (!handle)
        failOpen(QStringLiteral("il driver SQLite non offre il suo handle."));
    if (setUpSqlite(handle) != SQLITE_OK)
        failOpen(QString::fromUtf8(sqlite3_errmsg(handle)));

    QSqlQuery q(db_);
    // A first read, so that a file that is no SQLite database is refused here rather than at the first
    // statement.
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
        failOpen(driverText(q.lastError()));
    // The write-ahead log, so that several workstations share the file: its readers never hold up a
    // writer. The mode stays with the file; a file that cannot switch now (another program holds it in
    // the old mode) still opens, and switches at a later open.
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
}

void Connection::openSqlServer() {
    useDriver(QStringLiteral("QODBC"));
    db_.setDatabaseName(sqlServerOdbcString(cs_));
    if (!db_.open())
        failOpen(driverText(db_.lastError()));
}

void Connection::openMySql() {
    useDriver(QStringLiteral("QMARIADB"));
    db_.setHostName(cs_.server());
    db_.setPort(cs_.port() > 0 ? cs_.port() : 3306);
    db_.setDatabaseName(cs_.database());
    db_.setUserName(cs_.user());
    db_.setPassword(cs_.password());
    if (!db_.open())
        failOpen(driverText(db_.lastError()));
    // The system names a table in any case ("Operatori", "operatori"): a server that tells the cases apart in
    // table names would fail at the first statement written otherwise.
    QSqlQuery names(db_);
    if (!names.exec(QStringLiteral("SELECT @@lower_case_table_names")) || !names.next())
        failOpen(driverText(names.lastError()));
    if (const QString value = names.value(0).toString(); value == QLatin1String("0"))
        failOpen(lowerCaseTableNamesRefusal(value));
    // utf8mb4 for every text, and doubled apostrophes as the whole escaping, as on the other engines: a
    // backslash in a value is just a backslash.
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral("SET NAMES utf8mb4")) ||
        !q.exec(QStringLiteral(
            "SET SESSION sql_mode = IF(FIND_IN_SET('NO_BACKSLASH_ESCAPES', @@SESSION.sql_mode),"
            " @@SESSION.sql_mode,"
            " CONCAT_WS(',', NULLIF(@@SESSION.sql_mode, ''), 'NO_BACKSLASH_ESCAPES'))")))
        failOpen(driverText(q.lastError()));
    // A server without replication of its own has no such variable: the answer is then empty.
    if (!q.exec(QStringLiteral("SHOW VARIABLES LIKE 'wsrep_on'")))
        failOpen(driverText(q.lastError()));
    cluster_ = q.next() && q.value(1).toString().compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0;
}

void Connection::close() {
    ended_ = false;
    if (!db_.isValid())
        return;
    if (inTransaction_) {
        db_.rollback();
        setInTransaction(false);
    }
    db_.close();
}

QString Connection::prepare(const QString& sql) const {
    return cs_.dialect() == Dialect::Access ? adaptAccessSql(sql) : sql;
}

QString Connection::prepare(SqlText sql) const {
    return cs_.dialect() == Dialect::Access ? adaptAccessSql(std::move(sql)) : sql.toString();
}

// Remembers a session the server has ended, so that the next use outside a transaction opens it again.
bool Connection::noteEnded(const QSqlError& error) {
    if (cs_.dialect() == Dialect::MySql && sessionEnded(error))
        ended_ = true;
    return ended_;
}

void Connection::fail(const QSqlError& error) {
    noteEnded(error);
    const Error e = statementError(error, Source);
    throw Error(e.number(), scrub(e.description()), Source, e.nativeCode());
}

void Connection::reopen() {
    // Marked ended until the new session is up: when the server cannot be reached now, the next use
    // tries again.
    ended_ = true;
    db_.close();
    openMySql();
    ended_ = false;
}

// A statement is never sent twice: a cheap one asks first whether the session is there, and only a session
// known to be gone is opened again, before the statement that needs it.
void Connection::revive() {
    if (cs_.dialect() != Dialect::MySql || inTransaction_ || !isOpen())
        return;
    if (!ended_) {
        QSqlQuery ping(db_);
        if (ping.exec(QStringLiteral("DO 0")) || !sessionEnded(ping.lastError()))
            return;
    }
    reopen();
}

QSqlDatabase Connection::database() {
    revive();
    return db_;
}

int Connection::execute(const QString& sql) {
    requireOpen();
    return run(prepare(sql));
}

int Connection::execute(SqlText sql) {
    requireOpen();
    return run(prepare(std::move(sql)));
}

int Connection::run(const QString& prepared) {
    revive();
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!q.exec(prepared))
        fail(q.lastError());
    return q.numRowsAffected();
}

int Connection::executeLock(const QString& sql) {
    if (!cluster_ || !inTransaction_)
        return execute(sql);
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral(
            "SET SESSION wsrep_trx_fragment_unit = 'statements', wsrep_trx_fragment_size = 1")))
        fail(q.lastError());
    int changed = 0;
    try {
        changed = execute(sql);
    } catch (const Error&) {
        q.exec(QStringLiteral("SET SESSION wsrep_trx_fragment_size = 0")); // the statement's error is told
        throw;
    }
    if (!q.exec(QStringLiteral("SET SESSION wsrep_trx_fragment_size = 0")))
        fail(q.lastError());
    return changed;
}

void Connection::beginTransaction() {
    requireOpen();
    if (inTransaction_)
        throw Error(err::InvalidCall,
                    QStringLiteral("Una transazione è già aperta su %1.").arg(description()), Source);
    marked_ = false;
    lost_ = false;
    conflictsAtBegin_ = conflictsSeen;
    if (cs_.dialect() == Dialect::Access) {
        // The write lock from the start, waiting for another writer up to the busy timeout: a transaction
        // that first reads and then writes could otherwise find its reads overtaken and fail at once.
        QSqlQuery q(db_);
        if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
            fail(q.lastError());
    } else if (cs_.dialect() == Dialect::MySql) {
        revive();
        QSqlQuery q(db_);
        if (!q.exec(
                QStringLiteral("SET @tiv_autocommit_prima = @@SESSION.autocommit, SESSION autocommit = 0")))
            fail(q.lastError());
        if (!db_.transaction()) {
            const QSqlError error = db_.lastError();
            restoreAutocommit();
            fail(error);
        }
        if (!q.exec(QStringLiteral("SAVEPOINT ") + MarkSavepoint)) {
            const QSqlError error = q.lastError();
            db_.rollback();
            restoreAutocommit();
            fail(error);
        }
        marked_ = true;
    } else {
        if (!db_.transaction())
            fail(db_.lastError());
    }
    setInTransaction(true);
}

// The session's autocommit as it was before the transaction. A session that cannot be set back is not
// used again: the next use opens a new one, as after a session the server has ended.
void Connection::restoreAutocommit() {
    if (cs_.dialect() != Dialect::MySql || ended_ || !db_.isOpen())
        return;
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral("SET SESSION autocommit = IFNULL(@tiv_autocommit_prima, 1)")))
        ended_ = true;
}

// Whether the transaction noted at its start is the one still open. The savepoint is released to
// find out, so only the commit or the rollback may follow. Raises the driver's error for any other refusal.
bool Connection::markedTransactionOpen() {
    QSqlQuery q(db_);
    if (q.exec(QStringLiteral("RELEASE SAVEPOINT ") + MarkSavepoint))
        return true;
    // The server's number for a savepoint that does not exist.
    if (q.lastError().nativeErrorCode() == QLatin1String("1305"))
        return false;
    fail(q.lastError());
}

bool Connection::conflict() {
    if (cs_.dialect() != Dialect::MySql)
        return false;
    if (lost_ || conflictsSeen != conflictsAtBegin_)
        return true;
    if (!inTransaction_ || !marked_ || ended_)
        return false;
    marked_ = false;
    try {
        lost_ = !markedTransactionOpen();
    } catch (const Error&) {
        // The session is gone: that is no conflict, and its own error has been told.
    }
    return lost_;
}

void Connection::commit() {
    if (!inTransaction_ || !isOpen())
        throw Error(err::InvalidCall, QStringLiteral("Nessuna transazione aperta su %1.").arg(description()),
                    Source);
    if (marked_) {
        // What the commit would confirm must still be the transaction begun here: after a rollback of the
        // server's own the statements that followed ran in a transaction of their own.
        marked_ = false;
        bool open = false;
        try {
            open = markedTransactionOpen();
        } catch (const Error&) {
            rollback();
            throw;
        }
        if (!open) {
            lost_ = true;
            rollback();
            throw Error(
                err::Database,
                QStringLiteral("La transazione su %1 è stata annullata dal server per un conflitto con "
                               "un'altra sessione: nulla è stato salvato.")
                    .arg(description()),
                Source);
        }
    }
    if (!db_.commit()) {
        const QSqlError error = db_.lastError();
        // A session that is gone took its transaction with it; a commit the server refused (a cluster's
        // conflict) has rolled it back.
        if (noteEnded(error) || cs_.dialect() == Dialect::MySql) {
            setInTransaction(false);
            if (!ended_)
                db_.rollback();
            restoreAutocommit();
        }
        fail(error);
    }
    setInTransaction(false);
    restoreAutocommit();
}

void Connection::rollback() {
    if (!inTransaction_ || !isOpen())
        throw Error(err::InvalidCall, QStringLiteral("Nessuna transazione aperta su %1.").arg(description()),
                    Source);
    setInTransaction(false);
    if (!db_.rollback()) {
        const QSqlError error = db_.lastError();
        // The server rolled the transaction back when it ended the session.
        if (noteEnded(error))
            return;
        restoreAutocommit();
        fail(error);
    }
    restoreAutocommit();
}

} // namespace tiv::data
