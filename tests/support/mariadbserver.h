#pragma once

#include <QString>
#include <optional>

namespace tiv::test {

// The first line of a small file that a test server's script writes (its port, its password), trimmed; empty
// when the file cannot be read.
QString readFirstLine(const QString& path);

// The private MariaDB server that the test command starts for the run (see mariadb-test-server.sh).
struct MariaDbServer {
    QString host;
    int port = 0;
    QString socket;
    QString user;
    QString password;

    // The running server, or nothing when the test run has none.
    static std::optional<MariaDbServer> find();
    // The server whose script keeps its port, socket and password in `dir` (ending in "/"); `password` when
    // the password lives elsewhere. Nothing when it is not running.
    static std::optional<MariaDbServer> inFolder(const QString& dir, QString password = {});

    // Every database a test names lives under a name of this process's own ("tiv_cassa" becomes
    // "tiv_cassa_p<pid>"), so that test programs running side by side never share one; the name a
    // connection must use. A name that is already this process's own stays as it is.
    static QString databaseName(const QString& name);
    // Drops every database of this process's own names; the test programs' entry points call it at the end.
    static void dropOwnDatabases();

    // Drops and creates the empty database `name` (under this process's name for it); returns false with
    // the server's text in *error.
    bool recreateDatabase(const QString& name, QString* error = nullptr) const;
    // Ends the session `id` (KILL), as the server does on a restart or at wait_timeout, and waits until the
    // server has let it go; returns false with the server's text in *error.
    bool endSession(qint64 id, QString* error = nullptr) const;
    // A MySQL ODBC connection string as the system stores it in Aziende, for this server and the database
    // `database` (under this process's name for it).
    QString connectionString(const QString& database) const;
};

} // namespace tiv::test

// Gives the running test server in `var`; without one the test fails under CI=true and is skipped otherwise.
#define TIV_REQUIRE_MARIADB(var)                                                                             \
    auto var##_found = ::tiv::test::MariaDbServer::find();                                                   \
    if (!var##_found) {                                                                                      \
        if (qEnvironmentVariable("CI") == QLatin1String("true"))                                             \
            FAIL() << "the test MariaDB server is not running";                                              \
        else                                                                                                 \
            GTEST_SKIP() << "the test MariaDB server is not running";                                        \
    }                                                                                                        \
    const ::tiv::test::MariaDbServer& var = *var##_found
