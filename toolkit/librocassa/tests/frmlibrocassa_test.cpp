// The cash-book window offscreen, its controls found by name: the panes of the toolbar keys, the entry state
// of the closing pane, the pop-up calculator, the amount boxes as they lose the focus, the confirmation of a
// save, the Enter of the date pickers, the layout of a resized window, and bad and huge input.

#include "platform/com/dispatch.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/twips.h"
#include "toolkit/librocassa/tests/librofixture.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace tiv::librocassa::test {
namespace {

// A missing control fails the test here but does not stop it: EXPECT_NE only records the failure
// and the null is handed on. testo, mostrato and abilitato check for it, while the tests that use
// the pointer at once would crash, so a control renamed in the window must be renamed here too.
// findChild looks through all levels below f, so a control is found inside its pane as well.
template <typename W = QWidget> W* c(QWidget* f, const QString& nome) {
    W* w = f->findChild<W*>(nome);
    EXPECT_NE(w, nullptr) << nome.toStdString();
    return w;
}
QLineEdit* campo(QWidget* f, const char* nome) {
    return c<QLineEdit>(f, QString::fromLatin1(nome));
}
QString testo(QWidget* f, const char* nome) {
    auto* l = c<QLabel>(f, QString::fromLatin1(nome));
    return l ? l->text() : QString();
}
// Reads the explicit hidden flag, not isVisible(), which is false for every child of a window that
// has not been shown. So a pane can be checked on a window straight from finestra().
bool mostrato(QWidget* f, const char* nome) {
    QWidget* w = c(f, QString::fromLatin1(nome));
    return w && !w->isHidden();
}
// isEnabled() also takes in the parents: a box inside a disabled pane counts as disabled even if
// nobody disabled the box itself.
bool abilitato(QWidget* f, const char* nome) {
    QWidget* w = c(f, QString::fromLatin1(nome));
    return w && w->isEnabled();
}

class FinestraTest : public LibroTest {
protected:
    void SetUp() override {
        LibroTest::SetUp();
        conti();
    }
    // A widget has the focus only in the active window, so the tests that check hasFocus() or rely
    // on focus events start from here, the others from plain finestra(). The caller owns the
    // window, and the raw pointers taken from it last only as long.
    std::unique_ptr<FrmLibroCassa> mostrata(const Libro& libro) {
        auto f = finestra(libro);
        f->show();
        QApplication::setActiveWindow(f.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(f.get()));
        return f;
    }
    // Types into the box with the focus in it, then moves the focus on.
    static void digita(QWidget* f, QLineEdit* box, const QString& t, QWidget* poi) {
        // The tab reason matters: a QLineEdit entered by Tab selects its content, which the Delete
        // below then removes. With an empty t that Delete is the only key sent, and the box is
        // left empty.
        box->setFocus(Qt::TabFocusReason);
        // the whole text is selected: what is typed replaces it
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, t);
        // Leaving the box is what sets off the formatting or the refusal. poi must be another
        // widget and enabled, since a disabled one cannot take the focus and the box would keep
        // it.
        poi->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        (void)f;
    }
};

TEST_F(FinestraTest, TheWindowsCarryTheirCaptionsPanesAndInitialState) {
    auto bar = finestra(libroBar());
    // Captions are compared to the last blank: the bar title ends with a space and the tobacco one
    // does not, and the bar has a space before the colon in "Differenze di cassa :" where the
    // tobacco window has none.
    EXPECT_EQ(bar->windowTitle(), QStringLiteral("..:: Gestione cassa Bar ::.. "));
    EXPECT_EQ(bar->objectName(), QStringLiteral("FrmBar"));
    EXPECT_EQ(testo(bar.get(), "Label13"), QStringLiteral("Riepilogo chiusura di cassa giornaliera bar"));
    EXPECT_EQ(testo(bar.get(), "LabtxtPagati"), QStringLiteral("Corrispettivi :"));
    EXPECT_EQ(testo(bar.get(), "EtiLabDifferenza"), QStringLiteral("Differenze di cassa :"));
    // The bar window has neither the box for the goods present nor the purchases pane. findChild
    // is called directly because c() would record their absence as a failure.
    EXPECT_EQ(bar->findChild<QLineEdit*>(QStringLiteral("txtPresenti")), nullptr);
    EXPECT_EQ(bar->findChild<QWidget*>(QStringLiteral("FrmAcquisti")), nullptr);
    EXPECT_EQ(c<QLineEdit>(bar.get(), QStringLiteral("txtDescrizione"))->text(),
              QStringLiteral("Versamento Cassa BAR"));
    EXPECT_EQ(testo(bar.get(), "LabOperatore"), QStringLiteral("Cassiere"));
    EXPECT_EQ(bar->LocaleCorrente(), QStringLiteral("7"));

    auto t = finestra(libroTabacchi());
    EXPECT_EQ(t->windowTitle(), QStringLiteral("..:: Gestione cassa Tabacchi ::.."));
    EXPECT_EQ(testo(t.get(), "LabtxtPagati"), QStringLiteral("Venduti :"));
    EXPECT_EQ(testo(t.get(), "LabtxtPresenti"), QStringLiteral("Tabacchi Presenti :"));
    EXPECT_EQ(testo(t.get(), "EtiLabDifferenza"), QStringLiteral("Differenze di cassa:"));
    EXPECT_EQ(testo(t.get(), "EtiLabAcquisti"), QStringLiteral("Totale Acquisti :"));
    EXPECT_EQ(c<QPushButton>(t.get(), QStringLiteral("CmdNuovoConteggioCassa"))->text(),
              QStringLiteral("Chiusura con verifica Cassa"));
    EXPECT_EQ(c<QPushButton>(t.get(), QStringLiteral("CmdNuovoAcquisto"))->text(),
              QStringLiteral("Registra Acquisto"));
    EXPECT_EQ(c<QLineEdit>(t.get(), QStringLiteral("txtDescrizione3"))->text(),
              QStringLiteral("Acquisti generi di monopolio"));
    auto* barra = c<ui::ToolBar>(t.get(), QStringLiteral("Toolbar1"));
    // Fatal, as the keys below are read by position. Positions count from 1: 1 is the cash pane
    // and 4, the last, closes the window.
    ASSERT_EQ(barra->count(), 4);
    EXPECT_EQ(barra->key(1), QStringLiteral("Cassa"));
    EXPECT_EQ(barra->buttonWidget(1)->text(), QStringLiteral("  Cassa Tabacchi  "));
    EXPECT_EQ(barra->key(3), QStringLiteral("Versamenti"));
    EXPECT_FALSE(mostrato(t.get(), "prgBar"));
    EXPECT_FALSE(mostrato(t.get(), "TivCalc4"));
    // The design sizes are in twips, 15 to a pixel, so the calculator measures 349 by 465 pixels.
    // It starts hidden at the top left corner.
    EXPECT_EQ(c(t.get(), QStringLiteral("TivCalc4"))->size(), QSize(ui::pixels(5235), ui::pixels(6975)));
    EXPECT_EQ(c(t.get(), QStringLiteral("TivCalc4"))->pos(), QPoint(0, 0));
    // The calculators' properties are read by name through the dispatch layer, so the test needs
    // no calculator class, but a misspelt name would be noticed only at run time.
    EXPECT_FALSE(
        com::getProperty(c(t.get(), QStringLiteral("TivCalc4")), QStringLiteral("Arrotondato")).toBool());
    EXPECT_FALSE(
        com::getProperty(c(t.get(), QStringLiteral("TivCalc1")), QStringLiteral("Enabled")).toBool());
    EXPECT_FALSE(
        com::getProperty(c(t.get(), QStringLiteral("TivCalc3")), QStringLiteral("Enabled")).toBool());
    // This is the day the tests expect of a fresh window; it comes back after CmdAnnulla and in
    // the question asked by CmdSalva.
    EXPECT_EQ(c<QDateEdit>(t.get(), QStringLiteral("txtDataAcquisto"))->date(), QDate(2024, 3, 14));
    auto* stato = c<QStatusBar>(t.get(), QStringLiteral("StatusBar"));
    EXPECT_EQ(c<QLabel>(stato, QStringLiteral("PannelloStato"))->text(), QStringLiteral("Stato"));
    EXPECT_EQ(c<QLineEdit>(t.get(), QStringLiteral("txtNotaCassa"))->maxLength(), 50);
}

TEST_F(FinestraTest, EveryToolbarKeyInAnyCaseShowsItsPaneAndChiudiCloses) {
    auto f = finestra(libroTabacchi());
    // Load chooses no pane: closing and deposits on one place, the closing pane in front
    EXPECT_TRUE(mostrato(f.get(), "FrmCassa"));
    EXPECT_TRUE(mostrato(f.get(), "FrmVersamenti"));
    EXPECT_FALSE(mostrato(f.get(), "FrmAcquisti"));
    const QObjectList figli = f->children();
    // Qt stacks siblings in the order of the children list, the later ones in front. With both
    // panes shown on the same place, the higher index is the one the user sees.
    EXPECT_GT(figli.indexOf(c(f.get(), QStringLiteral("FrmCassa"))),
              figli.indexOf(c(f.get(), QStringLiteral("FrmVersamenti"))));
    // Each row gives a key and whether the cash, deposit and purchase panes must show. The rows
    // run on one window, so each also proves that the pane of the row before has gone. An unknown
    // or empty key hides all three.
    const std::tuple<const char*, bool, bool, bool> casi[] = {
        {"Cassa", true, false, false},      {"CASSA", true, false, false},
        {"versamenti", false, true, false}, {"VERSAMENTI", false, true, false},
        {"acquisti", false, false, true},   {"Altro", false, false, false},
        {"", false, false, false}};
    for (const auto& [chiave, cassa, versamenti, acquisti] : casi) {
        SCOPED_TRACE(chiave);
        // The handler is called directly so that spellings and keys that no button carries can be
        // tried too.
        f->Toolbar1_ButtonClick(QString::fromLatin1(chiave));
        EXPECT_EQ(mostrato(f.get(), "FrmCassa"), cassa);
        EXPECT_EQ(mostrato(f.get(), "FrmVersamenti"), versamenti);
        EXPECT_EQ(mostrato(f.get(), "FrmAcquisti"), acquisti);
        EXPECT_TRUE(mostrato(f.get(), "FrmStato"));
        EXPECT_TRUE(mostrato(f.get(), "Toolbar1"));
    }
    // the real buttons
    auto* barra = c<ui::ToolBar>(f.get(), QStringLiteral("Toolbar1"));
    // Without this the last check would prove nothing, since a window never shown is not visible
    // anyway.
    f->show();
    barra->click(2);
    EXPECT_TRUE(mostrato(f.get(), "FrmAcquisti"));
    EXPECT_FALSE(mostrato(f.get(), "FrmCassa"));
    barra->click(1);
    EXPECT_TRUE(mostrato(f.get(), "FrmCassa"));
    barra->click(4);
    EXPECT_FALSE(f->isVisible());
}

TEST_F(FinestraTest, ANewRegistrationEnablesItsFieldsAndAnnullaResetsThePaneButKeepsTheTotals) {
    auto f = finestra(libroTabacchi());
    QWidget* w = f.get();
    for (const char* n : {"txtCassa", "txtPagati", "txtPresenti", "CmdSalva", "CmdAnnulla", "txtNotaCassa"})
        EXPECT_FALSE(abilitato(w, n)) << n;
    // Before the first registration the date can be changed although the rest is locked. After
    // CmdAnnulla it is locked as well, as the list further down shows.
    EXPECT_TRUE(abilitato(w, "txtDataCAssa"));

    clic(w, "CmdNuovoConteggio");
    for (const char* n :
         {"txtDataCAssa", "txtCassa", "txtPresenti", "CmdSalva", "CmdAnnulla", "txtNotaCassa"})
        EXPECT_TRUE(abilitato(w, n)) << n;
    // In the tobacco window the two buttons open different boxes: CmdNuovoConteggio opens
    // txtPresenti and leaves txtPagati locked, CmdNuovoConteggioCassa the reverse. The second can
    // be pressed while the first entry is still open, and it swaps the two.
    EXPECT_FALSE(abilitato(w, "txtPagati"));
    clic(w, "CmdNuovoConteggioCassa");
    EXPECT_TRUE(abilitato(w, "txtPagati"));
    EXPECT_FALSE(abilitato(w, "txtPresenti"));

    // Every field gets a value other than its resting one, so that a field CmdAnnulla forgets
    // would show. The two totals, 40 and 15,5, are there for the opposite reason: they must
    // survive.
    campo(w, "txtCassa")->setText(QStringLiteral("12,5"));
    campo(w, "txtPagati")->setText(QStringLiteral("3"));
    campo(w, "txtNotaCassa")->setText(QStringLiteral("nota"));
    c<QLabel>(w, QStringLiteral("LabDifferenza"))->setText(QStringLiteral("9,5"));
    c<QLabel>(w, QStringLiteral("LabVersamenti"))->setText(QStringLiteral("40"));
    c<QLabel>(w, QStringLiteral("LabAcquisti"))->setText(QStringLiteral("15,5"));
    c<QDateEdit>(w, QStringLiteral("txtDataCAssa"))->setDate(QDate(2024, 1, 2));
    clic(w, "CmdAnnulla");
    for (const char* n :
         {"txtDataCAssa", "txtCassa", "txtPagati", "txtPresenti", "CmdSalva", "CmdAnnulla", "txtNotaCassa"})
        EXPECT_FALSE(abilitato(w, n)) << n;
    // The reset writes a bare "0", not the "0,00" that a box gets when it is left empty.
    for (const char* n : {"txtCassa", "txtPagati", "txtPresenti"})
        EXPECT_EQ(campo(w, n)->text(), QStringLiteral("0")) << n;
    EXPECT_EQ(campo(w, "txtNotaCassa")->text(), QString());
    EXPECT_EQ(testo(w, "LabDifferenza"), QStringLiteral("0"));
    EXPECT_EQ(testo(w, "LabVersamenti"), QStringLiteral("40"));
    EXPECT_EQ(testo(w, "LabAcquisti"), QStringLiteral("15,5"));
    EXPECT_EQ(c<QDateEdit>(w, QStringLiteral("txtDataCAssa"))->date(), QDate(2024, 3, 14));
}

TEST_F(FinestraTest, ThePopUpCalculatorServesTheAmountFieldsOnlyInTheEntryState) {
    auto f = mostrata(libroBar());
    QWidget* w = f.get();
    QWidget* calc = c(w, QStringLiteral("TivCalc4"));
    // The number belongs to the control's name. Image2(2) serves txtCassa, Image2(4) txtPagati
    // and, in the tobacco window, Image2(6) txtPresenti; 1 and 3 open nothing even during an
    // entry.
    clic(w, "Image2(2)");
    EXPECT_FALSE(calc->isVisible()) << "idle: nothing";

    clic(w, "CmdNuovoConteggio");
    campo(w, "txtCassa")->setText(QStringLiteral("12,50"));
    // A marker: it must still read 7 after the calculator has written its value, which shows that
    // this route does not work out the difference again.
    c<QLabel>(w, QStringLiteral("LabDifferenza"))->setText(QStringLiteral("7"));
    for (const char* icona : {"Image2(1)", "Image2(3)"}) {
        clic(w, icona);
        EXPECT_FALSE(calc->isVisible()) << icona;
    }
    clic(w, "Image2(2)");
    ASSERT_TRUE(calc->isVisible());
    EXPECT_TRUE(com::getProperty(calc, QStringLiteral("Enabled")).toBool());
    // The calculator opens with the amount of the box already in it, "12,50" read as 12.5. On the
    // way back the number is written without its trailing zero, as "12,5".
    EXPECT_DOUBLE_EQ(com::getProperty(calc, QStringLiteral("Text")).toDouble(), 12.5);
    EXPECT_EQ(f->CampoCorrente(), QStringLiteral("Cassa"));
    // the calculator's own Salva key
    c<QPushButton>(calc, QStringLiteral("CmdTasto(19)"))->click();
    EXPECT_EQ(campo(w, "txtCassa")->text(), QStringLiteral("12,5"));
    EXPECT_TRUE(campo(w, "txtPagati")->hasFocus());
    EXPECT_EQ(testo(w, "LabDifferenza"), QStringLiteral("7"));
    EXPECT_FALSE(calc->isVisible());
    EXPECT_FALSE(com::getProperty(calc, QStringLiteral("Enabled")).toBool());

    // the second field; its next is CmdSalva in the bar window
    campo(w, "txtPagati")->setText(QStringLiteral("3"));
    clic(w, "Image2(4)");
    ASSERT_TRUE(calc->isVisible());
    EXPECT_EQ(f->CampoCorrente(), QStringLiteral("Pagati"));
    c<QPushButton>(calc, QStringLiteral("CmdTasto(19)"))->click();
    // The bar chain is txtCassa, txtPagati, CmdSalva: each value taken over moves the focus one
    // step on.
    EXPECT_TRUE(c(w, QStringLiteral("CmdSalva"))->hasFocus());

    // losing the focus hides it and writes nothing
    clic(w, "Image2(2)");
    ASSERT_TRUE(calc->isVisible());
    // Any other widget taking the focus closes the calculator as a cancel would, so txtCassa keeps
    // the text it had.
    campo(w, "txtNotaCassa")->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_FALSE(calc->isVisible());
    EXPECT_EQ(campo(w, "txtCassa")->text(), QStringLiteral("12,5"));
}

TEST_F(FinestraTest, TheTobaccoCalculatorSkipsADisabledFieldOfTheChain) {
    auto f = mostrata(libroTabacchi());
    QWidget* w = f.get();
    QWidget* calc = c(w, QStringLiteral("TivCalc4"));
    // The tobacco chain is txtCassa, txtPagati, txtPresenti, CmdSalva. This button leaves
    // txtPagati locked, so the focus must pass over it, because setFocus on a disabled box would
    // have no effect.
    clic(w, "CmdNuovoConteggio"); // txtCassa and txtPresenti
    clic(w, "Image2(2)");
    c<QPushButton>(calc, QStringLiteral("CmdTasto(19)"))->click();
    EXPECT_TRUE(campo(w, "txtPresenti")->hasFocus());
    // the field of a disabled box is still served
    clic(w, "Image2(4)");
    EXPECT_EQ(f->CampoCorrente(), QStringLiteral("Pagati"));
    c<QPushButton>(calc, QStringLiteral("CmdTasto(19)"))->click();
    EXPECT_TRUE(campo(w, "txtPresenti")->hasFocus());
    clic(w, "Image2(6)");
    c<QPushButton>(calc, QStringLiteral("CmdTasto(19)"))->click();
    EXPECT_TRUE(c(w, QStringLiteral("CmdSalva"))->hasFocus());
}

TEST_F(FinestraTest, AnAmountBoxLosingTheFocusIsFormattedOrRefusedWithTheTypedText) {
    auto f = mostrata(libroTabacchi());
    QWidget* w = f.get();
    // This button and not CmdNuovoConteggio, because only this one unlocks txtPagati in the
    // tobacco window, and digita needs both boxes able to take the focus.
    clic(w, "CmdNuovoConteggioCassa");
    const QString sessanta = QString(60, u'7');
    // Each row is the typed text, the text left in the box, and whether a message appears. A
    // single dot before three digits groups thousands ("1.250" gives 1250,00), before one digit it
    // is the decimal mark ("12.5" gives 12,5). Dot and comma together are refused. Whole amounts
    // gain two decimals, fractions lose their trailing zeros. "abc" turns into 0,00 silently,
    // while "lettere" is refused and leaves a bare "0".
    const std::tuple<QString, const char*, bool> casi[] = {
        {QStringLiteral("1.250"), "1250,00", false},
        {QStringLiteral("12.5"), "12,5", false},
        {QStringLiteral("12,50"), "12,5", false},
        {QStringLiteral("abc"), "0,00", false},
        {QStringLiteral(""), "0,00", false},
        {QStringLiteral("-5"), "-5,00", false},
        {QStringLiteral("1.234,5"), "0", true},
        {QStringLiteral("12,3,4"), "0", true},
        {QStringLiteral("1234567890123456"), "0", true},
        {sessanta, "0", true},
        {QStringLiteral("lettere"), "0", true},
    };
    for (const char* nome : {"txtCassa", "txtPagati"}) {
        for (const auto& [digitato, atteso, messaggio] : casi) {
            SCOPED_TRACE(std::string(nome) + " " + digitato.toStdString());
            // Drops the messages of the row before, so that the count and the empty list below
            // speak of this row alone.
            boxes.clear();
            digita(w, campo(w, nome), digitato, campo(w, "txtNotaCassa"));
            EXPECT_EQ(campo(w, nome)->text(), QLatin1String(atteso));
            if (messaggio) {
                ASSERT_EQ(boxes.boxes().size(), 1);
                // The message quotes the input whole, all sixty digits of the longest row
                // included, even though the box itself has already gone back to "0".
                EXPECT_EQ(boxes.box(0).text, QStringLiteral("Importo non valido: ") + digitato);
                EXPECT_EQ(boxes.box(0).icon, ui::Exclamation);
                EXPECT_EQ(boxes.box(0).title, QStringLiteral("TivProvaLibro"));
            } else {
                EXPECT_EQ(boxes.texts(), QStringList());
            }
        }
    }
    // the field's whole text is selected when it takes the focus
    campo(w, "txtCassa")->setText(QStringLiteral("12,5"));
    campo(w, "txtCassa")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(campo(w, "txtCassa")->selectedText(), QStringLiteral("12,5"));
    // The current field follows the keyboard focus too, not only the calculator icons.
    EXPECT_EQ(f->CampoCorrente(), QStringLiteral("Cassa"));
}

TEST_F(FinestraTest, NotesKeepFiftyCharactersAndTheOtherBoxesTakeBadInputWithoutHarm) {
    auto f = mostrata(libroTabacchi());
    QWidget* w = f.get();
    clic(w, "CmdNuovoConteggio");
    // Sixty characters, ten more than the boxes take; the first fifty stay and the rest are
    // dropped as they are typed.
    const QString lungo = QStringLiteral("abcdefghij").repeated(6);
    for (const char* nome : {"txtNotaCassa", "txtDescrizione", "txtDescrizione3"}) {
        QLineEdit* nota = c<QLineEdit>(w, QString::fromLatin1(nome));
        // The two description boxes start with a default text, which would use up part of the
        // fifty characters.
        nota->clear();
        nota->setFocus();
        QTest::keyClicks(nota, lungo);
        EXPECT_EQ(nota->text(), lungo.left(50)) << nome;
    }
    boxes.clear();
    digita(w, campo(w, "txtPresenti"), QStringLiteral("1234567890123456"), campo(w, "txtCassa"));
    EXPECT_EQ(campo(w, "txtPresenti")->text(), QStringLiteral("0"));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Importo non valido: 1234567890123456")});
}

// One tobacco closing as typed in the three boxes; vuoto says whether the save must refuse it as
// empty or go on to ask for confirmation.
struct CasoVuoto {
    const char* cassa;
    const char* pagati;
    const char* presenti;
    bool vuoto;
};

TEST_F(FinestraTest, TheTobaccoSaveRefusesAnEmptyClosingAndNoKeepsTheEntry) {
    // Empty is judged by value, not by text: "0", "0,00", blanks and nothing at all count as zero.
    // One amount other than zero in any of the three boxes, even 0,05, is enough to reach the
    // question.
    const CasoVuoto casi[] = {{"0", "0,00", "", true},
                              {"  ", "0", "0,00", true},
                              {"0,50", "0", "0", false},
                              {"0", "0,05", "0", false},
                              {"0", "0", "12,00", false}};
    auto f = finestra(libroTabacchi());
    QWidget* w = f.get();
    for (const CasoVuoto& caso : casi) {
        SCOPED_TRACE(std::string(caso.cassa) + "|" + caso.pagati + "|" + caso.presenti);
        clic(w, "CmdNuovoConteggio");
        campo(w, "txtCassa")->setText(QString::fromLatin1(caso.cassa));
        // txtPagati is disabled here, but setText still works, as disabling stops only the user.
        // The fourth row shows that the save counts the amount of a disabled box as well.
        campo(w, "txtPagati")->setText(QString::fromLatin1(caso.pagati));
        campo(w, "txtPresenti")->setText(QString::fromLatin1(caso.presenti));
        campo(w, "txtNotaCassa")->setText(QStringLiteral("n"));
        boxes.clear();
        boxes.answer(ui::No);
        clic(w, "CmdSalva");
        // Exactly one box: a refusal must not be followed by the question, nor a No by any further
        // message.
        ASSERT_EQ(boxes.boxes().size(), 1);
        if (caso.vuoto) {
            EXPECT_EQ(
                boxes.box(0).text,
                QStringLiteral("Nessun dato inserito, non è possibile salvare una registrazione vuota."));
            EXPECT_EQ(boxes.box(0).title, QStringLiteral("Attenzione!"));
            EXPECT_EQ(boxes.box(0).icon, ui::Exclamation);
        } else {
            EXPECT_EQ(boxes.box(0).text, QStringLiteral("Confermi il salvataggio della registrazione in data "
                                                        "14/03/2024?"));
            EXPECT_EQ(boxes.box(0).title, QStringLiteral("Salvataggio"));
            EXPECT_EQ(boxes.box(0).icon, ui::Question);
        }
        // either way the entry stays as it was
        for (const char* n :
             {"txtDataCAssa", "txtCassa", "txtPresenti", "CmdSalva", "CmdAnnulla", "txtNotaCassa"})
            EXPECT_TRUE(abilitato(w, n)) << n;
        // The text is compared as it was put in, so an empty box stays empty and "12,00" keeps its
        // zeros: neither the refusal nor the No reformats it.
        EXPECT_EQ(campo(w, "txtPresenti")->text(), QLatin1String(caso.presenti));
        EXPECT_EQ(campo(w, "txtNotaCassa")->text(), QStringLiteral("n"));
    }
}

TEST_F(FinestraTest, TheBarSaveAsksEvenForZerosAndYesReloadsTheClosingsAndBalances) {
    auto f = finestra(libroBar());
    QWidget* w = f.get();
    clic(w, "CmdNuovoConteggio");
    // registrations that appear once the lists are read again
    testa(QStringLiteral("BA3"), QDateTime(QDate(2024, 3, 14), QTime(0, 0)));
    testa(QStringLiteral("BA2"), QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
    riga(QString::fromLatin1(ContoCassaBar), QStringLiteral("2.5"), QStringLiteral("0"));
    // zeros typed are a closing (nothing typed is none)
    digita(w, campo(w, "txtPagati"), QStringLiteral("0"), campo(w, "txtCassa"));
    boxes.answer(ui::Yes);
    clic(w, "CmdSalva");
    EXPECT_EQ(boxes.texts(),
              QStringList{QStringLiteral("Confermi il salvataggio della registrazione in data 14/03/2024?")});
    for (const char* n : {"txtDataCAssa", "txtCassa", "txtPagati", "CmdSalva", "CmdAnnulla", "txtNotaCassa"})
        EXPECT_FALSE(abilitato(w, n)) << n;
    EXPECT_EQ(c<QTreeWidget>(w, QStringLiteral("ListaCassa"))->topLevelItemCount(), 1);
    EXPECT_EQ(c<QTreeWidget>(w, QStringLiteral("ListaVersamenti"))->topLevelItemCount(), 0)
        << "the deposits are not read again";
    EXPECT_EQ(testo(w, "LabSaldoCassa"), QStringLiteral("2,5"));
    // The 15th is the date of the BA2 row, later than the closing of the 14th. So the last date is
    // read again even though the list of deposits is not.
    EXPECT_EQ(testo(w, "LabUltimaData"), QStringLiteral("15/03/2024"));
}

// The book's balances: the account's running total where its mark says the company keeps it, the sum of
// the account's lines where not.
TEST_F(FinestraTest, TheBalancesAreTheMarkedRunningTotalsOrElseTheSumsOfTheLines) {
    testa(QStringLiteral("BA3"), QDateTime(QDate(2024, 3, 14), QTime(0, 0)));
    riga(QString::fromLatin1(ContoCassaBar), QStringLiteral("2.5"), QStringLiteral("0"));
    riga(QString::fromLatin1(ContoCassaBar), QStringLiteral("0"), QStringLiteral("1"));
    // 2.5 in and 1 out give 1,5, and at this point the running total and the sum of the lines
    // agree. A new window is built for each check because the balance is read while it loads.
    EXPECT_EQ(testo(finestra(libroBar()).get(), "LabSaldoCassa"), QStringLiteral("1,5"));
    // Sets the two sources apart: the running total now gives 99 - 1 = 98, the lines still 1,5.
    run(QStringLiteral("update SaldiConti set Dare = 99 where CodConto = '%1'")
            .arg(QLatin1String(ContoCassaBar)));
    EXPECT_EQ(testo(finestra(libroBar()).get(), "LabSaldoCassa"), QStringLiteral("98"));
    // The row without an account code is the mark. With it gone the 99 is still in the table but
    // no longer used, and the balance goes back to the sum of the lines.
    run(QStringLiteral("delete from SaldiConti where CodConto is null"));
    EXPECT_EQ(testo(finestra(libroBar()).get(), "LabSaldoCassa"), QStringLiteral("1,5"));
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(FinestraTest, EnterReleasedInABookDatePressesItsNewRegistrationButton) {
    auto f = mostrata(libroTabacchi());
    QWidget* w = f.get();
    int versamenti = 0, acquisti = 0;
    QObject::connect(c<QPushButton>(w, QStringLiteral("CmdNuovoVersamento")), &QPushButton::clicked,
                     [&] { ++versamenti; });
    QObject::connect(c<QPushButton>(w, QStringLiteral("CmdNuovoAcquisto")), &QPushButton::clicked,
                     [&] { ++acquisti; });
    auto* data = c<QDateEdit>(w, QStringLiteral("txtData"));
    // Only releases are sent, without a press before them, because the date boxes act on the
    // release. Letters and Tab must do nothing.
    QTest::keyRelease(data, Qt::Key_A);
    QTest::keyRelease(data, Qt::Key_Tab);
    EXPECT_EQ(versamenti, 0);
    // Both Enter keys count, Return here and the keypad one below, and Shift makes no difference.
    // Each date presses the button of its own pane, so the other counter must stay as it was.
    QTest::keyRelease(data, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(versamenti, 1);
    QTest::keyRelease(c<QDateEdit>(w, QStringLiteral("txtDataAcquisto")), Qt::Key_Enter);
    EXPECT_EQ(acquisti, 1);
    EXPECT_EQ(versamenti, 1);
}

TEST_F(FinestraTest, ATinyWindowRaisesNothingAndLaysOutAgainWhenItGrows) {
    auto f = finestra(libroTabacchi());
    // Clears any maximised or full-screen state, so that the sizes set next are the ones the
    // window gets.
    f->showNormal();
    f->resize(20, 30);
    QApplication::processEvents();
    EXPECT_EQ(boxes.texts(), QStringList());
    f->resize(1920, 1080);
    QApplication::processEvents();
    // The layout is worked out in twips: 1920 by 1080 pixels are 28800 by 16200 at 15 to a pixel,
    // and the real height of the status bar is converted the same way.
    const int s = c(f.get(), QStringLiteral("StatusBar"))->height() * ui::TwipsPerPixel;
    const Geometria attesa =
        disponi(FrmLibroCassa::geometriaProgetto(f->libro()), 28800, 16200, s, f->libro());
    for (const char* nome :
         {"FrmStato", "FrmCassa", "PicChiusure", "ListaCassa", "PicAcquisti", "ListaAcquisti"}) {
        const QRect r = attesa.at(QString::fromLatin1(nome));
        EXPECT_EQ(c(f.get(), QString::fromLatin1(nome))->geometry(),
                  ui::pixels(r.x(), r.y(), r.width(), r.height()))
            << nome;
    }
}

TEST_F(FinestraTest, GrabsOfBothWindowsAtFullScreen) {
    // The last two arguments are a list of extra columns and the list of their values, each with
    // its leading comma. They must keep the same order: here -3.5 goes to AmmancoNoleggiatore and
    // the text to Annotazioni.
    for (const char* dove : {"BA3", "TB3"})
        testa(QString::fromLatin1(dove), QDateTime(QDate(2024, 3, 13), QTime(0, 0)),
              QStringLiteral(", TotUscite, Pos, AmmancoNoleggiatore, Annotazioni"),
              QStringLiteral(", 250.5, 100, -3.5, 'Chiusura di prova'"));
    testa(QStringLiteral("BA2"), QDateTime(QDate(2024, 3, 12), QTime(0, 0)),
          QStringLiteral(", Pos, Annotazioni"), QStringLiteral(", 300, 'Versamento Cassa BAR'"));
    riga(QString::fromLatin1(ContoCassaTabacchi), QStringLiteral("100"), QStringLiteral("30.5"));
    for (const Libro& libro : {libroBar(), libroTabacchi()}) {
        auto f = finestra(libro);
        f->setWindowState(Qt::WindowNoState);
        f->resize(1920, 1080);
        f->show();
        QApplication::processEvents();
        // grab() draws the widget into a pixmap without needing a screen. The checks cover only
        // its size and that the file is written; how the window looks is left to whoever opens the
        // picture. Each book has its own file name, and a new run overwrites it.
        const QImage grab = f->grab().toImage();
        EXPECT_EQ(grab.size(), QSize(1920, 1080));
        EXPECT_TRUE(
            grab.save(QStringLiteral("/tmp/tivlibrocassa-") + libro.finestra + QStringLiteral(".png")));
    }
}

} // namespace
} // namespace tiv::librocassa::test
