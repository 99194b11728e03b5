#pragma once

// The collector's windows on an installation's company "base": the globals of a start on it, its program
// folder vosko/ with the exchange folder.

#include "appobject/tests/appfixture.h"
#include "collector/shell/globali.h"

#include <QDir>

namespace tiv::collector::test {

class CollettoreSuDitta : public app::test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
#ifdef TIV_ARCHIVI_SU_MARIADB
        TIV_REQUIRE_MARIADB(server);
        ASSERT_NO_FATAL_FAILURE(loginMariaDb(server, QStringLiteral("tiv_archivi")));
#else
        ASSERT_NO_FATAL_FAILURE(login());
#endif
        ASSERT_TRUE(QDir().mkpath(cartella() + QStringLiteral("Vosko")));
        g_.PercorsoInstallazione = path({});
        g_.CodiceDitta = QStringLiteral("base");
        g_.Applicazione = object.get();
    }
    // The program folder.
    QString cartella() const {
        return path(QStringLiteral("vosko")) + u'/';
    }

    Globali g_;
};

} // namespace tiv::collector::test
