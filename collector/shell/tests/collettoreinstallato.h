#pragma once

// The built collector copied into the vosko/ folder of the test installation, after the test's company is
// opened: on SQLite, or on a database of the test MariaDB in the MariaDB build of the test.

#include "appobject/tests/appfixture.h"

#include <QDir>
#include <QFile>

namespace tiv::collector::test {

class CollettoreInstallato : public app::test::AppTest {
protected:
    // Call through ASSERT_NO_FATAL_FAILURE; `databaseMariaDb` names the MariaDB build's database.
    void installaCollettore(const QString& databaseMariaDb) {
#ifdef TIV_COLLETTORE_SU_MARIADB
        TIV_REQUIRE_MARIADB(server);
        ASSERT_NO_FATAL_FAILURE(loginMariaDb(server, databaseMariaDb));
#else
        Q_UNUSED(databaseMariaDb);
        ASSERT_NO_FATAL_FAILURE(login());
#endif
        ASSERT_TRUE(QDir().mkpath(cartella() + QStringLiteral("Vosko")));
        QFile::remove(programma());
        ASSERT_TRUE(QFile::copy(QStringLiteral(TIV_BUILD_DIR "/vosko/TivoraRadioSALA"), programma()));
    }
    QString cartella() const {
        return path(QStringLiteral("vosko")) + u'/';
    }
    QString programma() const {
        return cartella() + QStringLiteral("TivoraRadioSALA");
    }
};

} // namespace tiv::collector::test
