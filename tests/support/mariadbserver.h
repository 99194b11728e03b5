#pragma once

#include <QString>
#include <optional>

namespace tiv::test {

// The private MariaDB server that the test command starts for the run (see mariadb-test-server.sh).
struct MariaDbServer {
    QString host;
    int port = 0;
    QString socket;
    QString user;
    QString password;

    // The running server, or nothing when the test run has none.
    static std::optional<MariaDbServer> find();

    // Drops and creates an empty database; returns false with the server's text in *error.
    bool recreateDatabase(const QString& name, QString* error = nullptr) const;
    // Ends the session `id` (KILL), as the server does on a restart or at wait_timeout, and waits until the
    // server has let it go; returns false with the server's text in *error.
    bool endSession(qint64 id, QString* error = nullptr) const;
    // A MySQL ODBC connection string as the system stores it in Aziende, for this server and database.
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
