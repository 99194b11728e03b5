#pragma once

// What the library's tests over a company share, built once over SQLite and once over the test MariaDB
// (TIV_CLIENTSALA_SU_MARIADB): which engine the build runs on, a statement past the application object and
// the grab of a window.

#include "appobject/tests/appfixture.h"
#include "platform/data/connection.h"
#include "tests/support/mariadbserver.h"

#include <QDir>
#include <QWidget>

namespace tiv::clientsala::test {

constexpr bool suMariaDb() {
#ifdef TIV_CLIENTSALA_SU_MARIADB
    return true;
#else
    return false;
#endif
}

// A statement on the company as it is, past the application object (a trigger's body): `sqlite` on the
// installation's base.mdb, or `mariadb` on the server's database `database`.
inline void sullaDitta(const tiv::test::TempInstallation& inst, const tiv::test::MariaDbServer& server,
                       const QString& database, const QString& sqlite, const QString& mariadb) {
    if (!suMariaDb()) {
        app::test::sql(inst, QStringLiteral("database/base.mdb"), sqlite);
        return;
    }
    data::Connection cn(server.connectionString(database));
    cn.open();
    cn.execute(mariadb);
}

// The window as drawn, into tests/grabs/ of the build folder, the MariaDB build's with "_mariadb".
inline void fotografa(QWidget* w, const QString& nome) {
    QDir().mkpath(QStringLiteral(TIV_BUILD_DIR "/tests/grabs"));
    w->grab().save(QStringLiteral(TIV_BUILD_DIR "/tests/grabs/%1%2.png")
                       .arg(nome, suMariaDb() ? QStringLiteral("_mariadb") : QString()));
}

} // namespace tiv::clientsala::test
