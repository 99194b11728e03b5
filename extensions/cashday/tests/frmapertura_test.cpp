// The cash opening through its real window: the load's cases, the difference and the justification boxes,
// the phases, the save with its refusals, the read-only view of an open day and the fund dialog.

#include "extensions/cashday/apertura.h"
#include "extensions/cashday/conteggi.h"
#include "extensions/cashday/frmfondocassa.h"
#include "extensions/cashday/tests/aperturafixture.h"
#include "platform/sys/process.h"
#include "platform/sys/settings.h"
#include "platform/ui/messages.h"
#include "toolkit/keypad/tastierino.h"
#include "toolkit/wizard/fasi.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace tiv::conteggi::test {
namespace {

// The day of the fixture's fixed clock and of its starting competence date.
const QDate Oggi(2024, 3, 14);
const QString Cr(QChar(13));
// Expected in two places: when the window loads over an open day, and at the save when a day was
// opened in the meantime.
const QString AperturaPresente =
    QStringLiteral("Attenzione è presente un apertura non ancora chiusa!") + Cr + Cr +
    QStringLiteral("Prima di procedere con una nuova apertura bisogna chiudere la "
                   "registrazione corrente.");
const QString NotaObbligatoria =
    QStringLiteral("é obbligatorio inserire la motivazione dell'importo giustificato!");

// The colour is read from the label's style sheet: the tests expect green for a difference of zero
// and red for every other value.
bool verde(QLabel* l) {
    return l->styleSheet().contains(QLatin1String(VerdeDifferenza));
}
bool rosso(QLabel* l) {
    return l->styleSheet().contains(QLatin1String(RossoDifferenza));
}

// The opening saved with Yes to the question: the boxes it showed.
class Apertura : public AperturaTest {
protected:
    QTabWidget* tab() const { return finestra->findChild<QTabWidget*>(QStringLiteral("SSTab1")); }
    // This label belongs to the keypad, so it is fetched through it and not from the window.
    QLabel* differenza() const { return finestra->tastierino()->etichetta(QStringLiteral("LabDifferenza")); }
    // Which justification boxes page 3 shows: "M" missing, "E" excess, "N" note.
    QString caselle() const {
        // isHidden tells whether the box itself was hidden. isVisible would also be false when its
        // page or window is not showing, and would mix up the two cases.
        QString s;
        if (!casella("txtVariazioneGiustificata")->isHidden())
            s += u'M';
        if (!casella("txtEccedenza")->isHidden())
            s += u'E';
        if (!casella("txtNoteVariazione")->isHidden())
            s += u'N';
        return s;
    }
    // The answers are queued before the click, since the boxes open while it is handled.
    // "CmdAvanti" saves only on page 3, so callers go through contaMoneta first; a refusal that
    // shows one box needs one answer.
    void salva(QList<int> risposte = {ui::Yes, ui::Ok}) {
        for (int r : risposte)
            boxes.answer(r);
        clic("CmdAvanti");
    }
};

TEST_F(Apertura, TheLoadShowsThePagesControlsAndTheFiguresOfTheLastClosing) {
    // the latest cash day decides; the day before it and a fund row of earlier date do not
    chiusa(QDate(2024, 3, 10), QStringLiteral("99"), QStringLiteral("1"), QDate(2024, 3, 10));
    // The starting coins are the sum of the two amounts, 120,5 + 30 = 150,5. The date shown is
    // that of the closing, 13 March, and not the cash day's own 12 March.
    chiusa(QDate(2024, 3, 12), QStringLiteral("120.5"), QStringLiteral("30"), QDate(2024, 3, 13));
    fondo(QDate(2023, 1, 1), QStringLiteral("300"));
    // The later of the two fund rows applies, so the window shows 500 and not 300.
    fondo(QDate(2024, 1, 1), QStringLiteral("500"));
    // The vault is what went in less what went out up to the opening date: 1000 - 250,25 = 749,75.
    // The 77 of 20 March stays out.
    caveau(QDate(2024, 3, 1), QStringLiteral("1000"));
    caveau(QDate(2024, 3, 13), QStringLiteral("0"), QStringLiteral("250.25"));
    caveau(QDate(2024, 3, 20), QStringLiteral("77"));         // after the opening date
    testa(QStringLiteral("POS"), QDate(2024, 3, 1), 0, 0, 2); // another account
    apri();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(finestra->windowTitle(), QStringLiteral("..:: Apertura di cassa ::.."));
    ASSERT_EQ(tab()->count(), 3);
    const char* pagine[] = {"Riepilogo Cassa", "Moneta Contata", "Verifica Apertura"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tab()->tabText(i), QLatin1String(pagine[i]));
        // The temporary byte array lives until the end of this full expression, so the pointer
        // from constData must not be kept in a variable for later use.
        EXPECT_EQ(testo(QStringLiteral("LabFase%1").arg(i + 1).toLatin1().constData()),
                  QStringLiteral("Apertura di cassa Fase %1/3").arg(i + 1));
    }
    EXPECT_EQ(tab()->currentIndex(), 0);
    EXPECT_EQ(finestra->Fase(), 1);
    EXPECT_EQ(finestra->findChild<QDateEdit*>(QStringLiteral("txtDataApertura"))->date(), Oggi);
    EXPECT_EQ(testo("DataChiusura"), QStringLiteral("13/03/2024"));
    EXPECT_EQ(testo("MonetaPartenza"), QStringLiteral("150,5"));
    EXPECT_EQ(testo("FondoCassa"), QStringLiteral("500"));
    EXPECT_EQ(testo("CassaForte"), QStringLiteral("749,75"));
    // Money counts ten-thousandths: 500 is 5000000 units.
    EXPECT_EQ(FondoStandard(), Money::fromUnits(5000000));
    EXPECT_EQ(testo("LabAgente"), QStringLiteral("Operatore:> Cassiere"));
    EXPECT_EQ(pulsante("CmdFondoCassa")->text(), QStringLiteral("Modifica Fondo Cassa Apertura"));
    EXPECT_FALSE(pulsante("CmdIndietro")->isEnabled());
    EXPECT_EQ(pulsante("CmdAvanti")->text(), QStringLiteral("&Avanti"));
    EXPECT_EQ(pulsante("CmdChiudi")->text(), QStringLiteral("Chiudi"));
    EXPECT_EQ(pulsante("CmmTastiera")->toolTip(), QStringLiteral("Attiva Tastiera"));
    EXPECT_EQ(casella("txtVariazioneGiustificata")->text(), QStringLiteral("0"));
    EXPECT_EQ(casella("txtEccedenza")->text(), QStringLiteral("0"));
    tastierino::Tastierino* t = finestra->tastierino();
    EXPECT_EQ(t->etichetta(QStringLiteral("LabTitolo"))->text(), QStringLiteral("Moneta Conteggiata"));
    EXPECT_EQ(t->etichetta(QStringLiteral("LabApparecchio"))->text(), QStringLiteral("Differenza rilevata:"));
    // The keypad exists from the start but takes no physical keys until page 2.
    EXPECT_FALSE(t->motore().TastieraAttiva());
}

// Each case fills the tables through its own function, opens a new window and compares the three
// load figures with the exact list of boxes shown.
TEST_F(Apertura, TheLoadCasesOfTheCashDaysAndTheFund) {
    struct Caso {
        const char* nome;
        std::function<void(AperturaTest&)> prepara;
        const char* dataChiusura;
        const char* partenza;
        const char* fondo;
        QStringList messaggi;
    };
    const Caso casi[] = {
        {"no cash day, no fund", [](AperturaTest&) {}, "Nessuna", "0", "0", {}},
        {"closed day with Null figures",
         [](AperturaTest& t) { t.chiusa(QDate(2024, 3, 12), {}, {}, QDate(2024, 3, 12)); },
         "12/03/2024",
         "0",
         "0",
         {}},
        // a Null closing date fails that figure alone: its error, and the load goes on
        {"closed day without its closing date",
         [](AperturaTest& t) {
             // Figures that can be read are still shown: 10 + 2,5 = 12,5 for the coins and 250,5
             // for the fund. The closing date stays empty and gives the single error box.
             t.chiusa(QDate(2024, 3, 12), QStringLiteral("10"), QStringLiteral("2.5"), {});
             t.fondo(QDate(2024, 1, 1), QStringLiteral("250.5"));
         },
         "",
         "12,5",
         "250,5",
         {QStringLiteral("Uso non valido di Null")}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // The cases share one database, so the rows of the case before have to go, or its cash day
        // would supply this one's figures.
        run(QStringLiteral("delete from chiusure"));
        run(QStringLiteral("delete from FondoCassa"));
        c.prepara(*this);
        // Cleared just before the window opens, so that the list compared below holds the load's
        // boxes alone.
        boxes.clear();
        apri();
        EXPECT_EQ(testo("DataChiusura"), QLatin1String(c.dataChiusura));
        EXPECT_EQ(testo("MonetaPartenza"), QLatin1String(c.partenza));
        EXPECT_EQ(testo("FondoCassa"), QLatin1String(c.fondo));
        EXPECT_EQ(boxes.texts(), c.messaggi);
        // No case writes a vault row, so the balance is 0 and not an empty text.
        EXPECT_EQ(testo("CassaForte"), QStringLiteral("0"));
    }
}

TEST_F(Apertura, TheDifferenceAndTheJustificationBoxesFollowTheCountedCoins) {
    // The expected coins are 120,5 + 30 = 150,5, the figure that each count below is compared
    // with.
    chiusa(QDate(2024, 3, 12), QStringLiteral("120.5"), QStringLiteral("30"), QDate(2024, 3, 13));
    fondo(QDate(2024, 1, 1), QStringLiteral("100"));
    struct Caso {
        const char* contate;
        const char* differenza;
        bool zero;
        const char* caselle;
        const char* casseMoneta;
    };
    // Difference is counted less expected, and CasseMoneta is counted plus the fund of 100. With
    // 140 that gives -10,5 and 240, and the missing box and the note appear. There is no
    // tolerance: 150,51 is one cent over and already asks for the excess box.
    const Caso casi[] = {
        {"150,5", "0", true, "", "250,5"},
        {"140", "-10,5", false, "MN", "240"},
        {"160,75", "10,25", false, "EN", "260,75"},
        {"150,51", "0,01", false, "EN", "250,51"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.contate);
        // A new window for each case, so the boxes shown by the case before cannot influence this
        // one.
        apri();
        contaMoneta(QString::fromLatin1(c.contate));
        EXPECT_EQ(tab()->currentIndex(), 2);
        EXPECT_EQ(differenza()->text(), QLatin1String(c.differenza));
        EXPECT_EQ(verde(differenza()), c.zero);
        EXPECT_EQ(rosso(differenza()), !c.zero);
        EXPECT_EQ(testo("Variazione"), QLatin1String(c.differenza));
        EXPECT_EQ(testo("CasseMoneta"), QLatin1String(c.casseMoneta));
        EXPECT_EQ(caselle(), QLatin1String(c.caselle));
        // the labels go with their boxes
        EXPECT_EQ(!label("LabGiustificato")->isHidden(), caselle().contains(u'M'));
        EXPECT_EQ(!label("LabEccedenza")->isHidden(), caselle().contains(u'E'));
        EXPECT_EQ(!label("LabNote")->isHidden(), caselle().contains(u'N'));
    }
    // without any cash day the theoretical coins are 0: the difference is the counted coins
    run(QStringLiteral("delete from chiusure"));
    apri();
    contaMoneta(QStringLiteral("12"));
    EXPECT_EQ(differenza()->text(), QStringLiteral("12"));
    EXPECT_EQ(caselle(), QStringLiteral("EN"));
}

// Walks forward and back through the three pages and checks at each step the phase, the tab, the
// state of the buttons and whether the keypad listens. Tabs count from 0 and phases from 1, so
// phase 2 is tab 1.
TEST_F(Apertura, ThePhasesMoveByTheButtonsAndTheKeypadIsActiveOnPageTwoOnly) {
    apri();
    tastierino::Motore& m = finestra->tastierino()->motore();
    // a tab click while "&Avanti" is enabled shows the current page again
    tab()->setCurrentIndex(2);
    EXPECT_EQ(tab()->currentIndex(), 0);
    // the physical keys do nothing on page 1
    QTest::keyClick(finestra.get(), Qt::Key_5);
    // "0,00" is the keypad's untouched value; a 5 that had got through would read "5".
    EXPECT_EQ(finestra->tastierino()->valore(), QStringLiteral("0,00"));
    clic("CmdAvanti");
    EXPECT_EQ(finestra->Fase(), 2);
    EXPECT_EQ(tab()->currentIndex(), 1);
    EXPECT_TRUE(m.TastieraAttiva());
    EXPECT_TRUE(pulsante("CmdIndietro")->isEnabled());
    tab()->setCurrentIndex(0);
    EXPECT_EQ(tab()->currentIndex(), 1);
    QTest::keyClick(finestra.get(), Qt::Key_5);
    // Return is sent with no widget holding the focus, so no focused button can take it as a
    // press.
    if (QWidget* f = QApplication::focusWidget())
        f->clearFocus();
    QTest::keyClick(finestra.get(), Qt::Key_Return); // Enter is not "=" and presses no key
    EXPECT_EQ(finestra->tastierino()->valore(), QStringLiteral("5"));
    QTest::keyClick(finestra.get(), Qt::Key_Escape); // and Escape does not unload the window
    EXPECT_TRUE(finestra->isVisible());
    // the keypad's "Salva" completes the pending operation and moves on like "&Avanti"
    tasti({"+", "2", "Salva"});
    // The entry was 5 and "+" and "2" were added, so "Salva" has to work out 5 + 2 before it
    // changes page.
    EXPECT_EQ(finestra->tastierino()->valore(), QStringLiteral("7"));
    EXPECT_EQ(finestra->Fase(), 3);
    EXPECT_EQ(tab()->currentIndex(), 2);
    EXPECT_FALSE(m.TastieraAttiva());
    // One button serves both purposes: on page 3 its text and colour change and the next click
    // saves. The same pointer is used again below to check that going back restores it.
    QPushButton* avanti = pulsante("CmdAvanti");
    EXPECT_EQ(avanti->text(), QStringLiteral("Salvataggio"));
    EXPECT_EQ(avanti->palette().color(QPalette::Button), toolkit::VerdeSalvataggio);
    QTest::keyClick(finestra.get(), Qt::Key_9);
    // A 9 typed on page 3 is ignored, so the counted amount cannot change once the difference is
    // on view.
    EXPECT_EQ(finestra->tastierino()->valore(), QStringLiteral("7"));
    // "&Indietro" gives back "&Avanti" and its colour
    clic("CmdIndietro");
    EXPECT_EQ(avanti->text(), QStringLiteral("&Avanti"));
    EXPECT_NE(avanti->palette().color(QPalette::Button), toolkit::VerdeSalvataggio);
    EXPECT_EQ(tab()->currentIndex(), 1);
    EXPECT_TRUE(m.TastieraAttiva());
    clic("CmdIndietro");
    EXPECT_EQ(finestra->Fase(), 1);
    EXPECT_FALSE(pulsante("CmdIndietro")->isEnabled());
    EXPECT_FALSE(m.TastieraAttiva());
    // "Chiudi" closes without a question and stores nothing
    clic("CmdChiudi");
    EXPECT_FALSE(finestra->isVisible());
    EXPECT_TRUE(boxes.texts().isEmpty());
    // No row at all, because the test starts without a cash day and the window closed before any
    // save.
    EXPECT_TRUE(aperture().isEmpty());
}

TEST_F(Apertura, TheJustificationBoxesSelectTheirTextAndFormatTheAmountOnLeaving) {
    apri();
    // There is no cash day here, so the expected coins are 0 and a count of 5 is all excess.
    contaMoneta(QStringLiteral("5")); // excess: the excess box and the note
    QLineEdit* eccedenza = casella("txtEccedenza");
    QLineEdit* nota = casella("txtNoteVariazione");
    finestra->activateWindow();
    // Focus events reach the boxes only in the active window; without this wait neither the
    // formatting nor the selection could be observed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(finestra.get()));
    // Two decimals with rounding, so 12,555 becomes 12,56. The point is read as a thousands
    // separator, so "1.250" is 1250,00. Plain letters become zero, while "3€" stays as typed.
    const std::pair<const char*, const char*> casi[] = {
        {"12", "12,00"}, {"12,555", "12,56"}, {"1.250", "1250,00"}, {"abc", "0,00"}, {"3€", "3€"}};
    for (const auto& [digitato, atteso] : casi) {
        eccedenza->setFocus();
        eccedenza->setText(QString::fromUtf8(digitato));
        // Moving the focus to the note is what makes the amount box format its text; setText alone
        // does not.
        nota->setFocus();
        EXPECT_EQ(eccedenza->text(), QString::fromUtf8(atteso)) << digitato;
    }
    nota->setText(QStringLiteral("nota"));
    eccedenza->setFocus();
    // The selection is checked after the event loop has run for a moment, since it need not be
    // complete when setFocus returns.
    QTest::qWait(20);
    EXPECT_EQ(eccedenza->selectedText(), eccedenza->text());
    nota->setFocus();
    QTest::qWait(20);
    EXPECT_EQ(nota->selectedText(), QStringLiteral("nota"));
}

TEST_F(Apertura, TheSaveStoresExactlyTheColumnsOfTheNewOpenDay) {
    // Gives expected coins of 150,5. With the fund of 500 and the vault of 80 these are the fixed
    // figures behind all four rows below.
    chiusa(QDate(2024, 3, 12), QStringLiteral("120.5"), QStringLiteral("30"), QDate(2024, 3, 13));
    fondo(QDate(2024, 1, 1), QStringLiteral("500"));
    caveau(QDate(2024, 3, 1), QStringLiteral("80"));
    // One day before the fixed clock, so that the two dates in the stored row can be told apart:
    // the competence date 2024-03-13 comes first and the day of writing, 2024-03-14, near the end.
    app().setData(QStringLiteral("13/03/2024"));
    struct Caso {
        const char* nome;
        const char* contate;
        const char* giustificato; // typed into the missing box, when shown
        const char* eccedenza;    // typed into the excess box, when shown
        const char* nota;
        const char* riga;
    };
    // In the second case 140 - 150,5 gives -10,5, with 5 justified and the note "rotto". The last
    // case shows that an excess of 2,5 may be justified without a note, which a missing amount may
    // not.
    const Caso casi[] = {
        {"equal", "150,5", nullptr, nullptr, nullptr,
         "2024-03-13|Cassiere|150,5|500|500|80|0|0|0||0|0|2024-03-14|Cassiere||"},
        {"missing, justified with a note", "140", "5", nullptr, "rotto",
         "2024-03-13|Cassiere|140|500|500|80|-10,5|5|0|rotto|0|0|2024-03-14|Cassiere||"},
        {"missing, not justified", "140", nullptr, nullptr, nullptr,
         "2024-03-13|Cassiere|140|500|500|80|-10,5|0|0||0|0|2024-03-14|Cassiere||"},
        {"excess without a note", "153", nullptr, "2,5", nullptr,
         "2024-03-13|Cassiere|153|500|500|80|2,5|0|2,5||0|0|2024-03-14|Cassiere||"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // The open day saved by the case before has to go, or the next window would come up
        // read-only. The closed day stays and keeps the expected coins at 150,5.
        run(QStringLiteral("delete from chiusure where Chiusura = 0"));
        app().setData(QStringLiteral("13/03/2024"));
        boxes.clear();
        apri();
        contaMoneta(QString::fromLatin1(c.contate));
        // A null pointer in the table means that the box is left as the window filled it.
        if (c.giustificato)
            casella("txtVariazioneGiustificata")->setText(QString::fromLatin1(c.giustificato));
        if (c.eccedenza)
            casella("txtEccedenza")->setText(QString::fromLatin1(c.eccedenza));
        if (c.nota)
            casella("txtNoteVariazione")->setText(QString::fromLatin1(c.nota));
        salva();
        // Fatal, since the checks below index both boxes.
        ASSERT_EQ(boxes.boxes().size(), 2) << boxes.texts().join(u'|').toStdString();
        EXPECT_EQ(boxes.box(0).text, QStringLiteral("Confermi il salvataggio?"));
        EXPECT_EQ(boxes.box(0).title, QStringLiteral("Conferma"));
        EXPECT_EQ(boxes.box(0).buttons, ui::YesNo);
        EXPECT_EQ(boxes.box(0).icon, ui::Question);
        EXPECT_EQ(boxes.box(1).text, QStringLiteral("Salvataggio effettuato"));
        EXPECT_EQ(boxes.box(1).title, QStringLiteral("Conferma"));
        EXPECT_EQ(boxes.box(1).icon, ui::Information);
        const QStringList righe = aperture();
        // The closed day written at the start plus the one just saved.
        ASSERT_EQ(righe.size(), 2);
        EXPECT_EQ(righe.last(), QLatin1String(c.riga));
        EXPECT_EQ(app().Data(), QStringLiteral("13/03/2024"));
        EXPECT_FALSE(finestra->isVisible());
    }
    // the moment of the write, with its time
    EXPECT_EQ(valore(QStringLiteral("select idData from chiusure where Chiusura = 0")),
              QStringLiteral("2024-03-14"));
}

// The picker is set two days after the fixed clock. The save must write that date into the row and
// also make it the application's competence date.
TEST_F(Apertura, TheCompetenceDateMovesToThePickersDate) {
    apri();
    finestra->findChild<QDateEdit*>(QStringLiteral("txtDataApertura"))->setDate(QDate(2024, 3, 16));
    contaMoneta(QStringLiteral("1"));
    salva();
    EXPECT_EQ(app().Data(), QStringLiteral("16/03/2024"));
    EXPECT_EQ(valore(QStringLiteral("select Data from chiusure")), QStringLiteral("2024-03-16"));
}

TEST_F(Apertura, AJustifiedAmountWithoutANoteIsRefusedWithTheFocusOnTheNote) {
    chiusa(QDate(2024, 3, 12), QStringLiteral("120.5"), QStringLiteral("30"), QDate(2024, 3, 13));
    apri();
    finestra->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(finestra.get()));
    contaMoneta(QStringLiteral("140"));
    casella("txtVariazioneGiustificata")->setText(QStringLiteral("5"));
    // One answer is enough: the missing note is refused before the question about saving, and so a
    // single box appears.
    salva({ui::Ok});
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.box(0).text, NotaObbligatoria);
    EXPECT_EQ(boxes.box(0).icon, ui::Critical);
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("TivConteggi"));
    // Depends on the window having been made active above, as no widget has the application's
    // focus otherwise.
    EXPECT_EQ(QApplication::focusWidget(), casella("txtNoteVariazione"));
    // The one row is the closed day from the start of the test.
    EXPECT_EQ(aperture().size(), 1);
    // No to the question: nothing stored, page 3 as it was
    boxes.clear();
    casella("txtNoteVariazione")->setText(QStringLiteral("ammanco"));
    // With the note filled in the check passes and the question comes up; No then leaves the
    // table, the page and the competence date untouched.
    salva({ui::No});
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Confermi il salvataggio?")});
    EXPECT_EQ(aperture().size(), 1);
    EXPECT_TRUE(finestra->isVisible());
    EXPECT_EQ(tab()->currentIndex(), 2);
    EXPECT_EQ(casella("txtNoteVariazione")->text(), QStringLiteral("ammanco"));
    EXPECT_EQ(app().Data(), QStringLiteral("14/03/2024"));
}

// Values typed into a box must not reach the table once a changed count has hidden it. Each case
// first counts 150, which is 0,5 short, fills the missing box and the note, then goes back and
// changes the count.
TEST_F(Apertura, AHiddenBoxStoresZeroAndAHiddenNoteIsNotStored) {
    chiusa(QDate(2024, 3, 12), QStringLiteral("120.5"), QStringLiteral("30"), QDate(2024, 3, 13));
    struct Caso {
        const char* poi; // the counted coins typed after going back
        const char* riga;
    };
    // The keys "," and "5" turn 150 into 150,5, equal to the expected coins, and a further "1"
    // makes it 150,51. The columns are count, difference, justified, excess and note: the typed
    // 0,5 is stored as 0 both times, and the 7 is kept only where the excess box shows.
    const Caso casi[] = {
        // missing, then excess: the missing box is hidden, the note stays
        {"1", "150,51|0,01|0|7|nota"},
        // missing, then equal: every box hidden, no note
        {"", "150,5|0|0|0|"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.poi);
        run(QStringLiteral("delete from chiusure where Chiusura = 0"));
        apri();
        contaMoneta(QStringLiteral("150"));
        casella("txtVariazioneGiustificata")->setText(QStringLiteral("0,5"));
        casella("txtNoteVariazione")->setText(QStringLiteral("nota"));
        clic("CmdIndietro");
        // The keypad keeps its entry when the page changes, so these keys continue the 150 instead
        // of starting a new number.
        tasti({","});
        tasti({"5"});
        // An empty string means no further key, which leaves the count at 150,5.
        if (*c.poi)
            tasti({QString::fromLatin1(c.poi)});
        clic("CmdAvanti");
        // Set in both cases on purpose. In the second one the box is hidden, and the 7 has to be
        // stored as 0.
        casella("txtEccedenza")->setText(QStringLiteral("7"));
        salva();
        EXPECT_EQ(righe(QStringLiteral("select AperturaMoneta, AperturaVariazione, AperturaGiustificato, "
                                       "AperturaEccedenzaGiustificata, AperturaNota from chiusure where "
                                       "Chiusura = 0"))
                      .value(0),
                  QLatin1String(c.riga));
    }
}

TEST_F(Apertura, AnOpenDayIsShownReadOnlyAndNothingCanBeTypedOrSaved) {
    chiusa(QDate(2024, 3, 12), QStringLiteral("1"), QStringLiteral("1"), QDate(2024, 3, 12));
    // Both flags off make this the open day. The update below gives it figures that differ from
    // the standard fund and the last closing, so the checks can tell which source the window used.
    const qint64 id = giorno(QDate(2024, 3, 13), false, false);
    run(QStringLiteral(
            "update chiusure set AperturaMoneta = 140, AperturaCassaforte = 80.5, AperturaFondoCassa = 300, "
            "AperturaGiustificato = null, AperturaNota = null, AperturaVariazione = -10.5, "
            "AperturaEccedenzaGiustificata = null, OperatoreApertura = 'Mario' where id = %1")
            .arg(id));
    fondo(QDate(2024, 1, 1), QStringLiteral("500"));
    apri();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.box(0).text, AperturaPresente);
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Apertura già presente!"));
    EXPECT_EQ(boxes.box(0).icon, ui::Exclamation);
    EXPECT_EQ(tab()->currentIndex(), 2);
    // Phase and tab do not match here: the third page is on view while Fase is 2. Code that works
    // out the page from the phase would go wrong in the read-only view.
    EXPECT_EQ(finestra->Fase(), 2);
    EXPECT_FALSE(pulsante("CmdAvanti")->isEnabled());
    EXPECT_FALSE(pulsante("CmdIndietro")->isEnabled());
    EXPECT_EQ(testo("MonetaPartenza"), QStringLiteral("140"));
    EXPECT_EQ(finestra->tastierino()->valore(), QStringLiteral("140"));
    EXPECT_EQ(testo("CassaForte"), QStringLiteral("80,5"));
    // Taken from the open day's own row and not from the fund table, which says 500.
    EXPECT_EQ(testo("FondoCassa"), QStringLiteral("300"));
    // A Null justified amount and a Null note are shown as empty text, whereas the Null excess
    // checked below is shown as 0.
    EXPECT_EQ(casella("txtVariazioneGiustificata")->text(), QString());
    EXPECT_EQ(casella("txtNoteVariazione")->text(), QString());
    EXPECT_EQ(testo("Variazione"), QStringLiteral("-10,5"));
    EXPECT_EQ(finestra->findChild<QDateEdit*>(QStringLiteral("txtDataApertura"))->date(), QDate(2024, 3, 13));
    EXPECT_EQ(testo("DataChiusura"), QStringLiteral("12/03/2024"));
    // The day's own coins and fund: 140 + 300 = 440.
    EXPECT_EQ(testo("CasseMoneta"), QStringLiteral("440"));
    EXPECT_EQ(testo("LabAgente"), QStringLiteral("Apertura effettuata Da:Mario"));
    EXPECT_EQ(casella("txtEccedenza")->text(), QStringLiteral("0"));
    // the tabs browse freely; the keys are disabled and the keyboard types nothing
    tab()->setCurrentIndex(1);
    // Works because "&Avanti" is disabled here; while it is enabled, a tab change is turned back
    // to the current page.
    EXPECT_EQ(tab()->currentIndex(), 1);
    EXPECT_FALSE(finestra->tastierino()->tasto(QStringLiteral("Cmd5"))->isEnabled());
    EXPECT_FALSE(finestra->tastierino()->tasto(QStringLiteral("CmdSalva"))->isEnabled());
    QTest::keyClick(finestra.get(), Qt::Key_5);
    QTest::keyClick(finestra.get(), Qt::Key_F12);
    // F12 stands for the "Salva" key, so neither a digit nor the save shortcut gets past the
    // disabled keypad.
    EXPECT_EQ(finestra->tastierino()->valore(), QStringLiteral("140"));
    tab()->setCurrentIndex(0);
    EXPECT_EQ(tab()->currentIndex(), 0);
    EXPECT_EQ(aperture().size(), 2);
    EXPECT_EQ(boxes.boxes().size(), 1);
}

TEST_F(Apertura, AnyOpenDayRefusesTheOpeningEvenUnderANewerClosedDay) {
    // an older open day below the latest, closed one
    giorno(QDate(2024, 3, 1), false, false);
    chiusa(QDate(2024, 3, 12), QStringLiteral("1"), QStringLiteral("1"), QDate(2024, 3, 12));
    apri();
    EXPECT_EQ(boxes.texts(), QStringList{AperturaPresente});
    EXPECT_FALSE(pulsante("CmdAvanti")->isEnabled());
    // The picker shows the date of the open day, 1 March, and not that of the newer closed one.
    // The search for an open day therefore must not stop at the latest row.
    EXPECT_EQ(finestra->findChild<QDateEdit*>(QStringLiteral("txtDataApertura"))->date(), QDate(2024, 3, 1));
}

TEST_F(Apertura, AnOpeningDateBeforeTheLatestCashDayIsRefusedTheSameDateAllowed) {
    chiusa(QDate(2024, 3, 12), QStringLiteral("1"), QStringLiteral("1"), QDate(2024, 3, 12));
    // The limit is the latest cash day itself, 12 March: the day before is refused, the same day
    // is accepted.
    const std::pair<QDate, bool> casi[] = {{QDate(2024, 3, 11), false}, {QDate(2024, 3, 12), true}};
    for (const auto& [data, ammessa] : casi) {
        SCOPED_TRACE(data.toString().toStdString());
        boxes.clear();
        apri();
        finestra->findChild<QDateEdit*>(QStringLiteral("txtDataApertura"))->setDate(data);
        contaMoneta(QStringLiteral("2"));
        salva();
        if (ammessa) {
            EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("Confermi il salvataggio?"),
                                                  QStringLiteral("Salvataggio effettuato")}));
            EXPECT_EQ(aperture().size(), 2);
        } else {
            ASSERT_EQ(boxes.boxes().size(), 1);
            EXPECT_EQ(boxes.box(0).text,
                      QStringLiteral("La data di apertura non può precedere l'ultima giornata "
                                     "di cassa del 12/03/2024."));
            EXPECT_EQ(boxes.box(0).icon, ui::Exclamation);
            // Only the closed day is there; the refused opening wrote nothing.
            EXPECT_EQ(aperture().size(), 1);
            EXPECT_TRUE(finestra->isVisible());
            EXPECT_EQ(app().Data(), QStringLiteral("14/03/2024"));
        }
    }
    // the same check under the lock: a later day added between the load and the save
    run(QStringLiteral("delete from chiusure where Chiusura = 0"));
    boxes.clear();
    apri();
    finestra->findChild<QDateEdit*>(QStringLiteral("txtDataApertura"))->setDate(QDate(2024, 3, 13));
    contaMoneta(QStringLiteral("2"));
    // Written after the window has loaded, so a limit remembered from the load would still be 12
    // March and would let 13 March through.
    chiusa(QDate(2024, 3, 20), QStringLiteral("1"), QStringLiteral("1"), QDate(2024, 3, 20));
    boxes.answer(ui::Yes);
    clic("CmdAvanti");
    // The refusal names 20 March and comes without the question, so the table was read again when
    // the save was clicked.
    EXPECT_EQ(boxes.texts(),
              (QStringList{QStringLiteral("La data di apertura non può precedere l'ultima giornata "
                                          "di cassa del 20/03/2024.")}));
}

TEST_F(Apertura, ADayOpenedElsewhereBetweenTheLoadAndTheSaveLeavesOneOpenDay) {
    apri();
    contaMoneta(QStringLiteral("2"));
    // another workstation opens a day meanwhile
#ifdef TIV_CASSA_SU_MARIADB
    giorno(QDate(2024, 3, 14), false, false);
#else
    // Goes straight to the database file instead of through the application, as a write from
    // elsewhere would.
    app::test::sql(inst(), QStringLiteral("database/base.mdb"),
                   QStringLiteral("insert into chiusure (Data, Chiusura) values ('2024-03-14 00:00:00', 0)"));
#endif
    salva({ui::Yes, ui::Ok});
    // The question comes first and the refusal after the Yes, so the search for an open day is
    // repeated once the user has confirmed.
    EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("Confermi il salvataggio?"), AperturaPresente}));
    // The other workstation's day is the one that counts; a second open row would break the rule
    // of one open day at a time.
    EXPECT_EQ(conta(QStringLiteral("select count(*) as n from chiusure where Chiusura = 0")), 1);
    EXPECT_TRUE(finestra->isVisible());
    EXPECT_EQ(app().Data(), QStringLiteral("14/03/2024"));
}

TEST_F(Apertura, TheVaultBalanceFollowsThePicker) {
    caveau(QDate(2024, 3, 1), QStringLiteral("100"));
    caveau(QDate(2024, 3, 10), QStringLiteral("50"));
    caveau(QDate(2024, 3, 15), QStringLiteral("0"), QStringLiteral("30"));
    apri();
    EXPECT_EQ(testo("CassaForte"), QStringLiteral("150"));
    auto* picker = finestra->findChild<QDateEdit*>(QStringLiteral("txtDataApertura"));
    // The balance takes in rows up to and including the chosen date: nothing on 29 February, 100
    // on 1 March, and 100 + 50 - 30 = 120 on 15 March. The last step goes back to 9 March, before
    // the 50, and gives 100 again.
    const std::pair<QDate, const char*> casi[] = {{QDate(2024, 2, 29), "0"},
                                                  {QDate(2024, 3, 1), "100"},
                                                  {QDate(2024, 3, 15), "120"},
                                                  {QDate(2024, 3, 9), "100"}};
    for (const auto& [data, saldo] : casi) {
        picker->setDate(data);
        EXPECT_EQ(testo("CassaForte"), QLatin1String(saldo)) << data.toString().toStdString();
    }
    contaMoneta(QStringLiteral("1"));
    salva();
    // The picker was left on 9 March, so the stored balance is that day's 100 and not the 150
    // shown at the load.
    EXPECT_EQ(valore(QStringLiteral("select AperturaCassaforte from chiusure")), QStringLiteral("100"));
}

TEST_F(Apertura, AFailingWriteStoresNothingAndKeepsTheWindowAndTheCompetenceDate) {
#ifdef TIV_CASSA_SU_MARIADB
    run(QStringLiteral(
        "create trigger rifiuta before insert on chiusure for each row signal sqlstate '45000' "
        "set message_text = 'scrittura rifiutata'"));
#else
    // The trigger makes the database itself reject the insert, so the failure happens during the
    // write, after the window's own checks and the question have passed.
    app::test::sql(
        inst(), QStringLiteral("database/base.mdb"),
        QStringLiteral("create trigger rifiuta before insert on chiusure begin select raise(abort, "
                       "'scrittura rifiutata'); end"));
#endif
    apri();
    finestra->findChild<QDateEdit*>(QStringLiteral("txtDataApertura"))->setDate(QDate(2024, 3, 16));
    contaMoneta(QStringLiteral("3"));
    casella("txtNoteVariazione")->setText(QStringLiteral("scritta"));
    salva({ui::Yes, ui::Ok});
    const QStringList testi = boxes.texts();
    ASSERT_EQ(testi.size(), 2);
    // The second box carries the database's own message in place of the confirmation.
    EXPECT_TRUE(testi.at(1).contains(QStringLiteral("scrittura rifiutata"))) << testi.at(1).toStdString();
    EXPECT_FALSE(testi.contains(QStringLiteral("Salvataggio effettuato")));
    EXPECT_TRUE(aperture().isEmpty());
    EXPECT_TRUE(finestra->isVisible());
    EXPECT_EQ(tab()->currentIndex(), 2);
    EXPECT_EQ(casella("txtNoteVariazione")->text(), QStringLiteral("scritta"));
    // The picker says 16 March, yet the competence date has not moved: it may change only after
    // the row is written.
    EXPECT_EQ(app().Data(), QStringLiteral("14/03/2024"));
    // once the fault is gone the same window saves
    run(QStringLiteral("drop trigger rifiuta"));
    // No new window and no new count: the entries kept from the failed attempt are enough to save.
    salva();
    EXPECT_EQ(aperture().size(), 1);
}

TEST_F(Apertura, TheFundDialogSetsTheOpeningFundAndLeavesTheStandardFund) {
    fondo(QDate(2024, 1, 1), QStringLiteral("500"));
    apri();
    // The dialog is modal, so the click below does not return until it closes. The timer has to be
    // set first; it fires inside the dialog's own event loop, types 400 there and closes it with
    // "Salva".
    QTimer::singleShot(0, [this] {
        auto* d = qobject_cast<FrmFondoCassa*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        for (const char* k : {"4", "0", "0", "Salva"})
            QTest::mouseClick(d->tastierino()->tastoDi(QString::fromLatin1(k)), Qt::LeftButton);
    });
    clic("CmdFondoCassa");
    EXPECT_EQ(testo("FondoCassa"), QStringLiteral("400"));
    contaMoneta(QStringLiteral("10"));
    // The counted 10 plus the new opening fund of 400.
    EXPECT_EQ(testo("CasseMoneta"), QStringLiteral("410"));
    salva();
    // Two separate columns: the opening fund takes the 400 from the dialog, and the standard fund
    // stays at 500.
    EXPECT_EQ(righe(QStringLiteral("select AperturaFondoCassa, FondoCassa from chiusure")),
              QStringList{QStringLiteral("400|500")});
}

TEST_F(Apertura, HugeAmountsAndTextsThatAreNoAmountGoThroughTheWindow) {
    fondo(QDate(2024, 1, 1), QStringLiteral("500"));
    apri();
    // the counted coins plus the fund go beyond the money type: that figure alone keeps its text, once
    // after the key and once after the phase change
    contaMoneta(QStringLiteral("922337203685477"));
    EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("Overflow"), QStringLiteral("Overflow")}));
    EXPECT_EQ(testo("Variazione"), QStringLiteral("922337203685477"));
    // Money ends at 922337203685477,5807, so the full count still fits but adding the fund of 500
    // does not. The figure left is that of the entry one digit shorter: 92233720368547 + 500 =
    // 92233720369047.
    EXPECT_EQ(testo("CasseMoneta"), QStringLiteral("92233720369047")); // of the entry before the last key
    EXPECT_EQ(tab()->currentIndex(), 2);
    clic("CmdIndietro");
    // Three digits removed leave 922337203685. With the 500 added this fits again, and the figure
    // is once more up to date.
    tasti({"Del", "Del", "Del"});
    clic("CmdAvanti");
    EXPECT_EQ(testo("CasseMoneta"), QStringLiteral("922337204185"));
    // a justified amount that does not read is refused before the question, and nothing is written
    for (const char* testoBox : {"99999999999999999999", "3€"}) {
        SCOPED_TRACE(testoBox);
        boxes.clear();
        casella("txtEccedenza")->setText(QString::fromUtf8(testoBox));
        // These two checks make sure that the click really is a save and that the excess box is
        // showing; a hidden box would be stored as zero and its text would not be refused.
        ASSERT_EQ(pulsante("CmdAvanti")->text(), QStringLiteral("Salvataggio"));
        ASSERT_FALSE(casella("txtEccedenza")->isHidden());
        salva({ui::Ok});
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Importo non valido.")});
        EXPECT_EQ(conta(QStringLiteral("select count(*) as n from chiusure")), 0);
        EXPECT_TRUE(finestra->isVisible());
        EXPECT_EQ(tab()->currentIndex(), 2);
        run(QStringLiteral("delete from chiusure"));
        // A fresh window for the next text. With no cash day the count of 1000 is all excess,
        // which brings the excess box up again.
        apri();
        contaMoneta(QStringLiteral("1000"));
    }
}

TEST_F(Apertura, TheOnScreenKeyboardIsReplacedAndEndedWithTheWindow) {
    // The keyboard command is read from the user's settings. "sleep 30" gives a process that
    // outlives the test's steps, so whether it still runs depends on the window alone.
    sys::UserSettings::save(sys::UserSettings::Platform, sys::UserSettings::ProgramsSection,
                            QStringLiteral("Tastiera"), QStringLiteral("sleep 30"));
    apri();
    contaMoneta(QStringLiteral("1"));
    clic("CmmTastiera");
    const qint64 prima = finestra->tastieraVideo();
    // An id of 0 means that no keyboard process is held.
    ASSERT_NE(prima, 0);
    clic("CmmTastiera");
    const qint64 seconda = finestra->tastieraVideo();
    ASSERT_NE(seconda, 0);
    // The second click ends the first process and starts another, so at most one keyboard belongs
    // to the window.
    EXPECT_NE(seconda, prima);
    EXPECT_FALSE(sys::Processes::isRunning(prima));
    EXPECT_TRUE(sys::Processes::isRunning(seconda));
    clic("CmdChiudi");
    EXPECT_FALSE(sys::Processes::isRunning(seconda));
    EXPECT_EQ(finestra->tastieraVideo(), 0);
    EXPECT_TRUE(boxes.texts().isEmpty());
    // The setting is stored outside the fixture's own members, so it is removed to keep it from
    // later tests.
    sys::UserSettings::remove(sys::UserSettings::Platform, sys::UserSettings::ProgramsSection,
                              QStringLiteral("Tastiera"));
}

// The fund dialog on its own, over the opener's label.
class FondoCassa : public CassaTest {
protected:
    void SetUp() override {
        CassaTest::SetUp();
        // Plays the part of the opener's label: the dialog receives a pointer to it and writes the
        // amount there.
        etichetta = std::make_unique<QLabel>(QStringLiteral("500"));
        dialogo = std::make_unique<FrmFondoCassa>(etichetta.get());
        dialogo->show();
    }
    void TearDown() override {
        // FondoStandard returns a reference to a value shared beyond this fixture, so it goes back
        // to zero here; otherwise the 500 set by one test would change the differences in the
        // next.
        FondoStandard() = Money();
        dialogo.reset();
        CassaTest::TearDown();
    }
    // Keys are found by their caption, such as "5" or "Salva", and not by their control name.
    void tasti(const QStringList& k) {
        for (const QString& d : k)
            QTest::mouseClick(dialogo->tastierino()->tastoDi(d), Qt::LeftButton);
    }
    QLabel* differenza() { return dialogo->tastierino()->etichetta(QStringLiteral("LabDifferenza")); }
    // Declared before the dialog, so that it is destroyed after it and the dialog's pointer stays
    // valid.
    std::unique_ptr<QLabel> etichetta;
    std::unique_ptr<FrmFondoCassa> dialogo;
};

TEST_F(FondoCassa, TheKeysHandTheAmountToTheOpener) {
    EXPECT_EQ(dialogo->windowTitle(), QStringLiteral("FondoCassa"));
    EXPECT_NE(dialogo->findChild<QLabel*>(QStringLiteral("Label1")), nullptr);
    EXPECT_EQ(dialogo->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
              QStringLiteral("Imposta nuovo fondocassa"));
    EXPECT_EQ(dialogo->tastierino()->etichetta(QStringLiteral("LabTitolo"))->text(),
              QStringLiteral("Importo Fondocassa"));
    EXPECT_EQ(dialogo->tastierino()->etichetta(QStringLiteral("LabApparecchio"))->text(),
              QStringLiteral("Differenza rispetto al fondo standard:"));
    EXPECT_EQ(differenza()->text(), QStringLiteral("0,00"));
    // "Salva" with nothing typed hands over "0,00". "Annulla" after "+" clears only the second
    // number, so the 5 stays pending and 5 + 2 gives 7. "Salva" also completes a product: 3 X 4
    // gives 12.
    const std::pair<QStringList, const char*> casi[] = {
        {{"Salva"}, "0,00"},
        {{"5", "+", "Annulla", "2", "Salva"}, "7"},
        {{"1", "2", ",", "5", "Salva"}, "12,5"},
        {{"3", "X", "4", "Salva"}, "12"},
    };
    for (const auto& [k, atteso] : casi) {
        SCOPED_TRACE(k.join(u' ').toStdString());
        // Put back to 500 so that a result left by the case before cannot pass for this one's.
        etichetta->setText(QStringLiteral("500"));
        dialogo = std::make_unique<FrmFondoCassa>(etichetta.get());
        dialogo->show();
        tasti(k);
        EXPECT_EQ(etichetta->text(), QLatin1String(atteso));
        EXPECT_EQ(dialogo->result(), QDialog::Accepted);
        EXPECT_FALSE(dialogo->isVisible());
    }
}

TEST_F(FondoCassa, TheDifferenceFromTheStandardFund) {
    FondoStandard() = Money::fromUnits(5000000);
    // The difference is the entry less the standard fund of 500: 400 gives -100, 500 gives 0 in
    // green, and 500,2 gives 0,2 in red.
    const std::tuple<QStringList, const char*, bool> casi[] = {{{"4", "0", "0"}, "-100", false},
                                                               {{"5", "0", "0"}, "0", true},
                                                               {{"5", "0", "0", ",", "2"}, "0,2", false}};
    for (const auto& [k, atteso, zero] : casi) {
        dialogo = std::make_unique<FrmFondoCassa>(etichetta.get());
        dialogo->show();
        tasti(k);
        EXPECT_EQ(differenza()->text(), QLatin1String(atteso));
        EXPECT_EQ(verde(differenza()), zero);
        EXPECT_EQ(rosso(differenza()), !zero);
        // the caption line stays after "Annulla"
        tasti({"Annulla"});
        // "Annulla" resets the entry, but this caption has to survive it.
        EXPECT_EQ(dialogo->tastierino()->etichetta(QStringLiteral("LabApparecchio"))->text(),
                  QStringLiteral("Differenza rispetto al fondo standard:"));
    }
}

TEST_F(FondoCassa, AfterAnnullaThePhysicalKeysDoNothingButTheOnScreenSalvaHandsOver) {
    // Before "Annulla" the physical keys work, which shows that the silence further down comes
    // from that key.
    QTest::keyClick(dialogo.get(), Qt::Key_8);
    EXPECT_EQ(dialogo->tastierino()->valore(), QStringLiteral("8"));
    tasti({"Annulla"});
    for (const Qt::Key k : {Qt::Key_3, Qt::Key_F12, Qt::Key_Plus})
        QTest::keyClick(dialogo.get(), k);
    // Neither the digit, nor F12, nor the plus sign got through. Had F12 worked, the dialog would
    // have closed and the label would have changed.
    EXPECT_EQ(dialogo->tastierino()->valore(), QStringLiteral("0,00"));
    EXPECT_TRUE(dialogo->isVisible());
    EXPECT_EQ(etichetta->text(), QStringLiteral("500"));
    // The on-screen keys still work, and "Salva" hands over the 6 and closes the dialog.
    tasti({"6", "Salva"});
    EXPECT_EQ(etichetta->text(), QStringLiteral("6"));
    EXPECT_FALSE(dialogo->isVisible());
}

TEST_F(FondoCassa, ClosingByTheFrameChangesNothing) {
    tasti({"9"});
    dialogo->close();
    // The typed 9 is dropped: the label changes through "Salva" or F12, not by closing the window.
    EXPECT_EQ(etichetta->text(), QStringLiteral("500"));
    // F12 while active hands over like the on-screen key
    dialogo = std::make_unique<FrmFondoCassa>(etichetta.get());
    dialogo->show();
    QTest::keyClick(dialogo.get(), Qt::Key_4);
    QTest::keyClick(dialogo.get(), Qt::Key_F12);
    EXPECT_EQ(etichetta->text(), QStringLiteral("4"));
}

} // namespace
} // namespace tiv::conteggi::test
