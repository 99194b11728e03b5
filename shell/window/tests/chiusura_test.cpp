// The main window among the shell's real forms: closed through its frame it ends the program through the
// closing form; the competence-date dialog it opens has a fixed border.
#include "platform/ui/scriptedmessages.h"
#include "shell/launcher/tests/shellprova.h"
#include "shell/program/frmchiudi.h"
#include "shell/program/frmdatacompetenza.h"
#include "shell/shell.h"
#include "shell/window/frmmenuprincipale.h"
#include "shell/window/tests/bordofisso.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace tiv::shell::test {
namespace {

FrmChiudi* chiusuraAperta() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<FrmChiudi*>(w); f && f->isVisible())
            return f;
    return nullptr;
}

class ChiusuraFinestra : public ::testing::Test {
protected:
    void SetUp() override {
        stato().applicazione = nuovaApplicazione().release();
        stato().app = app::applicazione(stato().applicazione);
        stato().app->setChiudiFinestre(false);
        impostaFineProgramma([this] { ++fini; });
        FrmChiudi::impostaIntervallo(10);
    }
    void TearDown() override {
        impostaFineProgramma({});
        FrmChiudi::impostaIntervallo(0);
        delete chiusuraAperta();
        delete stato().applicazione;
        stato() = Dichiarazioni{};
    }

    ui::ScriptedMessages boxes;
    int fini = 0;
};

TEST_F(ChiusuraFinestra, LaCorniceChiudeIlProgrammaAttraversoFrmChiudi) {
    QPointer<FrmMenuPrincipale> w = new FrmMenuPrincipale;
    w->findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
    w->show();
    ASSERT_NE(w->windowHandle(), nullptr);

    // The window manager's close: the window stays until the closing form unloads it.
    EXPECT_FALSE(w->windowHandle()->close());
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->isVisible());
    FrmChiudi* chiusura = chiusuraAperta();
    ASSERT_NE(chiusura, nullptr);
    EXPECT_TRUE(stato().app->ChiudiFinestre());
    // A second close while the shutdown runs does not start another.
    w->windowHandle()->close();
    EXPECT_EQ(chiusuraAperta(), chiusura);

    ASSERT_TRUE(QTest::qWaitFor([this] { return fini == 1; }, 5000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(stato().applicazione, nullptr);
    EXPECT_EQ(chiusuraAperta(), nullptr);
    delete w.data();
}

TEST_F(ChiusuraFinestra, DataDiCompetenzaABordoFisso) {
    FrmDataCompetenza dialogo;
    dialogo.show();
    QApplication::processEvents();
    verificaBordoFisso(dialogo);
}

} // namespace
} // namespace tiv::shell::test
