#pragma once

// The maintenance library started from the shell's launcher ("MANUTENZIONE") on the company of the
// withdrawal tests (SQLite or, in the MariaDB build, the test MariaDB), the administrator at work; helpers
// that reach the real windows by their names.

#include "extensions/maintenance/controlladata.h"
#include "extensions/maintenance/tests/ritirofixture.h"
#include "platform/com/objects.h"
#include "platform/ui/toolbar.h"
#include "toolkit/extension/configura.h"
#include "toolkit/launcher/lancio.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace tiv::manutenzione::test {

class ManutenzioneLancio : public RitiroTest {
protected:
    void SetUp() override {
        RitiroTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/TivUpRicerca.so"), false),
                  com::registration::Done);
        app().setUser(QStringLiteral("Administrator"));
        boxes.clear();
    }
    void TearDown() override {
        // A menu takes the windows it holds with it: each is deleted through a guard.
        QList<QPointer<QWidget>> finestre;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName().startsWith(QLatin1String("Frm")))
                finestre << w;
        for (const QPointer<QWidget>& w : finestre)
            delete w.data();
        toolkit::valoriEstensione(QString::fromLatin1(Libreria)).InModifica = false;
        RitiroTest::TearDown();
    }
    static constexpr bool suMariaDb() {
#ifdef TIV_RITIRO_SU_MARIADB
        return true;
#else
        return false;
#endif
    }

    // A new menu from the launcher, started with that Codice.
    QWidget* menu(const QVariant& codice = 0) {
        const auto menus = [] {
            QList<QWidget*> aperti;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("FrmArchivi") && w->isVisible())
                    aperti << w;
            return aperti;
        };
        const QList<QWidget*> prima = menus();
        toolkit::lancio::eseguiComando({object.get(), inst().path(), QStringLiteral("base")},
                                       QStringLiteral("MANUTENZIONE"), codice, 0, {});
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
};

} // namespace tiv::manutenzione::test
