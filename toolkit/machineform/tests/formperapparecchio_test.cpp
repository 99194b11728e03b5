/*
 * Drives a machine form through its buttons, keypad, keyboard and date field, and checks what it
 * shows, asks and hands over to be saved. A small subclass replaces the posting: it keeps the
 * entries it receives and returns the outcome a test has set, so no amount reaches the database
 * from a save. The tests insert machines and any recorded figures first, then call apri, which
 * writes the settings before it loads the form. Answers to questions are given before the click
 * that raises them, and results are read from captions, colours, kept entries and captured boxes.
 */
#include "toolkit/machineform/formperapparecchio.h"
#include "toolkit/machineform/tests/giornofixture.h"

#include "platform/ui/caption.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tiv::apparecchigiorno::test {
namespace {

// Gives the form a different text for each question, so that a test can tell from the box alone
// which one was asked: Pagina? for a date change, Scelta? for another machine, Chiudi? for
// closing.
Variante varianteProva() {
    Variante v;
    v.nome = QStringLiteral("FrmProva");
    v.libreria = QStringLiteral("TivProvaGiorno");
    v.causale = QStringLiteral("ACC");
    v.colonna = QStringLiteral("acconti");
    v.caption = QStringLiteral("Prova");
    v.titolo = QStringLiteral("Valore");
    v.richiesta = QStringLiteral("Importo");
    v.domandaPagina = QStringLiteral("Pagina?");
    v.domandaScelta = QStringLiteral("Scelta?");
    v.domandaChiudi = QStringLiteral("Chiudi?");
    v.totaleDel = QStringLiteral("Totale del ");
    v.freccia = QStringLiteral(" -> €  ");
    v.nessuno = QStringLiteral("Nessuno");
    v.sommaNome = QStringLiteral("Somma");
    v.sezione = QStringLiteral("Prova");
    v.testoAutomatico = QStringLiteral("Automatico");
    return v;
}

// The form with a posting that records what it is handed and answers as told.
class FormProva : public FormPerApparecchio {
public:
    explicit FormProva(toolkit::ValoriEstensione& v)
        : FormPerApparecchio(varianteProva(), v) {}
    QList<Voce> voci;
    EsitoSalva esito = EsitoSalva::Registrata;

protected:
    // Nothing is written here, so after a save the database still holds the old figure. A button
    // that shows the new one took it from the entry, not from a stored row.
    EsitoSalva salvaRegistrazione(const Voce& voce) override {
        voci << voce;
        return esito;
    }
};

class FormPerApparecchioTest : public GiornoTest {
protected:
    // The form loaded and shown; the settings ask nothing before a save and select nothing after one unless
    // a test says so.
    void apri(bool automatico = false) {
        app().SalvaSettaggio(QStringLiteral("Prova"), QStringLiteral("Salvataggio"), QStringLiteral("0"));
        app().SalvaSettaggio(QStringLiteral("Prova"), QStringLiteral("Automatico"),
                             automatico ? QStringLiteral("1") : QStringLiteral("0"));
        // A second call replaces the form: voci starts empty again and esito goes back to
        // Registrata. The old form is destroyed only after the new one has been built.
        form = std::make_unique<FormProva>(valori(QStringLiteral("TivProvaGiorno")));
        form->Load();
        form->show();
        // Visibility checks on child labels hold only once the window itself is shown. A failed
        // ASSERT leaves just this method, hence the ASSERT_NO_FATAL_FAILURE around the calls.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    QList<QPushButton*> pagina() const {
        QList<QPushButton*> p;
        for (int k = 0; k < 16; ++k)
            p << form->cmdApparecchio(k);
        return p;
    }
    // Builds the first lines expected on a page and pads them to the sixteen buttons: codici(17,
    // 20) gives C17 to C20 and twelve empty texts, codici(1, 0) sixteen empty ones.
    QStringList codici(int da, int a) const {
        QStringList r;
        for (int i = da; i <= a; ++i)
            r << QStringLiteral("C%1").arg(i);
        while (r.size() < 16)
            r << QString();
        return r;
    }
    void tasti(const QStringList& nomi) {
        for (const QString& n : nomi) {
            QPushButton* b = n == u"Azzera" ? form->tastierino()->tasto(QStringLiteral("CmdCanc"))
                                            : form->tastierino()->tastoDi(n);
            // A caption without a key stops here instead of dereferencing null. A click on a
            // disabled key does nothing, so a closed entry shows up later as an unchanged display.
            ASSERT_TRUE(b) << n.toStdString();
            b->click();
        }
    }
    std::unique_ptr<FormProva> form;
};

TEST_F(FormPerApparecchioTest, PagesOfSixteenMachinesAndTheirCount) {
    struct Caso {
        int macchine;
        QString stato;
        QList<QPair<QString, QStringList>> passi; // a page key, then the page it shows
    };
    // Pages are the count divided by sixteen and rounded up, but not less than one: 20 gives 2, 16
    // gives 1, 40 gives 3 and 0 still gives 1.
    const QString t = QStringLiteral("Totale apparecchi  := %1\rNumero Pagine       := %2");
    // Going back counts from the last machine shown: from 33 to 40 the page ends at 40 - 16 = 24
    // and shows 9 to 24, not 17 to 32. Forward from there gives a full 25 to 40. Where that would
    // pass the first machine, as from 17 to 20, the page is 1 to 16. Going forward on the last
    // page changes nothing.
    const QList<Caso> casi = {
        {20,
         t.arg(20).arg(2),
         {{"avanti", codici(17, 20)}, {"avanti", codici(17, 20)}, {"dietro", codici(1, 16)}}},
        {16, t.arg(16).arg(1), {{"avanti", codici(1, 16)}, {"dietro", codici(1, 16)}}},
        {0, t.arg(0).arg(1), {{"avanti", codici(1, 0)}}},
        {40,
         t.arg(40).arg(3),
         {{"avanti", codici(17, 32)},
          {"avanti", codici(33, 40)},
          {"dietro", codici(9, 24)},
          {"avanti", codici(25, 40)},
          {"dietro", codici(9, 24)},
          {"dietro", codici(1, 16)}}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.macchine);
        run(QStringLiteral("delete from Apparecchi"));
        macchine(c.macchine);
        ASSERT_NO_FATAL_FAILURE(apri());
        EXPECT_EQ(ui::caption(form->labStato()), c.stato);
        EXPECT_EQ(primeRighe(pagina()), codici(1, std::min(c.macchine, 16)));
        for (const auto& [tasto, attesa] : c.passi) {
            // riga(4) turns to the next page and riga(0) to the previous one; riga(1) to riga(3)
            // choose the caption layout.
            if (tasto == u"avanti")
                form->riga(4)->click();
            else
                form->riga(0)->click();
            SCOPED_TRACE(tasto.toStdString());
            EXPECT_EQ(primeRighe(pagina()), attesa);
        }
        // Empty buttons carry no machine and the button face.
        for (QPushButton* b : pagina())
            if (ui::caption(b).isEmpty()) {
                EXPECT_EQ(b->property("Tag").toString(), QStringLiteral("0"));
                EXPECT_EQ(b->palette().color(QPalette::Button), coloreVuoto());
            }
    }
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

// Uses the second page, where button 0 is machine 17, so that a reload falling back to the first
// page would show at once as machine 1.
TEST_F(FormPerApparecchioTest, CaptionsFollowTheOptionAndAReloadKeepsThePage) {
    macchine(20);
    testa(Oggi, {{17, QStringLiteral("25")}, {18, QStringLiteral("0")}});
    ASSERT_NO_FATAL_FAILURE(apri());
    form->riga(4)->click();
    // prima is button 0, machine 17 with 25 recorded, so its caption ends with a blank line and
    // the amount. terza is button 2, machine 19 without a row, whose caption stops after the
    // description.
    const struct {
        int opzione;
        const char* prima;
        const char* terza;
    } casi[] = {
        {2, "Gioco 17\rC17 A17\r\r€  25", "Gioco 19\rC19 A19\r"},
        {3, "A17\r\r€  25", "A19\r"},
        {1, "C17\rGioco 17\r\r€  25", "C19\rGioco 19\r"},
    };
    for (const auto& c : casi) {
        form->riga(c.opzione)->click();
        EXPECT_EQ(ui::caption(form->cmdApparecchio(0)), QString::fromUtf8(c.prima));
        EXPECT_EQ(ui::caption(form->cmdApparecchio(2)), QString::fromUtf8(c.terza));
        EXPECT_EQ(ui::caption(form->cmdApparecchio(4)), QString());
    }
    EXPECT_EQ(form->riga(1)->text(), QStringLiteral("Codice Interno"));
    // Recorded, idle (a row of 0 counts as none) and the tags.
    EXPECT_EQ(form->cmdApparecchio(0)->palette().color(QPalette::Button), coloreRegistrato());
    EXPECT_EQ(form->cmdApparecchio(1)->palette().color(QPalette::Button), coloreLibero());
    EXPECT_EQ(form->cmdApparecchio(1)->property("Tag").toString(), QStringLiteral("118"));
}

TEST_F(FormPerApparecchioTest, KeySequencesOnTheDisplay) {
    macchine(2);
    ASSERT_NO_FATAL_FAILURE(apri());
    struct Caso {
        QStringList tasti;
        const char* valore;
        const char* conto; // nullptr: hidden
        const char* operazione;
    };
    // The first digit replaces the untouched 0,00, and further zeros after a lone 0 add nothing. A
    // finished operation hides its operand: 7 -- 9 = leaves -2. Division by zero raises no box and
    // leaves 8 and / pending with 0 on the display. Azzera puts 0,00 back and sets the operand to
    // 0, but keeps the operator.
    const QList<Caso> casi = {
        {{"1", "2", ",", "5"}, "12,5", nullptr, ""},
        {{"0"}, "0", nullptr, ""},
        {{"00"}, "0", nullptr, ""},
        {{"0", "0"}, "0", nullptr, ""},
        {{"0", ",", "5", "0"}, "0,50", nullptr, ""},
        {{"0", ",", "0", "5"}, "0,05", nullptr, ""},
        {{"1", "00"}, "100", nullptr, ""},
        {{"1", "2", "Del"}, "1", nullptr, ""},
        {{"8", "/", "0", "="}, "0", "8", "/"},
        {{"7", "+", "3", "="}, "10", nullptr, ""},
        {{"7", "--", "9", "="}, "-2", nullptr, ""},
        {{"1", ",", "5", "X", "3", "="}, "4,5", nullptr, ""},
        {{"5", "+", "Azzera"}, "0,00", "0", "+"},
    };
    form->cmdApparecchio(0)->click();
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.tasti.join(u' ').toStdString());
        ASSERT_TRUE(form->RegistrazioneAperta());
        // Puts the display back to its untouched state; otherwise the next digits would meet the
        // result of the case before.
        form->labValore()->setText(QStringLiteral("0,00"));
        ASSERT_NO_FATAL_FAILURE(tasti(c.tasti));
        EXPECT_EQ(form->labValore()->text(), QString::fromUtf8(c.valore));
        if (c.conto) {
            EXPECT_TRUE(form->labConto()->isVisible());
            EXPECT_EQ(form->labConto()->text(), QString::fromUtf8(c.conto));
        } else {
            EXPECT_FALSE(form->labConto()->isVisible());
        }
        EXPECT_EQ(form->labOperazione()->text(), QString::fromUtf8(c.operazione));
        // Azzera and every key keep the entry open.
        EXPECT_TRUE(form->RegistrazioneAperta());
        form->labOperazione()->clear();
        form->labConto()->hide();
    }
    EXPECT_TRUE(form->voci.isEmpty());
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

TEST_F(FormPerApparecchioTest, ARecordedMachineLoadsItsFigureAsTheOperandOfPlus) {
    macchine(3);
    testa(Oggi, {{2, QStringLiteral("25")}});
    ASSERT_NO_FATAL_FAILURE(apri());
    form->cmdApparecchio(1)->click();
    EXPECT_EQ(form->labConto()->text(), QStringLiteral("25"));
    EXPECT_TRUE(form->labConto()->isVisible());
    EXPECT_EQ(form->labOperazione()->text(), QStringLiteral("+"));
    EXPECT_EQ(ui::caption(form->testoBottone()), QStringLiteral("C2\rGioco 2\r"));
    EXPECT_EQ(form->bottone()->text(), QStringLiteral("1"));
    EXPECT_EQ(ui::caption(form->labApparecchio()),
              QStringLiteral("Importo\rsull' apparecchio: C2\rGioco 2\r\r€  25"));
    EXPECT_EQ(form->cmdApparecchio(1)->palette().color(QPalette::Button), coloreScelto());
    // Salva completes the pending sum before it hands the entry over: 25 + 10 = 35.
    ASSERT_NO_FATAL_FAILURE(tasti({"1", "0", "Salva"}));
    ASSERT_EQ(form->voci.size(), 1);
    EXPECT_EQ(form->voci[0].importo, QStringLiteral("35"));
    EXPECT_EQ(form->voci[0].idScheda, scheda(2));
    // The figure found at opening travels with the entry, apart from the new total. Money counts
    // 10000 units to the euro, so 25 is 250000.
    EXPECT_EQ(form->voci[0].figuraCaricata, Money::fromUnits(250000));
    EXPECT_EQ(form->voci[0].data, Oggi);
    EXPECT_EQ(form->voci[0].codLocale, Locale);
    EXPECT_EQ(ui::caption(form->cmdApparecchio(1)), QStringLiteral("C2\rGioco 2\r\r€ 35"));
    EXPECT_EQ(form->cmdApparecchio(1)->palette().color(QPalette::Button), coloreRegistrato());
    EXPECT_FALSE(form->RegistrazioneAperta());
    EXPECT_EQ(form->labValore()->text(), QStringLiteral("0,00"));
    EXPECT_FALSE(form->tastierino()->tasto(QStringLiteral("Cmd5"))->isEnabled());

    // The same machine again: the operand is what the save left.
    form->cmdApparecchio(1)->click();
    // The stored row still says 25 because FormProva writes nothing, so the 35 must come from the
    // form's own state.
    EXPECT_EQ(form->labConto()->text(), QStringLiteral("35"));
    ASSERT_NO_FATAL_FAILURE(tasti({"0", "Salva"}));
    EXPECT_EQ(form->voci[1].importo, QStringLiteral("35"));
    EXPECT_EQ(form->voci[1].figuraCaricata, Money::fromUnits(350000));
}

TEST_F(FormPerApparecchioTest, AmountsUnderOneEuroAreAmounts) {
    macchine(3);
    ASSERT_NO_FATAL_FAILURE(apri());
    // 0,5 on the display: touching another machine saves it, and the button turns recorded.
    form->cmdApparecchio(0)->click();
    // 0,5 and a typed 0 are amounts to save, while the untouched 0,00 counts as empty and leads to
    // a question.
    ASSERT_NO_FATAL_FAILURE(tasti({"0", ",", "5"}));
    form->cmdApparecchio(1)->click();
    ASSERT_EQ(form->voci.size(), 1);
    EXPECT_EQ(form->voci[0].importo, QStringLiteral("0,5"));
    EXPECT_EQ(form->voci[0].idScheda, scheda(1));
    EXPECT_EQ(ui::caption(form->cmdApparecchio(0)), QStringLiteral("C1\rGioco 1\r\r€ 0,5"));
    EXPECT_EQ(form->cmdApparecchio(0)->palette().color(QPalette::Button), coloreRegistrato());
    EXPECT_FALSE(form->RegistrazioneAperta()); // the second machine is not selected

    // "0" on the display saves 0 and turns the button idle.
    form->cmdApparecchio(0)->click();
    // The machine now carries 0,5, which opens as the operand of +. Azzera zeroes that operand but
    // leaves the +, so the label is cleared by hand to have the bare 0 saved.
    ASSERT_NO_FATAL_FAILURE(tasti({"Azzera", "0"}));
    form->labOperazione()->clear();
    ASSERT_NO_FATAL_FAILURE(tasti({"Salva"}));
    EXPECT_EQ(form->voci.last().importo, QStringLiteral("0"));
    EXPECT_EQ(form->cmdApparecchio(0)->palette().color(QPalette::Button), coloreLibero());

    // An empty display asks before the other machine is taken; No keeps the first.
    form->cmdApparecchio(0)->click();
    boxes.answer(ui::No);
    form->cmdApparecchio(2)->click();
    EXPECT_EQ(boxes.box(0).text, QStringLiteral("Scelta?"));
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Attenzione!!"));
    EXPECT_EQ(boxes.box(0).defaultAnswer, ui::No);
    EXPECT_EQ(form->bottone()->text(), QStringLiteral("0"));
    boxes.answer(ui::Yes);
    form->cmdApparecchio(2)->click();
    EXPECT_EQ(form->bottone()->text(), QStringLiteral("2"));
    EXPECT_EQ(form->cmdApparecchio(0)->palette().color(QPalette::Button), coloreLibero());
    EXPECT_EQ(form->cmdApparecchio(2)->palette().color(QPalette::Button), coloreScelto());
}

TEST_F(FormPerApparecchioTest, TheKeyboardActsOnlyWhileAnEntryIsOpen) {
    macchine(2);
    ASSERT_NO_FATAL_FAILURE(apri());
    QTest::keyClick(form.get(), Qt::Key_5);
    QTest::keyClick(form.get(), Qt::Key_F12);
    EXPECT_EQ(form->labValore()->text(), QStringLiteral("0,00"));
    EXPECT_TRUE(form->voci.isEmpty());

    // Return and Space both act as the equals key: 7 + 3 gives 10, which then serves as the left
    // operand for + 2 on the numeric pad and gives 12.
    form->cmdApparecchio(0)->click();
    QTest::keyClick(form.get(), Qt::Key_7);
    QTest::keyClick(form.get(), Qt::Key_Plus);
    QTest::keyClick(form.get(), Qt::Key_3);
    QTest::keyClick(form.get(), Qt::Key_Return);
    EXPECT_EQ(form->labValore()->text(), QStringLiteral("10"));
    QTest::keyClick(form.get(), Qt::Key_Plus, Qt::KeypadModifier);
    QTest::keyClick(form.get(), Qt::Key_2, Qt::KeypadModifier);
    QTest::keyClick(form.get(), Qt::Key_Space);
    EXPECT_EQ(form->labValore()->text(), QStringLiteral("12"));
    // The comma and the 5 make 12,5 and Backspace removes the 5. The period is another decimal key
    // and changes nothing, because a comma is already there.
    QTest::keyClick(form.get(), Qt::Key_Comma);
    QTest::keyClick(form.get(), Qt::Key_5);
    QTest::keyClick(form.get(), Qt::Key_Backspace);
    QTest::keyClick(form.get(), Qt::Key_Period);
    EXPECT_EQ(form->labValore()->text(), QStringLiteral("12,"));
    QTest::keyClick(form.get(), Qt::Key_F12);
    ASSERT_EQ(form->voci.size(), 1);
    EXPECT_EQ(form->voci[0].importo, QStringLiteral("12,"));
    QTest::keyClick(form.get(), Qt::Key_9);
    EXPECT_EQ(form->labValore()->text(), QStringLiteral("0,00"));
}

TEST_F(FormPerApparecchioTest, TheConsecutiveModeMovesToTheNextMachine) {
    macchine(20);
    ASSERT_NO_FATAL_FAILURE(apri(true));
    // After button 15: the next page's button 0.
    form->cmdApparecchio(15)->click();
    ASSERT_NO_FATAL_FAILURE(tasti({"5", "Salva"}));
    EXPECT_EQ(primeRighe(pagina()), codici(17, 20));
    EXPECT_TRUE(form->RegistrazioneAperta());
    EXPECT_EQ(form->bottone()->text(), QStringLiteral("0"));
    EXPECT_EQ(form->cmdApparecchio(0)->palette().color(QPalette::Button), coloreScelto());
    EXPECT_EQ(form->labValore()->text(), QStringLiteral("0,00"));
    // After the last machine of a partial page: nothing selected, the keypad still enabled.
    // Machine 17's entry is open with an empty display: touching machine 20 asks first.
    boxes.answer(ui::Yes);
    form->cmdApparecchio(3)->click();
    EXPECT_EQ(boxes.texts().value(0), QStringLiteral("Scelta?"));
    EXPECT_EQ(form->bottone()->text(), QStringLiteral("3"));
    ASSERT_NO_FATAL_FAILURE(tasti({"2", "Salva"}));
    EXPECT_EQ(form->voci.last().idScheda, scheda(20));
    EXPECT_FALSE(form->RegistrazioneAperta());
    // An ordinary save without the consecutive mode disables the keypad; here it stays on although
    // no entry is open.
    EXPECT_TRUE(form->tastierino()->tasto(QStringLiteral("Cmd5"))->isEnabled());
    EXPECT_EQ(form->cmdApparecchio(4)->palette().color(QPalette::Button), coloreVuoto());

    // On the last full page, after button 15 the same page's button 0.
    run(QStringLiteral("delete from Apparecchi"));
    macchine(32);
    ASSERT_NO_FATAL_FAILURE(apri(true));
    form->riga(4)->click();
    // Button 15 is machine 32, the last one. There is no further page, so the form goes round to
    // machine 17 at the top of this one.
    form->cmdApparecchio(15)->click();
    ASSERT_NO_FATAL_FAILURE(tasti({"4", "Salva"}));
    EXPECT_EQ(form->voci.last().idScheda, scheda(32));
    EXPECT_EQ(primeRighe(pagina()), codici(17, 32));
    EXPECT_TRUE(form->RegistrazioneAperta());
    EXPECT_EQ(form->bottone()->text(), QStringLiteral("0"));
}

TEST_F(FormPerApparecchioTest, ADateChangeDuringAnEntryAsksAndNoPutsTheDateBack) {
    macchine(2);
    testa(Oggi.addDays(-1), {{1, QStringLiteral("7")}});
    ASSERT_NO_FATAL_FAILURE(apri());
    EXPECT_EQ(form->data(), Oggi);
    form->cmdApparecchio(0)->click();
    ASSERT_NO_FATAL_FAILURE(tasti({"5"}));
    boxes.answer(ui::No);
    // setDate has already changed the field when the question appears, so on No the form has to
    // restore it and keep the entry.
    form->txtData()->setDate(Oggi.addDays(-1));
    EXPECT_EQ(boxes.box(0).text, QStringLiteral("Pagina?"));
    EXPECT_EQ(form->data(), Oggi);
    EXPECT_TRUE(form->RegistrazioneAperta());
    EXPECT_EQ(ui::caption(form->cmdApparecchio(0)), QStringLiteral("C1\rGioco 1\r"));

    boxes.answer(ui::Yes);
    form->txtData()->setDate(Oggi.addDays(-1));
    EXPECT_FALSE(form->RegistrazioneAperta());
    EXPECT_EQ(ui::caption(form->cmdApparecchio(0)), QStringLiteral("C1\rGioco 1\r\r€  7"));
    EXPECT_EQ(form->labTotali()->text(), QStringLiteral("Totale del 19/05/2024 -> €  7"));
    // Without an entry the date moves at once.
    form->txtData()->setDate(Oggi);
    EXPECT_EQ(form->labTotali()->text(), QStringLiteral("Nessuno"));
    // One box for the No and one for the Yes: neither putting the date back nor the last change,
    // made without an entry, asks again.
    EXPECT_EQ(boxes.boxes().size(), 2);
    EXPECT_TRUE(form->voci.isEmpty());
}

// The two unsuccessful outcomes differ: Fallita leaves the entry in place for another try,
// Cambiata closes it and shows a message.
TEST_F(FormPerApparecchioTest, AFailedOrStaleSaveKeepsOrGivesUpTheEntry) {
    macchine(2);
    testa(Oggi, {{1, QStringLiteral("25")}});
    ASSERT_NO_FATAL_FAILURE(apri());
    form->esito = EsitoSalva::Fallita;
    form->cmdApparecchio(0)->click();
    ASSERT_NO_FATAL_FAILURE(tasti({"1", "0", "Salva"}));
    EXPECT_TRUE(form->RegistrazioneAperta());
    EXPECT_EQ(ui::caption(form->cmdApparecchio(0)), QStringLiteral("C1\rGioco 1\r\r€  25"));
    EXPECT_EQ(form->cmdApparecchio(0)->palette().color(QPalette::Button), coloreScelto());
    EXPECT_EQ(form->labValore()->text(), QStringLiteral("35"));

    form->esito = EsitoSalva::Cambiata;
    ASSERT_NO_FATAL_FAILURE(tasti({"Salva"}));
    EXPECT_FALSE(form->RegistrazioneAperta());
    EXPECT_EQ(
        boxes.texts().last(),
        QStringLiteral("Sono state registrate altre operazioni dopo l'apertura della finestra: i totali sono "
                       "stati aggiornati. Verificare e salvare di nuovo."));
    EXPECT_EQ(form->cmdApparecchio(0)->palette().color(QPalette::Button), coloreRegistrato());
    EXPECT_EQ(form->labValore()->text(), QStringLiteral("0,00"));
}

TEST_F(FormPerApparecchioTest, AnAmountBeyondTheMoneyTypeIsRefusedAsAnOverflow) {
    macchine(2);
    testa(Oggi, {{2, QStringLiteral("25")}});
    ASSERT_NO_FATAL_FAILURE(apri());
    form->cmdApparecchio(0)->click();
    // Splitting on an empty string gives every character its own text with an empty one at each
    // end, which SkipEmptyParts drops; the seventeen digits become seventeen key clicks.
    ASSERT_NO_FATAL_FAILURE(
        tasti(QString(QStringLiteral("12345678901234567")).split(QString(), Qt::SkipEmptyParts)));
    ASSERT_NO_FATAL_FAILURE(tasti({"Salva"}));
    EXPECT_TRUE(form->voci.isEmpty());
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("OverFlow")});
    EXPECT_TRUE(form->RegistrazioneAperta());

    // A recorded machine whose sum the money type cannot hold.
    boxes.clear();
    form->cmdApparecchio(1)->click(); // saves nothing: the display is refused again
    boxes.clear();
    ASSERT_NO_FATAL_FAILURE(tasti({"Azzera"}));
    form->labValore()->setText(QStringLiteral("0,00"));
    boxes.answer(ui::Yes);
    form->cmdApparecchio(1)->click();
    ASSERT_EQ(form->labOperazione()->text(), QStringLiteral("+"));
    // 922337203685477 is the largest whole number of euros that fits a signed 64-bit count of
    // ten-thousandths; adding the loaded 25 gives 922337203685502, which does not fit.
    ASSERT_NO_FATAL_FAILURE(
        tasti(QString(QStringLiteral("922337203685477")).split(QString(), Qt::SkipEmptyParts)));
    ASSERT_NO_FATAL_FAILURE(tasti({"Salva"}));
    EXPECT_TRUE(form->voci.isEmpty());
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("OverFlow"));
    EXPECT_TRUE(form->RegistrazioneAperta());
}

// Closing over an open entry abandons the entry and the changed check boxes together; closing
// without one stores them.
TEST_F(FormPerApparecchioTest, ChiudiStoresTheSettingsOnlyWithoutAnOpenEntry) {
    macchine(2);
    ASSERT_NO_FATAL_FAILURE(apri());
    form->chkConferma()->setChecked(true);
    form->cmdApparecchio(0)->click();
    boxes.answer(ui::No);
    form->cmdChiudi()->click();
    EXPECT_EQ(boxes.box(0).text, QStringLiteral("Chiudi?"));
    EXPECT_TRUE(form->isVisible());
    boxes.answer(ui::Yes);
    form->cmdChiudi()->click();
    EXPECT_FALSE(form->isVisible());
    // apri stored 0 and the box was checked since, so 0 means the close did not write. The default
    // x would show a setting that is missing altogether.
    EXPECT_EQ(
        app().LeggiSettaggio(QStringLiteral("Prova"), QStringLiteral("Salvataggio"), QStringLiteral("x")),
        QVariant(QStringLiteral("0")));

    ASSERT_NO_FATAL_FAILURE(apri());
    form->chkConferma()->setChecked(true);
    form->chkAutomatico()->setChecked(true);
    form->cmdChiudi()->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(
        app().LeggiSettaggio(QStringLiteral("Prova"), QStringLiteral("Salvataggio"), QStringLiteral("x")),
        QVariant(QStringLiteral("1")));
    EXPECT_EQ(
        app().LeggiSettaggio(QStringLiteral("Prova"), QStringLiteral("Automatico"), QStringLiteral("x")),
        QVariant(QStringLiteral("1")));
}

} // namespace
} // namespace tiv::apparecchigiorno::test
