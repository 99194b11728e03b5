// The opening from the shell's start: the shell's check finds no open cash day and asks; Yes starts the
// cash menu through the shell's launcher, whose timer opens the opening window; the opening saved through
// its controls; the next check finds the open day and asks nothing.

#include "extensions/cashday/tests/aperturafixture.h"
#include "platform/ui/messages.h"
#include "shell/shell.h"
#include "shell/window/frmmenuprincipale.h"
#include "toolkit/keypad/tastierino.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace tiv::conteggi::test {
namespace {

// Hidden windows are skipped, so one that was closed but not yet destroyed counts as absent.
QWidget* aperta(const char* nome) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(nome) && w->isVisible())
            return w;
    return nullptr;
}

class AvvioApertura : public AperturaTest {
protected:
    // The shell reads its context from one global state, filled here by hand in place of a real
    // start. It holds plain pointers to this test's objects.
    void SetUp() override {
        AperturaTest::SetUp();
        shell::Dichiarazioni& s = shell::stato();
        s.applicazione = object.get();
        s.app = &app();
        s.PercorsoInstallazione = inst().path();
        s.AziendaCorrente = QStringLiteral("base");
        s.UtenteCorrente = QStringLiteral("Cassiere");
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("FrmMenuPrincipale"))
                delete w;
        // Emptied before the base teardown, so that the shell's state no longer points at the
        // test's application by then.
        shell::stato() = shell::Dichiarazioni{};
        AperturaTest::TearDown();
    }
    // The shell's opening check, as its timer runs it after the load.
    void verifica() {
        shell::FrmMenuPrincipale menu;
        // Stopped so that the check runs once, from the call below, and not a second time from the
        // timer.
        menu.findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
        menu.VerificaApertura();
    }
};

TEST_F(AvvioApertura, TheShellsCheckOpensTheOpeningWhichSavesTheOpenDay) {
    // The opening proposes the advances plus the counted coins of this day: 120.5 + 30 = 150.5,
    // shown further down as "150,5".
    chiusa(QDate(2024, 3, 12), QStringLiteral("120.5"), QStringLiteral("30"), QDate(2024, 3, 13));
    boxes.answer(ui::Yes);
    verifica();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.box(0).text, QStringLiteral("Vuoi effettuare l'apertura?"));
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Apertura"));
    QWidget* menu = aperta("FrmArchivi");
    ASSERT_NE(menu, nullptr) << "Yes starts the cash menu";
    EXPECT_EQ(aperta("FrmApertura"), nullptr) << "the opening comes with the menu's timer";
    // 120 ms is still short of the menu's 200 ms timer, so no window may be there; the next 250 ms
    // bring the total to 370 and leave a margin for slow machines.
    QTest::qWait(120);
    EXPECT_EQ(aperta("FrmApertura"), nullptr);
    QTest::qWait(250);
    ASSERT_NE(aperta("FrmApertura"), nullptr) << "200 ms after the menu";
    auto* w = static_cast<FrmApertura*>(aperta("FrmApertura"));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("MonetaPartenza"))->text(), QStringLiteral("150,5"));

    // A missing button ends only this lambda, not the test.
    const auto clic = [w](const QString& nome) {
        auto* b = w->findChild<QPushButton*>(nome);
        ASSERT_NE(b, nullptr) << nome.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    };
    clic(QStringLiteral("CmdAvanti"));
    // nomeDi turns the keypad's own key name into the one the button has in this window. The keys
    // give 150,5, the same as the proposed amount, hence the 0 stored as AperturaVariazione.
    for (const char* nome : {"Cmd1", "Cmd5", "Cmd0", "cmdVirgola", "Cmd5"})
        clic(w->tastierino()->nomeDi(QString::fromLatin1(nome)));
    w->findChild<QDateEdit*>(QStringLiteral("txtDataApertura"))->setDate(QDate(2024, 3, 15));
    clic(QStringLiteral("CmdAvanti"));
    EXPECT_EQ(w->findChild<QTabWidget*>()->currentIndex(), 2);
    // The same button now saves, so the next click on CmdAvanti asks for confirmation instead of
    // turning a page.
    EXPECT_EQ(w->findChild<QPushButton*>(QStringLiteral("CmdAvanti"))->text(), QStringLiteral("Salvataggio"));
    boxes.answer({ui::Yes, ui::Ok});
    clic(QStringLiteral("CmdAvanti"));
    // The first box is still the question of the shell's check, as the boxes were not cleared
    // since.
    EXPECT_EQ(boxes.texts().mid(1), (QStringList{QStringLiteral("Confermi il salvataggio?"),
                                                 QStringLiteral("Salvataggio effettuato")}));
    // Row 0 is the closed day written at the start. The two empty fields at the end are
    // DataChiusura and ValoreAcconti, which a new opening leaves unset.
    EXPECT_EQ(aperture().value(1),
              QStringLiteral("2024-03-15|Cassiere|150,5|0|0|0|0|0|0||0|0|2024-03-14|Cassiere||"));
    EXPECT_EQ(app().Data(), QStringLiteral("15/03/2024"));
    // Polled, since the window may go away only once the event loop has run.
    QTRY_VERIFY(aperta("FrmApertura") == nullptr);

    // the next start finds the open day and offers no opening
    menu->close();
    boxes.clear();
    verifica();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    // Meaningful only because the first menu was closed above; still visible, it would be found
    // here.
    EXPECT_EQ(aperta("FrmArchivi"), nullptr);
}

} // namespace
} // namespace tiv::conteggi::test
