// The main window among the shell's real forms, under the shell's guarded application object: closed through
// its frame it ends the program through the closing form; an error thrown while it handles a click is shown
// and the window lives on; the competence-date dialog it opens has a fixed border.
#include "platform/sys/error.h"
#include "platform/ui/scriptedmessages.h"
#include "shell/program/frmchiudi.h"
#include "shell/program/frmdatacompetenza.h"
#include "shell/ribbon/lumribbon.h"
#include "shell/shell.h"
#include "shell/window/frmmenuprincipale.h"
#include "tests/support/bordofisso.h"
#include "toolkit/launcher/tests/shellprova.h"

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace tiv::shell::test {
using namespace tiv::toolkit::lancio::test;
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

// The centre of a ribbon tab, found through the accessibility interface, in the ribbon's coordinates.
QPoint centroScheda(LumRibbon* ribbon, const QString& nome) {
    QAccessibleInterface* r = QAccessible::queryAccessibleInterface(ribbon);
    for (int i = 0; r && i < r->childCount(); ++i)
        if (r->child(i)->text(QAccessible::Name) == nome)
            return ribbon->mapFromGlobal(r->child(i)->rect().center());
    ADD_FAILURE() << nome.toStdString();
    return {};
}

TEST_F(ChiusuraFinestra, UnErroreDuranteUnClicSiVedeELaFinestraVive) {
    FrmMenuPrincipale w;
    w.findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
    w.show();
    LumRibbon* ribbon = w.ribbon();
    int schede = 0;
    // The first click's handler fails as a failing store or an amount out of range would.
    QObject::connect(ribbon, &LumRibbon::TabClick, [&] {
        if (++schede == 1)
            throw Error::standard(err::Overflow);
    });
    QTest::mouseClick(ribbon, Qt::LeftButton, {}, centroScheda(ribbon, QStringLiteral("Parametri")));
    ASSERT_EQ(schede, 1);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Errore di run-time '6':\r\rOverflow")});

    // The program goes on: the window is there and the ribbon answers the next click.
    EXPECT_TRUE(w.isVisible());
    QTest::mouseClick(ribbon, Qt::LeftButton, {}, centroScheda(ribbon, QStringLiteral("Update")));
    EXPECT_EQ(schede, 2);
    EXPECT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(fini, 0);
}

TEST_F(ChiusuraFinestra, DataDiCompetenzaABordoFisso) {
    FrmDataCompetenza dialogo;
    dialogo.show();
    QApplication::processEvents();
    tiv::test::verificaBordoFisso(dialogo);
}

} // namespace
} // namespace tiv::shell::test
