#pragma once

// The maintenance library started from the shell's launcher ("MANUTENZIONE") on a test installation, the
// administrator logged in on an SQLite company or, in the MariaDB build, on a company of the test MariaDB;
// helpers that reach the real windows by their names.

#include "appobject/tests/appfixture.h"
#include "platform/com/objects.h"
#include "platform/sys/dates.h"
#include "platform/ui/toolbar.h"
#include "shell/launcher/lancio.h"
#include "tests/support/mariadbserver.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace tiv::manutenzione::test {

class ManutenzioneLancio : public app::test::AppTest {
protected:
    static inline const QDateTime Adesso{QDate(2024, 3, 14), QTime(10, 15, 30)};

    void SetUp() override {
        AppTest::SetUp();
        for (const char* libreria : {"TivManutenzione", "TivUpRicerca"})
            ASSERT_EQ(com::registerLibrary(
                          QStringLiteral(TIV_BUILD_DIR "/bin/%1.so").arg(QLatin1String(libreria)), false),
                      com::registration::Done);
        sys::Clock::setFixed(Adesso);
#ifdef TIV_RITIRO_SU_MARIADB
        TIV_REQUIRE_MARIADB(server);
        ASSERT_NO_FATAL_FAILURE(loginMariaDb(server, QStringLiteral("tiv_manutenzione")));
#else
        login();
#endif
        boxes.clear();
    }
    void TearDown() override {
        for (const char* nome : {"FrmEseguiQuery", "FrmFondoCassa", "FrmArchivi"})
            while (QWidget* w = finestra(nome, false))
                delete w;
        sys::Clock::reset();
        AppTest::TearDown();
    }
    static constexpr bool suMariaDb() {
#ifdef TIV_RITIRO_SU_MARIADB
        return true;
#else
        return false;
#endif
    }

    static QWidget* finestra(const char* nome, bool visibile = true) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(nome) && (w->isVisible() || !visibile))
                return w;
        return nullptr;
    }
    // A new menu from the launcher.
    QWidget* menu() {
        const auto menus = [] {
            QList<QWidget*> aperti;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("FrmArchivi") && w->isVisible())
                    aperti << w;
            return aperti;
        };
        const QList<QWidget*> prima = menus();
        shell::lancio::eseguiComando({object.get(), inst().path(), QStringLiteral("base")},
                                     QStringLiteral("MANUTENZIONE"), 0, 0, {});
        for (QWidget* w : menus())
            if (!prima.contains(w))
                return w;
        return nullptr;
    }
    // The menu's button pressed; the window of that name then shown.
    static QWidget* premiNelMenu(QWidget* menu, const char* pulsante, const char* nomeFinestra) {
        QTest::mouseClick(c<QPushButton>(menu, pulsante), Qt::LeftButton);
        return finestra(nomeFinestra);
    }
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
    // The window made the active one, so that focus moves between its controls send their events.
    static void attiva(QWidget* w) {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    void run(const QString& statement) {
        ASSERT_TRUE(app().Execute(statement)) << boxes.texts().join(u'|').toStdString();
    }
};

} // namespace tiv::manutenzione::test
