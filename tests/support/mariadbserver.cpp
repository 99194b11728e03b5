#include "tests/support/mariadbserver.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace tiv::test {

namespace {
QString readLine(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readLine()).trimmed();
}
} // namespace

std::optional<MariaDbServer> MariaDbServer::find() {
    const QString dir = QStringLiteral(TIV_BUILD_DIR "/mariadb/");
    const QString port = readLine(dir + "port");
    const QString password = readLine(dir + "password");
    if (port.isEmpty() || password.isEmpty() || !QFile::exists(dir + "mysqld.sock"))
        return std::nullopt;
    MariaDbServer s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port.toInt();
    s.socket = dir + "mysqld.sock";
    s.user = QStringLiteral("tivtest");
    s.password = password;
    return s;
}

bool MariaDbServer::recreateDatabase(const QString& name, QString* error) const {
    const QString connName = "tivtest-admin-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QMARIADB", connName);
        db.setHostName(host);
        db.setPort(port);
        db.setUserName(user);
        db.setPassword(password);
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec("DROP DATABASE IF EXISTS `" + name + "`") &&
                 q.exec("CREATE DATABASE `" + name + "` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci");
            if (!ok && error)
                *error = q.lastError().text();
        } else if (error) {
            *error = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connName);
    return ok;
}

QString MariaDbServer::connectionString(const QString& database) const {
    return QStringLiteral(
               "Driver={MySQL ODBC 3.51 Driver};Server=%1;Port=%2;Database=%3;Uid=%4;Pwd=%5;Option=3;")
        .arg(host)
        .arg(port)
        .arg(database, user, password);
}

} // namespace tiv::test
