// The fund wizard FrmOperazione and the unloading wizard FrmScarico, opened by the change-machine menu that
// the shell's launcher starts through the built plugin, on SQLite or on the test MariaDB: every key clicked
// by its control name, and the rows each save leaves.

#include "extensions/changemachines/tests/lanciofixture.h"
#include "extensions/changemachines/tests/nometasto.h"
#include "platform/sys/dates.h"
#include "platform/ui/caption.h"
#include "platform/ui/twips.h"

#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

namespace tiv::cambiamonete::test {
namespace {

// Plays a cashier's session: procedura presses a mode button of the launched menu, and the lambda
// it receives works the wizard while its modal loop is running. Inside the lambda, tasti and clic
// press controls by name and testo, sfondo and mostrato read what they show. Once the window has
// closed, testa, movimenti, linee and incassi read the saved rows back as text joined with "|" for
// comparison as whole lines. Answers to message boxes are set before the step that opens them,
// because the click does not return until the box is answered. The date constants match the clock
// fixed by AvvioTest, while DemoTest builds its own hall and works on the current day.
const QDate Competenza(2024, 3, 14);
// A column that holds just the day reads back with a midnight time, so expected rows use this form
// for accounting dates.
const QString Oggi0 = QStringLiteral("2024-03-14 00:00:00");
// The moment at which AvvioTest::SetUp stops the clock. The two must be changed together, or every
// expected movement row differs.
const QString Ora = QStringLiteral("2024-03-14 09:00:00");

// Indexes depend on the wizard: the fund wizard has four tabs and the unloading three, so tab 2 is
// the withdrawal page in the first and the summary in the second.
QTabWidget* tab(QWidget* w) {
    return w->findChild<QTabWidget*>(QStringLiteral("Tab1"));
}

// A label's or a box's text.
QString testo(QWidget* w, const char* nome) {
    const QString n = QString::fromLatin1(nome);
    // The two classes share no text() in a common base, so each type is tried in turn.
    if (auto* t = w->findChild<QLineEdit*>(n))
        return t->text();
    if (auto* l = w->findChild<QLabel*>(n))
        return l->text();
    // Records a failure but lets the test go on. The empty result then fails the caller's
    // comparison as well, unless that expects an empty text.
    ADD_FAILURE() << "no control " << nome;
    return {};
}

// ASSERT_TRUE returns from this helper alone, so after a missing control the caller's next steps
// still run. The name in the message tells which step went wrong first.
void clic(QWidget* w, const QString& nome) {
    QPushButton* b = pulsante(w, nome);
    ASSERT_TRUE(b) << nome.toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
}

// Clicks a sequence written with blanks: the keys of keypad `pad` by their captions, any other word the
// control of that name.
void tasti(QWidget* w, int pad, const char* sequenza) {
    for (const QString& t : QString::fromLatin1(sequenza).split(u' ', Qt::SkipEmptyParts)) {
        // A word is a key if it is one digit or if nomeTasto knows a special name for it. "+"
        // gives CmdPiu, which differs from "Cmd+", so it is a key. "cmdInsBanconote" gives just
        // the fallback "CmdcmdInsBanconote" and is taken as a control name. Digits need their own
        // test because "Cmd7" is the fallback form too.
        const bool tasto = (t.size() == 1 && t[0].isDigit()) || nomeTasto(t) != QStringLiteral("Cmd") + t;
        // Keys carry the number of their keypad, such as Cmd7(1), so `pad` must be that of the tab
        // in use. Control names are used as written.
        clic(w, tasto ? nomeTasto(t) + QStringLiteral("(%1)").arg(pad) : t);
    }
}

// Without a name it reads the window itself. A missing control gives an invalid QColor, which
// equals no real colour.
QColor sfondo(QWidget* w, const char* nome = nullptr) {
    QWidget* c = nome ? w->findChild<QWidget*>(QString::fromLatin1(nome)) : w;
    return c ? c->palette().color(QPalette::Window) : QColor();
}

bool mostrato(QWidget* w, const char* nome) {
    QWidget* c = w->findChild<QWidget*>(QString::fromLatin1(nome));
    // isHidden() asks whether the control itself was hidden. isVisible() would also be false for a
    // control on a tab that is not in front. A missing control counts as not shown.
    return c && !c->isHidden();
}

// Adds to the launcher fixture one menu per test, the way into a wizard, and readers for the four
// tables that a save can touch.
class ProcedureTest : public AvvioTest {
protected:
    void SetUp() override {
        AvvioTest::SetUp();
        // The same day as the fixed clock and as Competenza. The wizards' date box starts from it.
        app().setData(QStringLiteral("14/03/2024"));
    }
    QWidget* menu() {
        // Launched at first use and not in SetUp, so that a test can add machines or change venues
        // before the plugin is started. Later calls reuse the same window, which lets one test run
        // several modes in a row.
        if (!menu_)
            menu_ = lancia();
        // When the launch fails the pointer is null, and the texts of the message boxes shown so
        // far are the best hint of the cause.
        EXPECT_TRUE(menu_) << boxes.texts().join(u'|').toStdString();
        return menu_;
    }
    // Opens the wizard of a mode button and runs `dentro` while it is shown.
    void procedura(const char* tasto, const std::function<void(QWidget*)>& dentro) {
        // modale recognises the window by its object name, so the name has to follow the button: a
        // wrong one would count as a window that did not open.
        const bool scarico = QLatin1String(tasto) == QLatin1String("CmdSvuoto");
        modale(pulsante(menu(), QString::fromLatin1(tasto)), scarico ? "FrmScarico" : "FrmOperazione",
               dentro);
    }
    // The summary's nine figures of the fund wizard, in the order of its frame.
    static QStringList riepilogo(QWidget* w) {
        // Three figures put in (coins, notes, total), three taken out in the same order, then the
        // net total, net coins and net notes. Putting in 12,5 of coins and taking out 2 of notes
        // ends with 10,5, 12,5 and -2.
        QStringList out;
        for (const char* n : {"lblMIns", "lblBIns", "lblTotInserito", "lblMPrel", "lblBPrel",
                              "lblTotPrelevato", "lblTotale", "lblMTot", "lblBTot"})
            out << testo(w, n);
        return out;
    }
    // One line per posted header, oldest first. StileIncasso follows the mode and not the sign: 2
    // for a set-up, 3 for a close or an unloading, even when the amount is 0.
    QStringList testa() {
        return righe(QStringLiteral("select DataRegistrazione, CodLocale, CodCausale, Chiuso, StileIncasso, "
                                    "cambiamonete, Annotazioni from NoteTeste order by id"));
    }
    // The four amounts are coins in, coins out, notes in and notes out. IdTesta comes last and is
    // 0 for a movement that no header has taken up yet.
    QStringList movimenti() {
        return righe(
            QStringLiteral("select DataOperazione, iddata, idoperatore, LinkCambiamonete, CaricoMonete, "
                           "ScaricoMonete, CaricoCarta, ScaricoCarta, IdTesta from NoteCambiamonete "
                           "order by id"));
    }
    // A posting with a net amount leaves two lines that balance, one on the cash account and one
    // on the hopper's. Riga orders them within their header.
    QStringList linee() {
        return righe(QStringLiteral("select IdTesta, Riga, Descrizione, Dare, Avere, CodConto, idData from "
                                    "NoteRighe order by IdTesta, Riga"));
    }
    // LivelloH3 holds the net movement and Cassetto the balance left: taking 180 out of 200 gives
    // -180 and 20. Ammanchi is filled by an unloading and stays empty for a set-up.
    QStringList incassi() {
        return righe(
            QStringLiteral("select IdTesta, LinkScheda, CodLocale, LivelloH3, Cassetto, MonetaAggiunta, "
                           "BanconoteAggiunte, MonetaRitirata, BanconoteRitirate, Ammanchi, idData "
                           "from NoteIncassi order by id"));
    }

    // Null until menu() is first called. It is not deleted here; the fixture's TearDown closes the
    // windows still visible.
    QWidget* menu_ = nullptr;
};

TEST_F(ProcedureTest, ASetUpTypedOnTheKeypadThenACloseArePostedFromTheMenu) {
    boxes.answer(ui::Yes);
    procedura("CmdApertura", [&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("APERTURA"));
        EXPECT_EQ(sfondo(w), QColor(192, 255, 192));
        EXPECT_EQ(tab(w)->currentIndex(), 0);
        EXPECT_EQ(testo(w, "LabAgente"), QStringLiteral("Operatore : Cassiere"));
        EXPECT_EQ(w->findChild<QDateEdit*>(QStringLiteral("txtData"))->date(), Competenza);
        // The tap both chooses machine 11 and moves to the next tab, so no forward click is
        // needed.
        clic(w, QStringLiteral("CmdApparecchio(0)"));
        EXPECT_EQ(tab(w)->currentIndex(), 1);
        EXPECT_EQ(testo(w, "Bottone"), QStringLiteral("11"));
        EXPECT_EQ(ui::caption(w->findChild<QLabel*>(QStringLiteral("LabApparecchio(1)"))),
                  QStringLiteral("M11\rCambio 11\r"));
        // Each amount is typed first and then sent to its field by the field's own key. The second
        // one reads 20 and not 10020, so that key also starts a new entry.
        tasti(w, 0, "1 0 0 cmdInsBanconote 2 0 CmdInsMonete");
        EXPECT_EQ(testo(w, "txtInsBanconote"), QStringLiteral("100"));
        EXPECT_EQ(testo(w, "txtInsMonete"), QStringLiteral("20"));
        EXPECT_EQ(testo(w, "lblBanMon"), QStringLiteral("120"));
        // Machine 11 has no movement yet, so the balance is just the 100 and 20 typed.
        EXPECT_EQ(testo(w, "lblSaldo(0)"), QStringLiteral("120"));
        w->grab().save(QStringLiteral(TIV_BUILD_DIR "/tests/cambiamonete-operazione-denaro.png"));
        clic(w, QStringLiteral("CmdAvanti1"));
        EXPECT_EQ(tab(w)->currentIndex(), 2);
        EXPECT_EQ(testo(w, "lblSaldo(1)"), QStringLiteral("120"));
        clic(w, QStringLiteral("CmdAvanti1"));
        EXPECT_EQ(tab(w)->currentIndex(), 3);
        // The forward button becomes the save button on the last tab. Its name does not change,
        // which is why the later steps still click CmdAvanti1.
        EXPECT_EQ(pulsante(w, QStringLiteral("CmdAvanti1"))->text(), QStringLiteral("Salvataggio"));
        EXPECT_EQ(riepilogo(w), (QStringList{"20", "100", "120", "0", "0", "0", "120", "20", "100"}));
        EXPECT_TRUE(mostrato(w, "FrameChiusura"));
        QTest::keyClicks(w->findChild<QTextEdit*>(QStringLiteral("txtAnnotazioni")),
                         QStringLiteral("fondo mb"));
        w->grab().save(QStringLiteral(TIV_BUILD_DIR "/tests/cambiamonete-operazione-riepilogo.png"));
        // This click runs the question, the save and the closing of the window, so everything the
        // wizard shows has to be checked before it.
        clic(w, QStringLiteral("CmdAvanti1"));
        EXPECT_FALSE(w->isVisible());
    });
    ASSERT_EQ(boxes.texts(), (QStringList{"Confermi il salvataggio?", "Salvataggio effettuato"}));
    EXPECT_EQ(boxes.box(1).title, QStringLiteral("Conferma"));
    EXPECT_EQ(boxes.box(1).icon, ui::Information);
    const QString h1 = QString::number(ultimaTesta());
    // The note typed on the summary goes to the header, next to the net amount of 120.
    EXPECT_EQ(testa(), QStringList{Oggi0 + "|L7|CAM|0|2|120|fondo mb"});
    EXPECT_EQ(movimenti(), QStringList{Oggi0 + "|" + Ora + "|Cassiere|11|20|0|100|0|" + h1});
    EXPECT_EQ(incassi(), QStringList{h1 + "|11|L7|120|120|20|100|0|0||" + Oggi0});
    // Money moves from the cash account, credited with 120, to the hopper's, debited with the same
    // amount.
    EXPECT_EQ(linee(),
              (QStringList{h1 + "|1|Variazione Cambiamonete|0|120|" + ContoCassa + "|" + Oggi0,
                           h1 + "|2|Variazione Hopper Cambiamonete|120|0|" + ContoHopper + "|" + Oggi0}));
    EXPECT_EQ(valore(QStringLiteral("select operazione from LogOperazioni")),
              QStringLiteral("Ins. cambiamonete"));

    // The counting close of the same machine: notes 50 and coins 30 taken out.
    boxes.clear();
    boxes.answer(ui::Yes);
    procedura("cmdChiusura", [&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("CHIUSURA"));
        EXPECT_EQ(tab(w)->currentIndex(), 0);
        clic(w, QStringLiteral("CmdApparecchio(0)"));
        // The close also passes through the tab for money put in. Leaving it empty keeps those
        // amounts at 0.
        clic(w, QStringLiteral("CmdAvanti1"));
        EXPECT_EQ(testo(w, "lblSaldo(1)"), QStringLiteral("120"));
        // Keypad 1 belongs to the withdrawal tab. Taking out 50 and 30 brings the balance from 120
        // to 40.
        tasti(w, 1, "5 0 cmdRitBanconote 3 0 cmdRitMonete");
        EXPECT_EQ(testo(w, "lbltotrit"), QStringLiteral("80"));
        EXPECT_EQ(testo(w, "lblSaldo(1)"), QStringLiteral("40"));
        clic(w, QStringLiteral("CmdAvanti1"));
        // What is taken out has a plain sign in its own three figures and turns negative in the
        // net ones.
        EXPECT_EQ(riepilogo(w), (QStringList{"0", "0", "0", "30", "50", "80", "-80", "-30", "-50"}));
        clic(w, QStringLiteral("CmdAvanti1"));
    });
    EXPECT_EQ(boxes.texts(), (QStringList{"Confermi il salvataggio?", "Salvataggio effettuato"}));
    const QString h2 = QString::number(ultimaTesta());
    EXPECT_EQ(testa(), (QStringList{Oggi0 + "|L7|CAM|0|2|120|fondo mb", Oggi0 + "|L7|CAM|0|3|-80|"}));
    // Skips the two lines of the set-up. With a net of -80 the sides are reversed: cash is debited
    // and the hopper credited, both with a positive figure.
    EXPECT_EQ(linee().mid(2),
              (QStringList{h2 + "|1|Variazione Cambiamonete|80|0|" + ContoCassa + "|" + Oggi0,
                           h2 + "|2|Variazione Hopper Cambiamonete|0|80|" + ContoHopper + "|" + Oggi0}));
    EXPECT_EQ(movimenti().at(1), Oggi0 + "|" + Ora + "|Cassiere|11|0|30|0|50|" + h2);
    EXPECT_EQ(invarianti(h2.toLongLong()), QStringList());
}

TEST_F(ProcedureTest, AVariationWritesOnePendingMovementAndNoHeaderForAMachineIdBeyondSixteenBits) {
    // An id of 70000 does not fit in sixteen bits; cut to that size it would become 4464 and match
    // no machine of this test.
    macchina(70000);
    // Gives the machine 5 to start from, so the balances below also prove that the long id finds
    // its own movements.
    movimento(70000, Storia, "5");
    boxes.answer(ui::Yes);
    procedura("cmdVariazione", [&](QWidget* w) {
        EXPECT_EQ(sfondo(w), QColor(255, 255, 192));
        // Slots follow 11, 12 and 13, so the added machine is the fourth.
        clic(w, QStringLiteral("CmdApparecchio(3)"));
        EXPECT_EQ(testo(w, "Bottone"), QStringLiteral("70000"));
        tasti(w, 0, "1 2 , 5 CmdInsMonete");
        // The stored 5 plus 12,5 typed. The withdrawal of 2 then gives 15,5.
        EXPECT_EQ(testo(w, "lblSaldo(0)"), QStringLiteral("17,5"));
        clic(w, QStringLiteral("CmdAvanti1"));
        tasti(w, 1, "2 cmdRitBanconote");
        EXPECT_EQ(testo(w, "lblSaldo(1)"), QStringLiteral("15,5"));
        clic(w, QStringLiteral("CmdAvanti1"));
        // A variation has no notes to write, so the frame that holds them is hidden on the
        // summary.
        EXPECT_FALSE(mostrato(w, "FrameChiusura"));
        EXPECT_FALSE(mostrato(w, "lblAmmanchi"));
        EXPECT_EQ(riepilogo(w), (QStringList{"12,5", "0", "12,5", "0", "2", "2", "10,5", "12,5", "-2"}));
        clic(w, QStringLiteral("CmdAvanti1"));
    });
    EXPECT_EQ(boxes.texts(), (QStringList{"Confermi il salvataggio?", "Salvataggio effettuato"}));
    // The first row is the seeded movement. The new one ends with IdTesta 0, which marks it as
    // waiting for a later posting.
    EXPECT_EQ(movimenti().mid(1), QStringList{Oggi0 + "|" + Ora + "|Cassiere|70000|12,5|0|0|2|0"});
    EXPECT_EQ(conta(QStringLiteral("NoteTeste")), 0);
    EXPECT_EQ(conta(QStringLiteral("NoteIncassi")), 0);
    EXPECT_EQ(conta(QStringLiteral("NoteRighe")), 0);
}

TEST_F(ProcedureTest, AnUnloadingShowsTheShortageAgainstTheBalanceAndPostsIt) {
    // Machine 12 holds 200 from an older header.
    movimento(12, Storia, "200");
    boxes.answer(ui::Yes);
    procedura("CmdSvuoto", [&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("SCARICO"));
        EXPECT_EQ(sfondo(w), QColor(Qt::white));
        // An unloading puts no money in, so the tab for that is absent and the later indexes are
        // one lower than in the fund wizard.
        EXPECT_EQ(tab(w)->count(), 3);
        clic(w, QStringLiteral("CmdApparecchio(1)"));
        EXPECT_EQ(tab(w)->currentIndex(), 1);
        EXPECT_EQ(testo(w, "lblSaldo(1)"), QStringLiteral("200"));
        // The notes key moves the wizard on by itself: back to type the coins.
        tasti(w, 1, "1 5 0 cmdRitBanconote");
        EXPECT_EQ(tab(w)->currentIndex(), 2);
        clic(w, QStringLiteral("CmdIndietro"));
        // Going back has not lost the 150 of notes: the balance and the total below count both
        // amounts.
        tasti(w, 1, "3 0");
        QTest::mouseClick(pulsante(w, QStringLiteral("cmdRitMonete")), Qt::LeftButton);
        EXPECT_EQ(tab(w)->currentIndex(), 2);
        clic(w, QStringLiteral("CmdIndietro"));
        // 200 held, less 150 of notes and 30 of coins.
        EXPECT_EQ(testo(w, "lblSaldo(1)"), QStringLiteral("20"));
        EXPECT_EQ(testo(w, "lbltotrit"), QStringLiteral("180"));
        clic(w, QStringLiteral("CmdAvanti1"));
        EXPECT_EQ(testo(w, "lblTotPrelevato"), QStringLiteral("180"));
        EXPECT_EQ(testo(w, "lblAmmanchiDesc"), QStringLiteral("AMMANCHI:"));
        // Money taken out less the balance held: 180 - 200 = -20. A negative figure is a shortage.
        EXPECT_EQ(testo(w, "lblAmmanchi"), QStringLiteral("-20"));
        EXPECT_TRUE(mostrato(w, "lblAmmanchi") && mostrato(w, "lblAmmanchiDesc") &&
                    mostrato(w, "FrameChiusura"));
        w->grab().save(QStringLiteral(TIV_BUILD_DIR "/tests/cambiamonete-scarico-riepilogo.png"));
        clic(w, QStringLiteral("CmdAvanti1"));
        EXPECT_FALSE(w->isVisible());
    });
    EXPECT_EQ(boxes.texts(), (QStringList{"Confermi il salvataggio?", "Salvataggio effettuato"}));
    // The unloading takes the first venue, active or not.
    const QString h = QString::number(ultimaTesta());
    EXPECT_EQ(testa(), QStringList{Oggi0 + "|L0|CAM|0|3|-180|"});
    // After the machine and the venue come the net -180, the 20 left, nothing added, 30 of coins
    // and 150 of notes taken, and the shortage of -20.
    EXPECT_EQ(incassi(), QStringList{h + "|12|L0|-180|20|0|0|30|150|-20|" + Oggi0});
    EXPECT_EQ(linee(),
              (QStringList{h + "|1|Variazione Cambiamonete|180|0|" + ContoCassa + "|" + Oggi0,
                           h + "|2|Variazione Hopper Cambiamonete|0|180|" + ContoHopper + "|" + Oggi0}));
    // The shortage is recorded in NoteIncassi alone. The lines carry the 180 actually moved, and
    // none goes to the shortage account.
    EXPECT_EQ(
        valore(QStringLiteral("select count(*) from NoteRighe where CodConto = '%1'").arg(ContoAmmanchi)),
        QStringLiteral("0"));
}

// ---- the fund wizard's edge cases ----

TEST_F(ProcedureTest, TheFundWizardsPhasesBalancesAndSummary) {
    movimento(11, Storia, "100");
    // Used in order: Ok for the reminder to choose a machine, No for the question before the save.
    boxes.answer({ui::Ok, ui::No});
    procedura("CmdApertura", [&](QWidget* w) {
        QPushButton* avanti = pulsante(w, QStringLiteral("CmdAvanti1"));
        QPushButton* indietro = pulsante(w, QStringLiteral("CmdIndietro"));
        // Forward before a choice.
        clic(w, QStringLiteral("CmdAvanti1"));
        EXPECT_EQ(boxes.texts(), QStringList{"Selezionare un cambiamonete!"});
        EXPECT_EQ(boxes.box(0).title, QStringLiteral("Cambiamonete"));
        EXPECT_EQ(tab(w)->currentIndex(), 0);
        EXPECT_FALSE(indietro->isEnabled());
        // A tab header leaves the machine page.
        tab(w)->setCurrentIndex(3);
        EXPECT_EQ(tab(w)->currentIndex(), 0);

        clic(w, QStringLiteral("CmdApparecchio(0)"));
        EXPECT_TRUE(indietro->isEnabled());
        EXPECT_EQ(testo(w, "lblSaldo(0)"), QStringLiteral("100"));
        tasti(w, 0, "5 0 cmdInsBanconote 1 0 CmdInsMonete");
        // 100 stored plus 50 and 10.
        EXPECT_EQ(testo(w, "lblSaldo(0)"), QStringLiteral("160"));
        clic(w, QStringLiteral("CmdAvanti1"));
        tasti(w, 1, "5 cmdRitMonete");
        EXPECT_EQ(testo(w, "lblSaldo(1)"), QStringLiteral("155"));
        clic(w, QStringLiteral("CmdIndietro"));
        // Both balance labels show the same running figure, so the 5 withdrawn on the next tab
        // counts here as well.
        EXPECT_EQ(testo(w, "lblSaldo(0)"), QStringLiteral("155"));
        clic(w, QStringLiteral("CmdAvanti1"));
        clic(w, QStringLiteral("CmdAvanti1"));
        // Coins end at 10 - 5 = 5 and notes at 50, which together make the net 55. The stored 100
        // is not part of the summary.
        EXPECT_EQ(riepilogo(w), (QStringList{"10", "50", "60", "5", "0", "5", "55", "5", "50"}));
        EXPECT_FALSE(mostrato(w, "lblAmmanchi"));
        EXPECT_FALSE(mostrato(w, "lblAmmanchiDesc"));
        // Green marks the button as the one that saves; going back must restore both its caption
        // and its colour.
        EXPECT_EQ(avanti->palette().color(QPalette::Button), QColor(0, 255, 0));

        // No to the question: the summary again, still "Salvataggio".
        clic(w, QStringLiteral("CmdAvanti1"));
        EXPECT_EQ(boxes.texts().last(), QStringLiteral("Confermi il salvataggio?"));
        EXPECT_EQ(tab(w)->currentIndex(), 3);
        EXPECT_EQ(avanti->text(), QStringLiteral("Salvataggio"));
        // Position 6 is the net total, unchanged after the refusal.
        EXPECT_EQ(riepilogo(w).at(6), QStringLiteral("55"));

        // Back from the summary, then twice more.
        clic(w, QStringLiteral("CmdIndietro"));
        EXPECT_EQ(tab(w)->currentIndex(), 2);
        EXPECT_EQ(avanti->text(), QStringLiteral("&Avanti"));
        EXPECT_EQ(avanti->palette().color(QPalette::Button), QApplication::palette().color(QPalette::Button));
        clic(w, QStringLiteral("CmdIndietro"));
        clic(w, QStringLiteral("CmdIndietro"));
        EXPECT_EQ(tab(w)->currentIndex(), 0);
        EXPECT_FALSE(indietro->isEnabled());
        // The chosen machine stays highlighted; keys reach no keypad here.
        EXPECT_EQ(pulsante(w, QStringLiteral("CmdApparecchio(0)"))->palette().color(QPalette::Button),
                  QColor(192, 192, 0));
        QTest::keyClicks(w, QStringLiteral("7b"));
        // Still the amount typed earlier. A stray "7" or "b" acting on the keypad would change it
        // or the display below.
        EXPECT_EQ(testo(w, "txtInsBanconote"), QStringLiteral("50"));
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("LabValore(0)"))->text(), QStringLiteral("0,00"));

        // A new date counts at the next move.
        movimento(11, Competenza.addDays(1), "1000");
        w->findChild<QDateEdit*>(QStringLiteral("txtData"))->setDate(Competenza.addDays(1));
        clic(w, QStringLiteral("CmdAvanti1"));
        // 100 and 1000 stored, plus 60 put in, less 5 taken out.
        EXPECT_EQ(testo(w, "lblSaldo(0)"), QStringLiteral("1155"));

        // The window's late-bound methods, in their order.
        const QMetaObject* m = w->metaObject();
        // indexOfMethod finds just what the meta-object exposes, so both have to stay invokable by
        // name. The calls further down prove that each one exists.
        EXPECT_LT(m->indexOfMethod("ConteggiaValori(int)"), m->indexOfMethod("AggiornaVideo()"));
        // Leaves the sum pending, without "=", so that the call below has something to work out.
        tasti(w, 0, "2 + 3");
        // The argument is the number of the keypad whose pending sum is completed: 2 + 3 shows 5.
        ASSERT_TRUE(QMetaObject::invokeMethod(w, "ConteggiaValori", Q_ARG(int, 0)));
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("LabValore(0)"))->text(), QStringLiteral("5"));
        movimento(11, Competenza, "0.5");
        // Reads the balance again with no move of the wizard. The new half is dated before the day
        // selected, so it counts. SQL takes it as 0.5 and the label shows a comma.
        ASSERT_TRUE(QMetaObject::invokeMethod(w, "AggiornaVideo"));
        EXPECT_EQ(testo(w, "lblSaldo(0)"), QStringLiteral("1155,5"));
    });
    // The save was refused and the window then closed, so nothing may have been posted.
    EXPECT_EQ(conta(QStringLiteral("NoteTeste")), 0);
}

TEST_F(ProcedureTest, EachFundModeHasItsCaptionColoursAndNotesAndSavesZeros) {
    const struct {
        const char* tasto;
        const char* modo;
        QColor colore;
        // Whether the summary shows the frame with the notes.
        bool annotazioni;
    } modi[] = {
        {"CmdApertura", "APERTURA", QColor(192, 255, 192), true},
        {"cmdVariazione", "VARIAZIONE", QColor(255, 255, 192), false},
        {"cmdChiusura", "CHIUSURA", QColor(255, 192, 192), true},
    };
    for (const auto& m : modi) {
        SCOPED_TRACE(m.modo);
        // The list of boxes grows until it is cleared, and each pass compares it whole.
        boxes.clear();
        boxes.answer(ui::Yes);
        procedura(m.tasto, [&](QWidget* w) {
            EXPECT_EQ(w->windowTitle(), QString::fromLatin1(m.modo));
            for (const char* n : {"LabApparecchio(1)", "Bottone", "LabAgente", "Lab1(2)"})
                EXPECT_EQ(sfondo(w, n), m.colore) << n;
            EXPECT_EQ(sfondo(w), m.colore);
            EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
            // 14160 by 8895 twips, which is 944 by 593 pixels at 15 twips a pixel.
            EXPECT_EQ(w->size(), QSize(ui::pixels(14160), ui::pixels(8895)));
            clic(w, QStringLiteral("CmdApparecchio(2)"));
            clic(w, QStringLiteral("CmdAvanti1"));
            clic(w, QStringLiteral("CmdAvanti1"));
            // Nothing was typed, so all nine figures are plain zeros. The save must accept them
            // all the same.
            EXPECT_EQ(riepilogo(w), QStringList(9, QStringLiteral("0")));
            EXPECT_EQ(mostrato(w, "FrameChiusura"), m.annotazioni);
            EXPECT_FALSE(mostrato(w, "lblAmmanchi"));
            clic(w, QStringLiteral("CmdAvanti1"));
            EXPECT_FALSE(w->isVisible());
        });
        EXPECT_EQ(boxes.texts(), (QStringList{"Confermi il salvataggio?", "Salvataggio effettuato"}));
    }
    // Three movements of zeros; the variation's went to the close's header.
    EXPECT_EQ(righe(QStringLiteral(
                  "select LinkCambiamonete, CaricoMonete, ScaricoMonete, CaricoCarta, ScaricoCarta "
                  "from NoteCambiamonete")),
              QStringList(3, QStringLiteral("13|0|0|0|0")));
    // Two headers for three saves, since the variation posts none. Each mode keeps its own style
    // although both amounts are 0.
    EXPECT_EQ(righe(QStringLiteral("select StileIncasso, cambiamonete from NoteTeste order by id")),
              (QStringList{"2|0", "3|0"}));
    // A net of 0 leaves no line, while the movements and headers are still written.
    EXPECT_EQ(conta(QStringLiteral("NoteRighe")), 0);
}

TEST_F(ProcedureTest, TheLayoutOfBothWizards) {
    const struct {
        const char* tasto;
        const char* nome;
        QRect twips;
    } posti[] = {
        {"CmdApertura", "FrmApparecchi", {120, 420, 11535, 6735}},
        {"CmdApertura", "Picture1(0)", {60, 1080, 6375, 2175}},
        {"CmdApertura", "FrmTastiera(0)", {6480, 495, 5175, 6615}},
        {"CmdApertura", "cmdInsBanconote", {180, 3420, 2895, 1095}},
        {"CmdApertura", "CmdInsMonete", {3360, 3420, 2895, 1095}},
        {"CmdApertura", "Picture1(1)", {60, 1080, 6375, 2175}},
        {"CmdApertura", "cmdRitMonete", {3360, 3420, 2895, 1095}},
        {"CmdSvuoto", "FrmApparecchi", {600, 600, 11535, 6735}},
        {"CmdSvuoto", "Picture1(1)", {540, 1200, 6375, 2175}},
        {"CmdSvuoto", "FrmTastiera(1)", {6960, 615, 5175, 6615}},
        {"CmdSvuoto", "cmdRitBanconote", {660, 3540, 2895, 1095}},
        {"CmdSvuoto", "cmdRitMonete", {3840, 3540, 2895, 1095}},
    };
    for (const char* tasto : {"CmdApertura", "CmdSvuoto"}) {
        procedura(tasto, [&](QWidget* w) {
            QTabWidget* t = tab(w);
            EXPECT_EQ(t->geometry(), ui::pixels(1560, 60, 12435, 7695));
            for (const auto& p : posti) {
                // One table serves both wizards, and each pass takes the rows of its own button.
                if (qstrcmp(p.tasto, tasto) != 0)
                    continue;
                QWidget* c = w->findChild<QWidget*>(QString::fromLatin1(p.nome));
                // Returns from the lambda alone, so a missing control ends the checks of this
                // wizard and the loop goes on to the next.
                ASSERT_TRUE(c) << p.nome;
                // Measured from the corner of the tab widget and not of the page, so the height of
                // the tab strip is part of the expected position.
                EXPECT_EQ(QRect(c->mapTo(t, QPoint(0, 0)), c->size()),
                          ui::pixels(p.twips.x(), p.twips.y(), p.twips.width(), p.twips.height()))
                    << p.nome;
            }
            const QStringList schede =
                qstrcmp(tasto, "CmdSvuoto") == 0
                    ? QStringList{"Seleziona Apparecchio", "Denaro Prelevato", "Riepilogo"}
                    : QStringList{"Seleziona Apparecchio", "Denaro Introdotto", "Denaro Prelevato",
                                  "Riepilogo"};
            QStringList lette;
            for (int i = 0; i < t->count(); ++i)
                lette << t->tabText(i);
            EXPECT_EQ(lette, schede);
            // Both wizards are expected to carry the same phase captions, including the unloading
            // with its three tabs.
            EXPECT_EQ(testo(w, "Label2(1)"), QStringLiteral("Denaro Ritirato Fase 3/4"));
            EXPECT_EQ(testo(w, "Label2(4)"), QStringLiteral("Riepilogo Fase 4/4"));
            EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("LabApparecchio(1)"))->font().pointSizeF(), 13.5);
            EXPECT_EQ(pulsante(w, QStringLiteral("CmdIndietro"))->geometry(),
                      ui::pixels(9480, 7800, 1215, 855));
            EXPECT_EQ(pulsante(w, QStringLiteral("CmdChiudi"))->geometry(),
                      ui::pixels(12000, 7800, 1215, 855));
            // The window's name is part of the picture's, so the second pass does not overwrite
            // the first.
            w->grab().save(QStringLiteral(TIV_BUILD_DIR "/tests/cambiamonete-%1.png").arg(w->objectName()));
        });
    }
    // Neither wizard was saved. Opening one, and closing it again through modale, must not ask
    // anything.
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(ProcedureTest, WithOnlyInactiveVenuesTheFundWizardWarnsAndTakesHallOne) {
    // Done before the first call of menu(), so the wizard finds no active venue when it opens.
    run(QStringLiteral("update AnagraficaLocali set attiva = 0"));
    boxes.answer({ui::Ok, ui::Yes});
    procedura("CmdApertura", [&](QWidget* w) {
        // The warning is already there when the lambda starts: it comes up while the wizard opens
        // and does not prevent that.
        EXPECT_EQ(boxes.texts(),
                  QStringList{"Attenzione!! Bisogna aver impostato un locale prima di procedere.!"});
        EXPECT_EQ(boxes.box(0).icon, ui::Critical);
        EXPECT_EQ(boxes.box(0).title, QStringLiteral("TivCambiamonete"));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("APERTURA"));
        clic(w, QStringLiteral("CmdApparecchio(0)"));
        clic(w, QStringLiteral("CmdAvanti1"));
        clic(w, QStringLiteral("CmdAvanti1"));
        clic(w, QStringLiteral("CmdAvanti1"));
    });
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Salvataggio effettuato"));
    // The header takes the code "1", which here stands for no active row of the table. The
    // unloading instead takes the code of the first row.
    EXPECT_EQ(valore(QStringLiteral("select CodLocale from NoteTeste")), QStringLiteral("1"));
}

// ---- the unloading's edge cases ----

TEST_F(ProcedureTest, TheUnloadingsShortageOrSurplusByCase) {
    movimento(12, Storia, "200");
    // Each case is compared with the 200 held: 180 is short by 20, 215 is 15 over, and 200 is
    // even.
    const struct {
        const char *banconote, *monete, *descrizione, *valore;
    } casi[] = {
        {"1 5 0", "3 0", "AMMANCHI:", "-20"},
        {"2 0 0", "1 5", "SOPRAVVENIENZE:", "15"},
        {"1 8 0", "2 0", "AMMANCHI/SOPRAVVENIENZE:", "0"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.descrizione);
        procedura("CmdSvuoto", [&](QWidget* w) {
            clic(w, QStringLiteral("CmdApparecchio(1)"));
            tasti(w, 1, c.banconote);
            // No keypad caption here, just control names. The notes key jumps to the summary, so
            // Back is needed before the coins can be typed.
            tasti(w, 1, "cmdRitBanconote CmdIndietro");
            tasti(w, 1, c.monete);
            tasti(w, 1, "cmdRitMonete");
            EXPECT_EQ(tab(w)->currentIndex(), 2);
            EXPECT_EQ(testo(w, "lblAmmanchiDesc"), QString::fromLatin1(c.descrizione));
            EXPECT_EQ(testo(w, "lblAmmanchi"), QString::fromLatin1(c.valore));
        });
    }
    EXPECT_EQ(boxes.texts(), QStringList());
    // Each pass closes its wizard unsaved, which is why the next case can count on the same 200.
    EXPECT_EQ(conta(QStringLiteral("NoteTeste")), 0);
}

TEST_F(ProcedureTest, TheUnloadingRecomputesAfterBackAndAtANewDateAndKeepsItsPageOnResize) {
    procedura("CmdSvuoto", [&](QWidget* w) {
        // Unlike the fund wizard this window can be maximised, so the page must hold its place
        // when the size changes.
        EXPECT_TRUE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
        for (const char* n : {"LabApparecchio(1)", "Bottone", "LabAgente"})
            EXPECT_EQ(sfondo(w, n), QColor(Qt::white)) << n;
        QWidget* pagina = w->findChild<QWidget*>(QStringLiteral("FrmApparecchi"));
        QPushButton* ultimo = pulsante(w, QStringLiteral("CmdApparecchio(15)"));
        // Both positions are taken before the resize. Slot 15 is in the last row and column, where
        // stretching would show most.
        const QRect prima = ultimo->geometry();
        const QPoint posto = pagina->mapTo(tab(w), QPoint(0, 0));
        w->resize(w->width() + 200, w->height() + 120);
        QApplication::processEvents();
        EXPECT_EQ(ultimo->geometry(), prima);
        EXPECT_EQ(pagina->mapTo(tab(w), QPoint(0, 0)), posto);

        // Machine 13 has no movement: balance 0.
        clic(w, QStringLiteral("CmdApparecchio(2)"));
        EXPECT_EQ(testo(w, "lblSaldo(1)"), QStringLiteral("0"));
        clic(w, QStringLiteral("CmdAvanti1"));
        EXPECT_EQ(testo(w, "lblAmmanchiDesc"), QStringLiteral("AMMANCHI/SOPRAVVENIENZE:"));
        EXPECT_EQ(testo(w, "lblAmmanchi"), QStringLiteral("0"));
        clic(w, QStringLiteral("CmdIndietro"));
        // The coins key moves on to the summary by itself. With a balance of 0, the 10 taken out
        // are all surplus.
        tasti(w, 1, "1 0 cmdRitMonete");
        EXPECT_EQ(testo(w, "lblAmmanchiDesc"), QStringLiteral("SOPRAVVENIENZE:"));
        EXPECT_EQ(testo(w, "lblAmmanchi"), QStringLiteral("10"));

        // A later date on the money tab: the summary compares with the balance there.
        movimento(13, Competenza.addDays(2), "25");
        // Back to the money tab first, so that the new date is picked up by the forward move.
        clic(w, QStringLiteral("CmdIndietro"));
        w->findChild<QDateEdit*>(QStringLiteral("txtData"))->setDate(Competenza.addDays(2));
        clic(w, QStringLiteral("CmdAvanti1"));
        EXPECT_EQ(testo(w, "lblAmmanchiDesc"), QStringLiteral("AMMANCHI:"));
        // 10 taken out against the 25 that exist two days later.
        EXPECT_EQ(testo(w, "lblAmmanchi"), QStringLiteral("-15"));
    });
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(ProcedureTest, WithOnlyInactiveVenuesTheUnloadingTakesTheFirstRowsCodeSilently) {
    // Leaves one venue in the table, and an inactive one, so the code found below can come from no
    // other row.
    run(QStringLiteral("delete from AnagraficaLocali"));
    run(QStringLiteral("insert into AnagraficaLocali (codlocale, attiva) values ('L0', 0)"));
    boxes.answer(ui::Yes);
    procedura("CmdSvuoto", [&](QWidget* w) {
        // The fund wizard warns at this point when no venue is active. The unloading must open
        // without a message.
        EXPECT_EQ(boxes.texts(), QStringList());
        clic(w, QStringLiteral("CmdApparecchio(0)"));
        clic(w, QStringLiteral("CmdAvanti1"));
        clic(w, QStringLiteral("CmdAvanti1"));
    });
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Salvataggio effettuato"));
    EXPECT_EQ(valore(QStringLiteral("select CodLocale from NoteTeste")), QStringLiteral("L0"));
}

TEST_F(ProcedureTest, TheKeyboardReachesTheKeypadOfTheTabShownInBothWizards) {
    for (const char* tasto : {"CmdApertura", "CmdSvuoto"}) {
        SCOPED_TRACE(tasto);
        procedura(tasto, [&](QWidget* w) {
            // The first money tab uses keypad 0 in the fund wizard and keypad 1 in the unloading.
            const int pad = qstrcmp(tasto, "CmdSvuoto") == 0 ? 1 : 0;
            const auto premi = [&](Qt::Key k, Qt::KeyboardModifiers mod = Qt::NoModifier) {
                // Keys go to the focused control, as from a real keyboard, and to the window when
                // nothing has the focus. The widget is looked up at each key because pressing one
                // can move the focus.
                QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, k, mod);
            };
            QLabel* display = w->findChild<QLabel*>(QStringLiteral("LabValore(%1)").arg(pad));
            // Nothing on the machine page.
            premi(Qt::Key_7);
            EXPECT_EQ(display->text(), QStringLiteral("0,00"));
            clic(w, QStringLiteral("CmdApparecchio(0)"));
            for (Qt::Key k : {Qt::Key_1, Qt::Key_0})
                premi(k);
            // Sent with Shift, which many keyboard layouts need for "+". The wizard has to accept
            // it with the modifier set.
            premi(Qt::Key_Plus, Qt::ShiftModifier);
            EXPECT_EQ(w->focusWidget(), pulsante(w, QStringLiteral("CmdSalva(%1)").arg(pad)));
            premi(Qt::Key_5);
            // Enter: "=", then the focused "Salva" moves the wizard on.
            premi(Qt::Key_Return);
            EXPECT_EQ(display->text(), QStringLiteral("15"));
            // Tab 2 is the withdrawal page in the fund wizard and the summary in the unloading.
            // One Enter both completes 10 + 5 and gets there.
            EXPECT_EQ(tab(w)->currentIndex(), 2);
            // The unloading is on its summary by now and has no second keypad to try.
            if (pad == 0) {
                // The next tab's keypad: "m" presses its coins key.
                for (Qt::Key k : {Qt::Key_4, Qt::Key_M})
                    premi(k);
                EXPECT_EQ(testo(w, "txtRitMonete"), QStringLiteral("4"));
                // 0 - 4: the 15 worked out on the first keypad was not sent to any field, so it
                // does not count in the balance.
                EXPECT_EQ(testo(w, "lblSaldo(1)"), QStringLiteral("-4"));
            }
        });
    }
    EXPECT_EQ(boxes.texts(), QStringList());
}

// ---- the menu's modes ----

TEST_F(ProcedureTest, AWizardClosedUnsavedLeavesTheNextOneOnItsMachinePage) {
    procedura("cmdVariazione", [&](QWidget* w) {
        clic(w, QStringLiteral("CmdApparecchio(0)"));
        // Leaves an amount in the field on purpose; it must neither be saved nor turn up in the
        // next wizard.
        tasti(w, 0, "9 cmdInsBanconote");
        clic(w, QStringLiteral("CmdChiudi"));
        EXPECT_FALSE(w->isVisible());
    });
    procedura("cmdChiusura", [&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("CHIUSURA"));
        EXPECT_EQ(tab(w)->currentIndex(), 0);
        // The second wizard runs from the same menu, so these checks show that the choice and the
        // amounts of the first are not carried over.
        EXPECT_EQ(testo(w, "Bottone"), QStringLiteral("0"));
        EXPECT_EQ(testo(w, "txtInsBanconote"), QStringLiteral("0,00"));
        EXPECT_EQ(sfondo(w), QColor(255, 192, 192));
    });
    // The balances after another mode, then the unloading again.
    modale(pulsante(menu(), QStringLiteral("CmdSaldo")), "frmSaldo", [](QWidget* w) {
        // The 9 typed in the abandoned variation are not part of the balance.
        EXPECT_EQ(ui::caption(pulsante(w, QStringLiteral("CmdApparecchio(0)"))),
                  QString::fromUtf8("M11\rCambio 11\r\r€  0"));
    });
    procedura("CmdSvuoto", [&](QWidget* w) { EXPECT_EQ(w->windowTitle(), QStringLiteral("SCARICO")); });
    EXPECT_EQ(conta(QStringLiteral("NoteCambiamonete")), 0);
    EXPECT_EQ(boxes.texts(), QStringList());
}

// ---- failures ----

TEST_F(ProcedureTest, AFailingPostingKeepsTheSummaryAndTheSameSalvataggioSavesOnceItIsMended) {
    // Makes the insert into NoteIncassi fail, although the posting also has a header and a
    // movement to write.
    rifiuta(QStringLiteral("NoteIncassi"), QStringLiteral("insert"));
    // Yes to the save, Ok to the error, Yes to the second attempt.
    boxes.answer({ui::Yes, ui::Ok, ui::Yes});
    procedura("CmdApertura", [&](QWidget* w) {
        clic(w, QStringLiteral("CmdApparecchio(0)"));
        tasti(w, 0, "4 0 cmdInsBanconote");
        clic(w, QStringLiteral("CmdAvanti1"));
        clic(w, QStringLiteral("CmdAvanti1"));
        QTest::keyClicks(w->findChild<QTextEdit*>(QStringLiteral("txtAnnotazioni")), QStringLiteral("nota"));
        clic(w, QStringLiteral("CmdAvanti1"));
        // The question and the error. The check is fatal because the next line reads the second
        // text by index.
        ASSERT_EQ(boxes.texts().size(), 2);
        EXPECT_TRUE(boxes.texts().at(1).contains(QStringLiteral("scrittura rifiutata")));
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(tab(w)->currentIndex(), 3);
        EXPECT_EQ(pulsante(w, QStringLiteral("CmdAvanti1"))->text(), QStringLiteral("Salvataggio"));
        EXPECT_EQ(testo(w, "lblBIns"), QStringLiteral("40"));
        EXPECT_EQ(w->findChild<QTextEdit*>(QStringLiteral("txtAnnotazioni"))->toPlainText(),
                  QStringLiteral("nota"));
        // Neither the header nor the movement survives the failed insert: a posting is kept whole
        // or not at all.
        EXPECT_EQ(conta(QStringLiteral("NoteTeste")), 0);
        EXPECT_EQ(conta(QStringLiteral("NoteCambiamonete")), 0);

        // Lifted while the wizard is still open, so the retry starts from the amounts and the note
        // that it kept.
        togliRifiuto();
        clic(w, QStringLiteral("CmdAvanti1"));
        EXPECT_FALSE(w->isVisible());
    });
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Salvataggio effettuato"));
    // One confirmation in all, so the failed attempt did not announce a success.
    EXPECT_EQ(boxes.texts().count(QStringLiteral("Salvataggio effettuato")), 1);
    EXPECT_EQ(testa(), QStringList{Oggi0 + "|L7|CAM|0|2|40|nota"});
    EXPECT_EQ(conta(QStringLiteral("NoteCambiamonete")), 1);
}

TEST_F(ProcedureTest, WithoutAccountsThePostingIsRefusedWhileAVariationSaves) {
    // Without these rows the posting has no accounts for its lines, which a variation does not
    // write.
    run(QStringLiteral("delete from TabAssociazioneConti"));
    boxes.answer({ui::Ok, ui::Yes, ui::Ok});
    procedura("CmdApertura", [&](QWidget* w) {
        // The first warning comes at opening. The same text returns when the save is refused,
        // hence twice in the later list.
        EXPECT_EQ(boxes.texts(), QStringList{MancanoConti});
        EXPECT_EQ(boxes.box(0).title, QStringLiteral("Attenzione!!"));
        EXPECT_EQ(boxes.box(0).icon, ui::Critical);
        clic(w, QStringLiteral("CmdApparecchio(0)"));
        tasti(w, 0, "5 cmdInsBanconote");
        clic(w, QStringLiteral("CmdAvanti1"));
        clic(w, QStringLiteral("CmdAvanti1"));
        clic(w, QStringLiteral("CmdAvanti1"));
        EXPECT_EQ(boxes.texts(), (QStringList{MancanoConti, "Confermi il salvataggio?", MancanoConti}));
        // The refusal keeps the wizard open with its data, as any failed save does in these tests.
        EXPECT_TRUE(w->isVisible());
    });
    EXPECT_EQ(conta(QStringLiteral("NoteTeste")), 0);
    EXPECT_EQ(conta(QStringLiteral("NoteCambiamonete")), 0);

    boxes.clear();
    boxes.answer({ui::Ok, ui::Yes});
    procedura("cmdVariazione", [&](QWidget* w) {
        clic(w, QStringLiteral("CmdApparecchio(0)"));
        tasti(w, 0, "5 cmdInsBanconote");
        clic(w, QStringLiteral("CmdAvanti1"));
        clic(w, QStringLiteral("CmdAvanti1"));
        clic(w, QStringLiteral("CmdAvanti1"));
    });
    EXPECT_EQ(boxes.texts(),
              (QStringList{MancanoConti, "Confermi il salvataggio?", "Salvataggio effettuato"}));
    // The variation saves in spite of the warning at opening. Its movement has IdTesta 0, so no
    // account was needed.
    EXPECT_EQ(movimenti(), QStringList{Oggi0 + "|" + Ora + "|Cassiere|11|0|0|5|0|0"});
}

TEST_F(ProcedureTest, ABalanceThatCannotBeReadLeavesTheLabelEmptyAndTheUnloadingOnItsMoneyTab) {
    // Two failed reads in the unloading and one in the fund wizard, each with a box to answer.
    boxes.answer({ui::Ok, ui::Ok, ui::Ok});
    procedura("CmdSvuoto", [&](QWidget* w) {
        // Renamed once the wizard is open, so the failure hits the reading of the balance and not
        // the opening.
        run(QStringLiteral("alter table NoteCambiamonete rename to AltriMovimenti"));
        clic(w, QStringLiteral("CmdApparecchio(0)"));
        EXPECT_EQ(tab(w)->currentIndex(), 1);
        // Empty and not "0", so that an unread balance cannot pass for an empty machine.
        EXPECT_EQ(testo(w, "lblSaldo(1)"), QString());
        EXPECT_EQ(boxes.texts().size(), 1);
        clic(w, QStringLiteral("CmdAvanti1"));
        // The summary needs the balance to work out the shortage, so the wizard stays here until a
        // read succeeds.
        EXPECT_EQ(tab(w)->currentIndex(), 1);
        EXPECT_EQ(boxes.texts().size(), 2);
        run(QStringLiteral("alter table AltriMovimenti rename to NoteCambiamonete"));
        clic(w, QStringLiteral("CmdAvanti1"));
        // With the table back, the same click goes through: the wizard read the balance again and
        // did not remember the failure.
        EXPECT_EQ(tab(w)->currentIndex(), 2);
    });
    procedura("CmdApertura", [&](QWidget* w) {
        run(QStringLiteral("alter table NoteCambiamonete rename to AltriMovimenti"));
        clic(w, QStringLiteral("CmdApparecchio(0)"));
        // The fund wizard moves on without the balance.
        EXPECT_EQ(tab(w)->currentIndex(), 1);
        EXPECT_EQ(testo(w, "lblSaldo(0)"), QString());
        run(QStringLiteral("alter table AltriMovimenti rename to NoteCambiamonete"));
    });
}

#ifdef TIV_CAMBIAMONETE_SU_MARIADB
// A second workstation saves a variation of the machine after the unloading's summary was built.
TEST_F(ProcedureTest, ABalanceChangedByAnotherWorkstationRebuildsTheSummaryAndTheNextSalvataggioSaves) {
    movimento(12, Storia, "200");
    // Yes to the save, Ok to the notice that the balance has changed, Yes to the save of the
    // rebuilt summary.
    boxes.answer({ui::Yes, ui::Ok, ui::Yes});
    procedura("CmdSvuoto", [&](QWidget* w) {
        clic(w, QStringLiteral("CmdApparecchio(1)"));
        tasti(w, 1, "1 5 0 cmdRitBanconote");
        // 150 taken out against 200 held, as the summary knows it before the other process writes.
        EXPECT_EQ(testo(w, "lblAmmanchi"), QStringLiteral("-50"));
        QProcess altra;
        // A separate process with its own connection, started while this wizard shows its summary.
        // It works on the same machine and the same day.
        altra.start(QStringLiteral(TIV_CAMBIAMONETE_POSTA),
                    {inst().path(), QStringLiteral("base"), QStringLiteral("variazioni"),
                     QStringLiteral("12"), QStringLiteral("1"), Competenza.toString(Qt::ISODate)});
        // Waits for the other process to end, so its movement is in the database before the save
        // is tried. The limit of sixty seconds keeps a hung process from blocking the run.
        ASSERT_TRUE(altra.waitForFinished(60000));
        ASSERT_EQ(altra.exitCode(), 0) << altra.readAllStandardError().toStdString();
        clic(w, QStringLiteral("CmdAvanti1"));
        EXPECT_EQ(boxes.texts(), (QStringList{"Confermi il salvataggio?", SaldoCambiatoTesto}));
        // The changed balance is noticed before anything is kept, so no header is left behind.
        EXPECT_EQ(conta(QStringLiteral("NoteTeste")), 0);
        // The other movement brought the balance to 201, and 150 - 201 = -51.
        EXPECT_EQ(testo(w, "lblAmmanchi"), QStringLiteral("-51"));
        EXPECT_EQ(pulsante(w, QStringLiteral("CmdAvanti1"))->text(), QStringLiteral("Salvataggio"));
        clic(w, QStringLiteral("CmdAvanti1"));
        EXPECT_FALSE(w->isVisible());
    });
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Salvataggio effettuato"));
    // The row stored is the one of the rebuilt summary and not of the first.
    EXPECT_EQ(valore(QStringLiteral("select Ammanchi from NoteIncassi")), QStringLiteral("-51"));
}
#endif

// A new demo's hall, on SQLite or on the test MariaDB, and its change-machine menu from the launcher.
class DemoTest : public app::test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // A local static, so the library is registered once per process even though SetUp runs for
        // each test. The result is kept and checked every time.
        static const int registrata =
            com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/TivCambiamonete.so"), false);
        ASSERT_EQ(registrata, com::registration::Done);
        tools::CompanyOptions demo{QStringLiteral("base"),
                                   QStringLiteral("Sala Demo"),
                                   {},
                                   {},
                                   {{QStringLiteral("Administrator"), QStringLiteral("x")}},
                                   true};
#ifdef TIV_CAMBIAMONETE_SU_MARIADB
        TIV_REQUIRE_MARIADB(server);
        const QString database = QStringLiteral("tiv_cambiamonete_demo");
        QString error;
        // Created afresh for each test, so the history counted below is just the demo's own.
        ASSERT_TRUE(server.recreateDatabase(database, &error)) << error.toStdString();
        demo.connectionString = server.connectionString(database);
#endif
        // A fatal failure inside lay would return from lay alone. The wrapper makes it stop this
        // SetUp as well.
        ASSERT_NO_FATAL_FAILURE(lay({demo}));
        connect();
        app().setUser(QStringLiteral("Administrator"));
        ASSERT_TRUE(app().ApriDitta(QStringLiteral("base")));
        // The demo works on the real current day; this fixture does not fix the clock.
        app().setData(sys::shortDate(QDate::currentDate()));
    }
    void TearDown() override {
        // The test leaves the menu open. It is closed here, and its pending events handled, before
        // AppTest takes down what the window relies on.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
        QApplication::processEvents();
        AppTest::TearDown();
    }
};

TEST_F(DemoTest, TheFirstFundSetUpOnCm01CarriesCm01sOwnAmountsOnly) {
    // The demo's history: both machines hold what their movements put in and took out.
    const auto saldi = [&] {
        // Puts in less takes out, coins and notes together, for each of the two machines. It is a
        // lambda because the same sums are compared before and after the save.
        QStringList out;
        for (const char* macchina : {"2001", "2002"})
            out << valore(
                QStringLiteral("select sum(CaricoMonete) + sum(CaricoCarta) - sum(ScaricoMonete) - "
                               "sum(ScaricoCarta) from NoteCambiamonete where LinkCambiamonete = %1")
                    .arg(QLatin1String(macchina)));
        return out;
    };
    ASSERT_EQ(saldi(), (QStringList{"430", "237,5"}));
    // Kept to prove further down that the save created a header of its own, since the demo already
    // has some.
    const qint64 prima = valore(QStringLiteral("select max(id) as n from NoteTeste")).toLongLong();
    toolkit::lancio::eseguiComando({object.get(), inst().path(), QStringLiteral("base")},
                                   QStringLiteral("CAMBIAMONETE"), 1, 1, QString());
    QWidget* menu = aperta("FrmArchivi");
    ASSERT_NE(menu, nullptr) << boxes.texts().join(u'|').toStdString();
    boxes.answer(ui::Yes);
    modale(pulsante(menu, QStringLiteral("CmdApertura")), "FrmOperazione", [&](QWidget* w) {
        clic(w, QStringLiteral("CmdApparecchio(0)"));
        EXPECT_EQ(testo(w, "Bottone"), QStringLiteral("2001"));
        tasti(w, 0, "1 0 0 cmdInsBanconote 2 0 CmdInsMonete");
        clic(w, QStringLiteral("CmdAvanti1"));
        clic(w, QStringLiteral("CmdAvanti1"));
        // The total is the 120 typed, although the machine already holds 430. The history must
        // stay out of the figure posted.
        EXPECT_EQ(testo(w, "lblTotale"), QStringLiteral("120"));
        clic(w, QStringLiteral("CmdAvanti1"));
        EXPECT_FALSE(w->isVisible());
    });
    ASSERT_EQ(boxes.texts(), (QStringList{"Confermi il salvataggio?", "Salvataggio effettuato"}));
    const QString h = valore(QStringLiteral("select max(id) as n from NoteTeste"));
    ASSERT_GT(h.toLongLong(), prima);
    // The header, its machine row and its lines carry the 120 typed, and no movement of the history.
    EXPECT_EQ(valore(QStringLiteral("select cambiamonete from NoteTeste where id = %1").arg(h)),
              QStringLiteral("120"));
    EXPECT_EQ(righe(QStringLiteral(
                        "select LinkCambiamonete, CaricoMonete, CaricoCarta, ScaricoMonete, ScaricoCarta "
                        "from NoteCambiamonete where IdTesta = %1")
                        .arg(h)),
              QStringList{QStringLiteral("2001|20|100|0|0")});
    EXPECT_EQ(righe(QStringLiteral("select LinkScheda, MonetaAggiunta, BanconoteAggiunte, MonetaRitirata, "
                                   "BanconoteRitirate from NoteIncassi where IdTesta = %1")
                        .arg(h)),
              QStringList{QStringLiteral("2001|20|100|0|0")});
    EXPECT_EQ(
        righe(QStringLiteral("select Dare, Avere from NoteRighe where IdTesta = %1 order by Riga").arg(h)),
        (QStringList{QStringLiteral("0|120"), QStringLiteral("120|0")}));
    // Nothing is left pending for the next posting or the pre-closing to count.
    EXPECT_EQ(valore(QStringLiteral(
                  "select count(*) as n from NoteCambiamonete where IdTesta = 0 and IdChiusura = 0")),
              QStringLiteral("0"));
    // 430 + 120 for the machine used. The other one has not moved.
    EXPECT_EQ(saldi(), (QStringList{"550", "237,5"}));
}

} // namespace
} // namespace tiv::cambiamonete::test
