/*
 * Finds a test server from the files in its folder and runs administrative statements on it, each
 * task over a short-lived connection of its own. Database names go through databaseName, which
 * adds a suffix made from the process id and sets namedOne. dropOwnDatabases relies on both:
 * without the flag it does not connect at all, and the suffix tells it which databases belong to
 * this process.
 */
#include "tests/support/mariadbserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

namespace tiv::test {

QString readFirstLine(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readLine()).trimmed();
}

namespace {
// Set once the process has named a database of the server: only then has it anything to drop at the end.
bool namedOne = false;

QString ownSuffix() {
    return QStringLiteral("_p%1").arg(QCoreApplication::applicationPid());
}

} // namespace

// In process 4321, "tiv_cassa" becomes "tiv_cassa_p4321", and passing that result in again returns
// it unchanged, so callers may hand over either form. Any call counts as naming a database, even
// if none is created afterwards.
QString MariaDbServer::databaseName(const QString& name) {
    namedOne = true;
    const QString suffix = ownSuffix();
    return name.endsWith(suffix, Qt::CaseInsensitive) ? name : name + suffix;
}

std::optional<MariaDbServer> MariaDbServer::find() {
    return inFolder(QStringLiteral(TIV_BUILD_DIR "/mariadb/"));
}

std::optional<MariaDbServer> MariaDbServer::inFolder(const QString& dir, QString password) {
    const QString port = readFirstLine(dir + "port");
    if (password.isEmpty())
        password = readFirstLine(dir + "password");
    // A missing or unreadable port file gives an empty string, which toInt turns into 0, so it
    // ends here too. No connection is tried: the socket file stands for a running server.
    if (port.toInt() <= 0 || password.isEmpty() || !QFile::exists(dir + "mysqld.sock"))
        return std::nullopt;
    MariaDbServer s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port.toInt();
    s.socket = dir + "mysqld.sock";
    s.user = QStringLiteral("tivtest");
    s.password = password;
    return s;
}

namespace {

// Runs `work` on a connection of its own to the server, without a database; false with the text in *error
// when it cannot connect or `work` fails.
template <typename Work> bool withAdminConnection(const MariaDbServer& server, QString* error, Work work) {
    // addDatabase replaces a connection that has the same name, so each call needs a fresh one.
    const QString connName = "tivtest-admin-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QMARIADB", connName);
        db.setHostName(server.host);
        db.setPort(server.port);
        db.setUserName(server.user);
        db.setPassword(server.password);
        if (db.open()) {
            QSqlQuery q(db);
            QString problem;
            ok = work(q, problem);
            if (!ok && error)
                *error = problem.isEmpty() ? q.lastError().text() : problem;
        } else if (error) {
            *error = db.lastError().text();
        }
        db.close();
    }
    // The block above has ended the lives of db and q; removing the connection while either still
    // existed would make Qt warn that it is in use.
    QSqlDatabase::removeDatabase(connName);
    return ok;
}

} // namespace

bool MariaDbServer::recreateDatabase(const QString& name, QString* error) const {
    const QString own = databaseName(name);
    return withAdminConnection(*this, error, [&](QSqlQuery& q, QString&) {
        return q.exec("DROP DATABASE IF EXISTS `" + own + "`") &&
               q.exec("CREATE DATABASE `" + own + "` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci");
    });
}

void MariaDbServer::dropOwnDatabases() {
    if (!namedOne)
        return;
    const auto server = find();
    if (!server)
        return;
    QString error;
    const bool dropped = withAdminConnection(*server, &error, [&](QSqlQuery& q, QString&) {
        // A session the program left in a transaction would hold the drop back: it gives up after a while
        // and leaves the database to the server's next start. "_" matches any character in LIKE: the
        // suffix is compared exactly below.
        if (!q.exec(QStringLiteral("SET SESSION lock_wait_timeout = 10")) ||
            !q.exec(QStringLiteral("SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME "
                                   "LIKE '%%1'")
                        .arg(ownSuffix())))
            return false;
        // The names are collected first because the next exec on q discards the result being read.
        // For process 4321 the pattern "%_p4321" also matches "tiv_xp4321", which endsWith
        // rejects.
        QStringList names;
        while (q.next())
            if (q.value(0).toString().endsWith(ownSuffix(), Qt::CaseInsensitive))
                names << q.value(0).toString();
        for (const QString& name : names)
            if (!q.exec("DROP DATABASE IF EXISTS `" + name + "`"))
                return false;
        return true;
    });
    if (!dropped)
        qWarning("the test databases of this process were not dropped: %s", qPrintable(error));
}

bool MariaDbServer::endSession(qint64 id, QString* error) const {
    return withAdminConnection(*this, error, [&](QSqlQuery& q, QString& problem) {
        if (!q.exec(QStringLiteral("KILL %1").arg(id)))
            return false;
        QElapsedTimer clock;
        clock.start();
        // KILL can return before the session is gone, so the process list is polled every 10 ms
        // until the id disappears, for about 5 seconds at most.
        for (;;) {
            if (!q.exec(QStringLiteral("SELECT count(*) FROM information_schema.processlist WHERE id = %1")
                            .arg(id)) ||
                !q.next())
                return false;
            if (q.value(0).toInt() == 0)
                return true;
            if (clock.elapsed() > 5000) {
                problem = QStringLiteral("the session is still there");
                return false;
            }
            QThread::msleep(10);
        }
    });
}

QString MariaDbServer::connectionString(const QString& database) const {
    // The last three values go in with one arg call, which replaces in a single pass: a password
    // containing "%4" stays as it is.
    return QStringLiteral(
               "Driver={MySQL ODBC 3.51 Driver};Server=%1;Port=%2;Database=%3;Uid=%4;Pwd=%5;Option=3;")
        .arg(host)
        .arg(port)
        .arg(databaseName(database), user, password);
}

} // namespace tiv::test
