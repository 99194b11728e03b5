/*
 * Checks the closing window, which counts timer ticks up to twenty and on the way unloads the
 * shell's windows and the application object, then calls the end-of-program callback. The fixture
 * puts plain widgets with the expected object names in place of the real windows and counts the
 * callback's calls. Some tests stop the timer and call Timer1_Timer by hand to look at single
 * ticks; others shorten the interval and let it run.
 */
#include "shell/program/frmchiudi.h"

#include "platform/sys/process.h"
#include "platform/ui/scriptedmessages.h"
#include "shell/shell.h"
#include "toolkit/launcher/tests/shellprova.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

namespace tiv::shell::test {
using namespace tiv::toolkit::lancio::test;
namespace {

// Searches by type and visibility, so null also stands for a window that has closed.
FrmChiudi* aperto() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<FrmChiudi*>(w); f && f->isVisible())
            return f;
    return nullptr;
}

class FrmChiudiTest : public ::testing::Test {
protected:
    void SetUp() override {
        osservatore = nuovaApplicazione();
        // Ownership passes to the global state, because the countdown itself destroys this object
        // and leaves the pointer null.
        stato().applicazione = nuovaApplicazione().release();
        stato().app = app::applicazione(stato().applicazione);
        // Starts from false, so the true read later through osservatore can only come from showing
        // the closing window.
        stato().app->setChiudiFinestre(false);
        impostaFineProgramma([this] { ++fini; });
        for (const char* nome : {"frmLogin", "FrmSplash", "FrmMenuPrincipale"}) {
            auto* w = new QWidget;
            w->setObjectName(QString::fromLatin1(nome));
            w->show();
            finestre << QPointer<QWidget>(w);
        }
    }
    void TearDown() override {
        impostaFineProgramma({});
        // The interval is static and would otherwise stay in force for the next test.
        FrmChiudi::impostaIntervallo(0);
        for (const QPointer<QWidget>& w : finestre)
            delete w.data();
        delete aperto();
        // Already null when the countdown went far enough, and then the delete does nothing.
        delete stato().applicazione;
        stato().applicazione = nullptr;
        stato().app = nullptr;
    }
    // Deferred deletions are carried out first; without that a widget given to deleteLater() would
    // still count as alive.
    bool vive(int i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !finestre[i].isNull();
    }

    ui::ScriptedMessages boxes;
    std::unique_ptr<QObject> osservatore; // a second handle on the same application state
    QList<QPointer<QWidget>> finestre;    // login, splash, main window
    int fini = 0;
};

TEST_F(FrmChiudiTest, UnloadsInOrderAndEndsAtTickTwenty) {
    MostraFrmChiudi();
    FrmChiudi* form = aperto();
    ASSERT_NE(form, nullptr);
    // From here only the direct calls below advance the count.
    form->findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
    EXPECT_TRUE(app::applicazione(osservatore.get())->ChiudiFinestre());
    auto* barra = form->findChild<QProgressBar*>(QStringLiteral("Bar1"));
    ASSERT_NE(barra, nullptr);
    EXPECT_EQ(barra->maximum(), 20);

    struct Passo {
        int tick;
        bool login, splash, menu, applicazione, finito;
    };
    // The rows sit on both sides of each step: login and splash go at 10, the main window at 16,
    // the application by 18, and the callback comes at 20, not at 19.
    const Passo passi[] = {{9, true, true, true, true, false},      {10, false, false, true, true, false},
                           {15, false, false, true, true, false},   {16, false, false, false, true, false},
                           {17, false, false, false, true, false},  {18, false, false, false, false, false},
                           {19, false, false, false, false, false}, {20, false, false, false, false, true}};
    // The window is gone after tick 20, so the loop must notice that before using it or its bar.
    QPointer<FrmChiudi> vivo(form);
    for (const Passo& p : passi) {
        // Going from the row for 10 to the row for 15 takes five calls.
        while (vivo && vivo->tick() < p.tick)
            vivo->Timer1_Timer();
        if (vivo && p.tick < 20) {
            EXPECT_EQ(barra->value(), p.tick);
        }
        EXPECT_EQ(vive(0), p.login) << p.tick;
        EXPECT_EQ(vive(1), p.splash) << p.tick;
        EXPECT_EQ(vive(2), p.menu) << p.tick;
        EXPECT_EQ(stato().applicazione != nullptr, p.applicazione) << p.tick;
        EXPECT_EQ(fini, p.finito ? 1 : 0) << p.tick;
    }
    EXPECT_EQ(aperto(), nullptr);
}

TEST_F(FrmChiudiTest, ShowingItAgainDoesNotRestartTheCount) {
    MostraFrmChiudi();
    FrmChiudi* form = aperto();
    ASSERT_NE(form, nullptr);
    form->findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
    for (int i = 0; i < 5; ++i)
        form->Timer1_Timer();
    MostraFrmChiudi();
    EXPECT_EQ(aperto(), form);
    // A restart would give 0 here.
    EXPECT_EQ(form->tick(), 5);
}

TEST_F(FrmChiudiTest, ItsTimerEndsTheProgramAfterTwentyIntervals) {
    FrmChiudi::impostaIntervallo(10);
    QElapsedTimer tempo;
    tempo.start();
    MostraFrmChiudi();
    ASSERT_TRUE(QTest::qWaitFor([this] { return fini == 1; }, 5000));
    // Twenty intervals of 10 ms make at least 200 ms.
    EXPECT_GE(tempo.elapsed(), 200);
    EXPECT_EQ(stato().applicazione, nullptr);
    EXPECT_FALSE(vive(0) || vive(1) || vive(2));
}

TEST_F(FrmChiudiTest, TheProgramsTheShellStartedOutliveIt) {
    InstallazioneProva inst;
    ASSERT_TRUE(inst.valida());
    // Set only around the start: the child inherits it, later processes do not.
    qputenv("TIV_PROVA_ATTESA", "30000");
    const qint64 avviato = sys::Processes::start(inst.copiaRegistratore(QStringLiteral("cassa")), {});
    qunsetenv("TIV_PROVA_ATTESA");
    ASSERT_NE(avviato, 0);
    FrmChiudi::impostaIntervallo(10);
    MostraFrmChiudi();
    ASSERT_TRUE(QTest::qWaitFor([this] { return fini == 1; }, 5000));
    EXPECT_TRUE(sys::Processes::isRunning(avviato));
    // The child is still running by design, so the test has to end it itself.
    sys::Processes::terminate(avviato);
}

} // namespace
} // namespace tiv::shell::test
