#pragma once

// The registry library started from the shell's launcher on a test installation: the plugins registered,
// the operator logged in on an SQLite company or, in the MariaDB build, on a company of the test MariaDB,
// and small helpers that reach the real windows by their names.

#include "appobject/tests/appfixture.h"
#include "extensions/registry/tests/archiviprova.h"
#include "platform/com/objects.h"
#include "platform/ui/toolbar.h"
#include "toolkit/launcher/lancio.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tiv::archivi::test {

class ArchiviLancio : public app::test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(registraLibrerie());
#ifdef TIV_ARCHIVI_SU_MARIADB
        TIV_REQUIRE_MARIADB(server);
        ASSERT_NO_FATAL_FAILURE(loginMariaDb(server, QStringLiteral("tiv_archivi")));
#else
        login();
#endif
        boxes.clear();
    }
    void TearDown() override {
        for (const char* nome : {"FrmApparecchi", "FrmZone", "FrmOrdine", "FrmOperatori", "FrmArchivi"})
            while (QWidget* w = finestra(nome))
                delete w;
        AppTest::TearDown();
    }
    static constexpr bool suMariaDb() {
#ifdef TIV_ARCHIVI_SU_MARIADB
        return true;
#else
        return false;
#endif
    }
    // The menu from the launcher's "ARCHIVI", then its button; the registry window it opened.
    QWidget* apriDalMenu(const char* pulsante, const char* nomeForm) {
        toolkit::lancio::eseguiComando({object.get(), inst().path(), QStringLiteral("base")},
                                       QStringLiteral("ARCHIVI"), 0, 0, {});
        QWidget* menu = finestra("FrmArchivi");
        if (!menu)
            return nullptr;
        QTest::mouseClick(c<QPushButton>(menu, pulsante), Qt::LeftButton);
        return finestra(nomeForm);
    }
    // A grab of the window, under the build's tests folder, for a look.
    static void fotografa(QWidget* w, const QString& nome) {
        QDir().mkpath(QStringLiteral(TIV_BUILD_DIR "/tests/grabs"));
        w->grab().save(QStringLiteral(TIV_BUILD_DIR "/tests/grabs/%1%2.png")
                           .arg(nome, suMariaDb() ? QStringLiteral("_mariadb") : QString()));
    }

    template <typename T = QWidget> static T* c(QWidget* form, const char* nome) {
        return form->findChild<T*>(QString::fromLatin1(nome));
    }
    static QString stato(QWidget* form) {
        return c<QLabel>(form, "Panel1")->text();
    }
    static void premi(QWidget* form, const char* chiave) {
        auto* barra = c<ui::ToolBar>(form, "BarraBase");
        barra->click(barra->position(QLatin1String(chiave)));
    }
};

} // namespace tiv::archivi::test
