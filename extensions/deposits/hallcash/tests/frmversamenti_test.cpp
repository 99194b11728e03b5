// The hall-cash deposit form through its window on a test company (SQLite, or the test MariaDB): the opening,
// the types and their colours, the keys, the day's deposits typed by key name, Cerca and Stampa through a
// recording stand-in of the search component and the real search window, Chiudi and its setting, huge input,
// and a grab.

#include "extensions/deposits/hallcash/frmversamenti.h"
#include "extensions/deposits/hallcash/postaversamenti.h"
#include "extensions/deposits/hallcash/tests/versamentifixture.h"
#include "platform/com/dispatch.h"
#include "platform/com/objects.h"
#include "platform/ui/caption.h"
#include "toolkit/apparecchi/tests/operatorericerca.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace tiv::versamenti::test {
namespace {

// Drives the form as an operator does: a type button opens an entry, keypad keys build the amount,
// Salva posts it. Results are read twice, from the form's labels and colours and from the database
// rows, so a save that only looks right on screen still fails. Message boxes go through the
// fixture's boxes, where an answer is set before the click that raises the question and the texts
// are checked afterwards.
class FrmVersamentiTest : public VersamentiTest {
protected:
    // A form loaded and shown, asking before each save (the setting's default).
    std::unique_ptr<FrmVersamenti> apri() {
        // The caller owns the form, so leaving a scope destroys it. Tests that open several forms
        // in turn rely on that to start from what was stored, not from the old window.
        auto f = std::make_unique<FrmVersamenti>(valori(Libreria));
        f->Load();
        f->show();
        return f;
    }
    // The type chosen, the keys typed and Salva answered Yes.
    void salva(FrmVersamenti& f, int tipo, const QStringList& nomi) {
        // A fatal assertion returns only from this helper, not from the test, so callers wrap the
        // call in ASSERT_NO_FATAL_FAILURE to stop there.
        f.cmdApparecchio(tipo)->click();
        ASSERT_TRUE(f.RegistrazioneAperta());
        ASSERT_NO_FATAL_FAILURE(tasti(f, nomi));
        // Set before Salva, because the question is raised while the key is being handled. With
        // chkConferma unchecked the answer is not needed.
        boxes.answer(ui::Yes);
        ASSERT_NO_FATAL_FAILURE(tasti(f, {"Salva"}));
    }
    // Reads the palette's Button role; a colour applied through a style sheet instead would not be
    // seen here.
    static QColor colore(const QPushButton* b) { return b->palette().color(QPalette::Button); }
};

TEST_F(FrmVersamentiTest, TheOpeningShowsTheDesignTextsTheStatusAndTheVaultValue) {
    macchine(16);
    // Only this line counts towards the vault caption: it is three days before the form's date, so
    // the caption reads 1000 and not 1077.
    caveau(Oggi.addDays(-3), QStringLiteral("1000"));
    caveau(Oggi.addDays(1), QStringLiteral("77")); // after the date: not counted
    auto f = apri();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("..:: Versamenti in banca ::.."));
    EXPECT_TRUE(f->isMaximized());
    EXPECT_EQ(f->txtData()->date(), Oggi);
    EXPECT_EQ(ui::caption(f->labApparecchio()), QStringLiteral("Selezionare un tipo di Versamento"));
    EXPECT_EQ(f->labTitolo()->text(), QStringLiteral("Importo Versamento"));
    EXPECT_EQ(f->bottone()->text(), QStringLiteral("0"));
    EXPECT_EQ(f->testoBottone()->text(), QStringLiteral("a"));
    EXPECT_EQ(f->labId()->text(), QStringLiteral("0"));
    EXPECT_EQ(f->labValore()->text(), QStringLiteral("0,00"));
    EXPECT_EQ(ui::caption(f->labStato()),
              QStringLiteral("Totale apparecchi  := 16\rNumero Pagine       := 2"));
    EXPECT_EQ(f->labTotali()->text(),
              QStringLiteral("Riepilogo Versamenti Odierni  -> Nessun Versamento caricato"));
    const QStringList didascalie = {"Contanti", "Moneta", "Cassa Bar", "VALORE CAVEAU: € 1000"};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(ui::caption(f->cmdApparecchio(k)), didascalie[k]);
        // The Tag is one higher than the button's index: buttons 0 to 3 carry 1 to 4.
        EXPECT_EQ(f->cmdApparecchio(k)->property("Tag").toString(), QString::number(k + 1));
        EXPECT_EQ(colore(f->cmdApparecchio(k)), QColor(0, 128, 128));
    }
    // No type is chosen yet, so the digits are disabled, while the search is already available.
    EXPECT_FALSE(f->tastierino()->tastoDi(QStringLiteral("5"))->isEnabled());
    EXPECT_TRUE(f->cmdTrova()->isEnabled());
    EXPECT_TRUE(f->chkConferma()->isChecked());
    // A null becomes 0 and any other value passes through with its type, here the string 7.
    EXPECT_EQ(f->ValNullo(QVariant()), QVariant(0));
    EXPECT_EQ(f->ValNullo(QVariant(QStringLiteral("7"))), QVariant(QStringLiteral("7")));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();

    // A change of date refreshes the day total and leaves the vault value; without vault lines up to the
    // date it reads 0.
    intestazione(QStringLiteral("VER"), Oggi.addDays(-4), {}, QStringLiteral("12.5"));
    // The new date is 16/05/2024, one day before the vault line of 17/05. The vault caption still
    // reads 1000 after the change and drops to 0 only when AggiornaValoreCaveau runs.
    f->txtData()->setDate(Oggi.addDays(-4));
    EXPECT_EQ(f->labTotali()->text(), QStringLiteral("Totale Versamenti del 16/05/2024 -> €  12,5"));
    EXPECT_EQ(ui::caption(f->cmdApparecchio(3)), QStringLiteral("VALORE CAVEAU: € 1000"));
    f->AggiornaValoreCaveau();
    EXPECT_EQ(ui::caption(f->cmdApparecchio(3)), QStringLiteral("VALORE CAVEAU: € 0"));
}

TEST_F(FrmVersamentiTest, TheDaysDepositsTypedByKeyNameMakeOneDayHeaderOfThreeLines) {
    caveau(Oggi.addDays(-1), QStringLiteral("1000"));
    auto f = apri();
    // Contanti, Moneta and CassaBar share the hall-cash line, 100 + 20 + 10 = 130, and Caveau has
    // its own line of 50. Four saves therefore end in three lines, with 180 on the bank line and
    // in the header.
    ASSERT_NO_FATAL_FAILURE(salva(*f, Contanti, {"1", "0", "0"}));
    EXPECT_EQ(boxes.box(0).text, QStringLiteral("Confermi il salvataggio?"));
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Salvo?"));
    EXPECT_EQ(boxes.box(0).icon, ui::Question);
    ASSERT_NO_FATAL_FAILURE(salva(*f, Caveau, {"5", "0"}));
    ASSERT_NO_FATAL_FAILURE(salva(*f, Moneta, {"2", "0"}));
    ASSERT_NO_FATAL_FAILURE(salva(*f, CassaBar, {"1", "0"}));
    // One confirmation for each of the four saves and no other message.
    EXPECT_EQ(boxes.boxes().size(), 4) << boxes.texts().join(u'|').toStdString();

    const qint64 id = ultimaTesta();
    EXPECT_EQ(teste(), QStringList{QStringLiteral("%1|Giroconto Versamento||L'1|Cassiere|0|0|180").arg(id)});
    // The vault line comes last although its deposit was typed second: the hall-cash line already
    // existed from the first save, and the later deposits update it in place.
    EXPECT_EQ(linee(id), (QStringList{QStringLiteral("Versamento|180|0|01.01.20"),
                                      QStringLiteral("Cassa Ludora|0|130|01.01.01"),
                                      QStringLiteral("Cassa Caveau|0|50|01.01.14")}));
    EXPECT_EQ(f->labTotali()->text(), QStringLiteral("Totale Versamenti del 20/05/2024 -> €  180"));
    // The caption follows the saved deposit: 1000 - 50 = 950.
    EXPECT_EQ(ui::caption(f->cmdApparecchio(3)), QStringLiteral("VALORE CAVEAU: € 950"));
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(colore(f->cmdApparecchio(k)), QColor(0, 192, 0)) << k;
    // After a save the prompt has a small v in versamento, unlike the opening text, so the two are
    // compared as different strings.
    EXPECT_EQ(ui::caption(f->labApparecchio()), QStringLiteral("Selezionare un tipo di versamento"));
    EXPECT_EQ(f->bottone()->text(), QStringLiteral("0"));
    EXPECT_EQ(f->labValore()->text(), QStringLiteral("0,00"));
}

TEST_F(FrmVersamentiTest, TheVaultButtonAddsTheTypedAmountToZeroAndAnnullaLeavesItGreen) {
    caveau(Oggi, QStringLiteral("1000"));
    auto f = apri();
    // The vault type also shows a running account, 0,00 with a plus sign, so the typed amount is
    // added to zero.
    f->cmdApparecchio(Caveau)->click();
    EXPECT_EQ(ui::caption(f->labApparecchio()),
              QStringLiteral("Inserire l'importo del versamento effettuato\rTipo "
                             "di versamento :  VALORE CAVEAU: € 1000"));
    // The button text is cut after the colon here, while the prompt above keeps the value as well.
    EXPECT_EQ(f->testoBottone()->text(), QStringLiteral("VALORE CAVEAU:"));
    EXPECT_EQ(f->bottone()->text(), QStringLiteral("3"));
    EXPECT_TRUE(f->labConto()->isVisible());
    EXPECT_EQ(f->labConto()->text(), QStringLiteral("0,00"));
    EXPECT_EQ(f->labOperazione()->text(), QStringLiteral("+"));
    EXPECT_EQ(colore(f->cmdApparecchio(Caveau)), QColor(192, 192, 0));
    ASSERT_NO_FATAL_FAILURE(tasti(*f, {"4", "Annulla"}));
    // Annulla gives the vault button the green of a recorded type, although nothing was saved. The
    // other types go back to teal, as the Moneta case below shows.
    EXPECT_EQ(colore(f->cmdApparecchio(Caveau)), QColor(0, 192, 0));
    EXPECT_EQ(ui::caption(f->labApparecchio()), QStringLiteral("Selezionare un tipo di versamento"));
    EXPECT_EQ(f->labValore()->text(), QStringLiteral("0,00"));
    EXPECT_EQ(f->bottone()->text(), QStringLiteral("0"));
    // The entry is closed and the digits are disabled again, so nothing can be typed until another
    // type is chosen.
    EXPECT_FALSE(f->RegistrazioneAperta());
    EXPECT_FALSE(f->tastierino()->tastoDi(QStringLiteral("5"))->isEnabled());
    // A hall-cash button released goes back to idle.
    f->cmdApparecchio(Moneta)->click();
    ASSERT_NO_FATAL_FAILURE(tasti(*f, {"Annulla"}));
    EXPECT_EQ(colore(f->cmdApparecchio(Moneta)), QColor(0, 128, 128));
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(FrmVersamentiTest, AnotherTypeWhileAnEntryIsOpenAsksAndYesKeepsTheAmount) {
    auto f = apri();
    f->cmdApparecchio(Contanti)->click();
    ASSERT_NO_FATAL_FAILURE(tasti(*f, {"1", "2", ",", "5"}));
    // With No the first entry stays as it is: the type is still 0.
    boxes.answer(ui::No);
    f->cmdApparecchio(Moneta)->click();
    EXPECT_EQ(boxes.box(0).text,
              QStringLiteral("Attenzione è gia aperta una registrazione non salvata, annullo "
                             "l'operazione?"));
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Attenzione!!"));
    // No is the default answer, so confirming the box without choosing does not drop the open
    // type.
    EXPECT_EQ(boxes.box(0).defaultAnswer, ui::No);
    EXPECT_EQ(f->bottone()->text(), QStringLiteral("0"));
    // With Yes the entry moves to type 1 and keeps its 12,5. The first button returns to teal and
    // the new one turns to the yellow of an open entry.
    boxes.answer(ui::Yes);
    f->cmdApparecchio(Moneta)->click();
    EXPECT_EQ(f->bottone()->text(), QStringLiteral("1"));
    EXPECT_EQ(f->labValore()->text(), QStringLiteral("12,5"));
    EXPECT_EQ(colore(f->cmdApparecchio(Contanti)), QColor(0, 128, 128));
    EXPECT_EQ(colore(f->cmdApparecchio(Moneta)), QColor(192, 192, 0));
}

TEST_F(FrmVersamentiTest, TheRecordedColourFollowsTheWholeAmount) {
    struct Caso {
        QStringList tasti;
        QColor colore;
    };
    // 0,50 is not 0: its button shows it recorded.
    const Caso casi[] = {{{",", "5", "0"}, QColor(0, 192, 0)}, {{"0"}, QColor(0, 128, 128)}};
    // Each case opens its own form, so the green left by 0,50 cannot carry over to the case of 0.
    // The database is not reset between them.
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.tasti.join(u' ').toStdString());
        auto f = apri();
        ASSERT_NO_FATAL_FAILURE(salva(*f, Moneta, c.tasti));
        EXPECT_EQ(colore(f->cmdApparecchio(Moneta)), c.colore);
    }
    // Both cases post to the same day header: 0,5 + 0 = 0,5.
    EXPECT_EQ(valore(QStringLiteral("select Pos from NoteTeste")), QStringLiteral("0,5"));
}

TEST_F(FrmVersamentiTest, AfterASaveTheKeypadEnterAndF12DoNothing) {
    auto f = apri();
    // Without the confirmation, a stray save would post at once and show up in the amounts checked
    // below.
    f->chkConferma()->setChecked(false);
    ASSERT_NO_FATAL_FAILURE(salva(*f, Contanti, {"7"}));
    // Drops what the first save may have recorded, so the emptiness check below speaks only of the
    // keys pressed after it.
    boxes.clear();
    for (const QString n : {"5", "Salva", "="})
        EXPECT_FALSE(f->tastierino()->tastoDi(n)->isEnabled()) << n.toStdString();
    f->activateWindow();
    // Physical keys reach the form without going through the keypad's buttons, so disabled buttons
    // alone do not prove that they are ignored. F12 matters most, as it saves while an entry is
    // open.
    for (const Qt::Key k : {Qt::Key_5, Qt::Key_Return, Qt::Key_F12, Qt::Key_Delete})
        QTest::keyClick(f.get(), k);
    EXPECT_EQ(f->labValore()->text(), QStringLiteral("0,00"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    // The header still holds 7 with its two lines, bank and hall cash, so no key posted again.
    EXPECT_EQ(valore(QStringLiteral("select Pos from NoteTeste")), QStringLiteral("7"));
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteRighe")), QStringLiteral("2"));
}

TEST_F(FrmVersamentiTest, PhysicalKeysTypeAndSaveWhileAnEntryIsOpen) {
    auto f = apri();
    f->chkConferma()->setChecked(false);
    f->cmdApparecchio(CassaBar)->click();
    f->activateWindow();
    // Return completes the sum, 12 + 3 = 15, and leaves the entry open; F12 is the key that saves.
    for (const Qt::Key k : {Qt::Key_1, Qt::Key_2, Qt::Key_Plus, Qt::Key_3, Qt::Key_Return})
        QTest::keyClick(f.get(), k);
    EXPECT_EQ(f->labValore()->text(), QStringLiteral("15"));
    QTest::keyClick(f.get(), Qt::Key_F12);
    // Index 1 is the cash line, since the bank line is written first for a new header.
    EXPECT_EQ(linee(ultimaTesta()).value(1), QStringLiteral("Cassa Ludora|0|15|01.01.01"));
}

TEST_F(FrmVersamentiTest, TheSettingIsStoredOnlyByChiudiWithNoEntryOpen) {
    // The question mark is the fallback given to the read, so getting it back means that the
    // setting was not stored.
    const auto letto = [this] {
        return app()
            .LeggiSettaggio(QStringLiteral("VER"), QStringLiteral("Salvataggio"), QStringLiteral("?"))
            .toString();
    };
    {
        auto f = apri();
        // The box is unticked here too, so a setting stored by this closing would be noticed.
        f->chkConferma()->setChecked(false);
        f->cmdApparecchio(Contanti)->click();
        // No keeps the form open with its entry; Yes closes it, but the changed setting is not
        // written because an entry was open.
        boxes.answer(ui::No);
        f->CmdChiudi_Click();
        EXPECT_TRUE(f->isVisible());
        boxes.answer(ui::Yes);
        f->CmdChiudi_Click();
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(letto(), QStringLiteral("?"));
    }
    {
        auto f = apri();
        // Ticked again: the change made in the first form was lost with it.
        EXPECT_TRUE(f->chkConferma()->isChecked());
        f->chkConferma()->setChecked(false);
        // With no entry open Chiudi asks nothing and stores 0, which the next form reads back as
        // unticked.
        f->CmdChiudi_Click();
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(letto(), QStringLiteral("0"));
    }
    auto f = apri();
    EXPECT_FALSE(f->chkConferma()->isChecked());
}

TEST_F(FrmVersamentiTest, SeventeenDigitsAreRefusedAsTheKeypadsOverflow) {
    auto f = apri();
    f->chkConferma()->setChecked(false);
    f->cmdApparecchio(Contanti)->click();
    // The overflow must come out as a single message, with the entry still open so that the
    // operator can correct it.
    for (int i = 0; i < 17; ++i)
        ASSERT_NO_FATAL_FAILURE(tasti(*f, {"9"}));
    ASSERT_NO_FATAL_FAILURE(tasti(*f, {"Salva"}));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("OverFlow")});
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste")), QStringLiteral("0"));
    EXPECT_TRUE(f->RegistrazioneAperta());
    // An operation whose result is beyond the money type: refused, nothing posted.
    boxes.clear();
    // Closes the refused entry first; choosing a type over an open one would raise the question
    // about the unsaved registration.
    ASSERT_NO_FATAL_FAILURE(tasti(*f, {"Annulla"}));
    f->cmdApparecchio(Contanti)->click();
    // Ten nines times ten nines is close to 10 to the 20th. Salva is pressed while the
    // multiplication is still pending, without the equals key.
    ASSERT_NO_FATAL_FAILURE(tasti(*f, {"9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "X",
                                       "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "Salva"}));
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste")), QStringLiteral("0"));
    EXPECT_TRUE(f->RegistrazioneAperta());
}

TEST_F(FrmVersamentiTest, CercaHandsTheSearchItsMembersAndLoadsADayHeaderAsItsTypeLine) {
    ASSERT_NO_FATAL_FAILURE(standIn());
    const QDate prima = Oggi.addDays(-2);
    // A vault-form header: never offered.
    const qint64 altra =
        intestazione(QStringLiteral("VER"), Oggi, QStringLiteral("Moneta"), QStringLiteral("9"));
    // This header is created without notes and the vault one below with an empty string, so both
    // halves of the search condition, null and empty, have a row to find.
    const qint64 cassa = intestazione(QStringLiteral("VER"), prima, {}, QStringLiteral("130"));
    linea(cassa, QStringLiteral("Versamento"), QStringLiteral("01.01.20"), QStringLiteral("130"),
          QStringLiteral("0"));
    linea(cassa, QStringLiteral("Cassa Ludora"), QStringLiteral("01.01.01"), QStringLiteral("0"),
          QStringLiteral("130"));
    const qint64 vault =
        intestazione(QStringLiteral("VER"), prima.addDays(-1), QStringLiteral(""), QStringLiteral("50"));
    linea(vault, QStringLiteral("Versamento"), QStringLiteral("01.01.20"), QStringLiteral("50"),
          QStringLiteral("0"));
    linea(vault, QStringLiteral("Cassa Caveau"), QStringLiteral("01.01.14"), QStringLiteral("0"),
          QStringLiteral("50"));
    // Holds a hall-cash line of 130 and a vault line of 50, so its 180 cannot be loaded as the
    // amount of one type.
    const qint64 doppia = intestazione(QStringLiteral("VER"), prima.addDays(-3), {}, QStringLiteral("180"));
    linea(doppia, QStringLiteral("Versamento"), QStringLiteral("01.01.20"), QStringLiteral("180"),
          QStringLiteral("0"));
    linea(doppia, QStringLiteral("Cassa Ludora"), QStringLiteral("01.01.01"), QStringLiteral("0"),
          QStringLiteral("130"));
    linea(doppia, QStringLiteral("Cassa Caveau"), QStringLiteral("01.01.14"), QStringLiteral("0"),
          QStringLiteral("50"));
    const qint64 chiusa = intestazione(QStringLiteral("VER"), prima.addDays(-4), {}, QStringLiteral("5"), 2);
    Q_UNUSED(altra);

    auto f = apri();
    const QString percorso = inst().path();
    // The choice is prepared before the search is opened, because CmdTrova_Click loads the chosen
    // header before it returns.
    ASSERT_NO_FATAL_FAILURE(rispondi(QString::number(cassa)));
    f->CmdTrova_Click();
    // The whole log is compared, so the order in which the members are handed over counts too.
    // Four rows are expected out of five headers, the one with Moneta in its notes being left out.
    // Entries 4 and 5 are taken from the log itself here, and only their beginnings are checked
    // below.
    EXPECT_EQ(
        registro().split(u'\n'),
        (QStringList{
            QStringLiteral("User=Cassiere"), QStringLiteral("Modulo=VER"),
            QStringLiteral("Caption=Elenco Versamenti"),
            QStringLiteral("Recordset=select * from noteteste where codcausale='VER' and (Annotazioni "
                           "is null or Annotazioni = '') order by dataregistrazione desc [4 righe, "
                           "filtro '']"),
            registro().split(u'\n').value(4), registro().split(u'\n').value(5),
            QStringLiteral("CampoRicerca=id"),
            QStringLiteral("PercorsoPers=") + percorso + QStringLiteral("pers\\"),
            QStringLiteral("Percorso=") + percorso, QStringLiteral("StatusBar=1"),
            QStringLiteral("Toolbar=1"), QStringLiteral("FilterBar=1"), QStringLiteral("WindowsState=1")}));
    EXPECT_TRUE(registro().split(u'\n').value(4).startsWith(
        QStringLiteral("RecordsetOperatori=select * from operatori")));
    EXPECT_TRUE(
        registro().split(u'\n').value(5).startsWith(QStringLiteral("RecordsetViste=select * from viste")));
    EXPECT_TRUE(f->RegistrazioneAperta());
    EXPECT_EQ(f->labId()->text(), QString::number(cassa));
    EXPECT_EQ(f->bottone()->text(), QStringLiteral("0"));
    EXPECT_EQ(f->labValore()->text(), QStringLiteral("130"));
    // Loading moves the picker to the header's date, 18/05/2024, and the day total follows it.
    EXPECT_EQ(f->txtData()->date(), prima);
    EXPECT_EQ(f->labTotali()->text(), QStringLiteral("Totale Versamenti del 18/05/2024 -> €  130"));
    EXPECT_EQ(colore(f->cmdApparecchio(Contanti)), QColor(192, 192, 0));
    EXPECT_TRUE(f->tastierino()->tastoDi(QStringLiteral("5"))->isEnabled());

    // Corrected to 200: the bank line and the type line take it.
    ASSERT_NO_FATAL_FAILURE(tasti(*f, {"Del", "Del", "Del", "2", "0", "0"}));
    boxes.answer(ui::Yes);
    ASSERT_NO_FATAL_FAILURE(tasti(*f, {"Salva"}));
    EXPECT_EQ(linee(cassa), (QStringList{QStringLiteral("Versamento|200|0|01.01.20"),
                                         QStringLiteral("Cassa Ludora|0|200|01.01.01")}));
    // The correction replaces the amount on both sides, so the three figures agree at 200 and not
    // at 330.
    EXPECT_EQ(bilancio(cassa), QStringLiteral("200|200|200"));

    ASSERT_NO_FATAL_FAILURE(rispondi(QString::number(vault)));
    f->CmdTrova_Click();
    // The type is found from the header's lines: one on the vault account gives type 3, while the
    // hall-cash header above was loaded as type 0.
    EXPECT_EQ(f->bottone()->text(), QStringLiteral("3"));
    EXPECT_EQ(f->labValore()->text(), QStringLiteral("50"));
    EXPECT_EQ(colore(f->cmdApparecchio(Caveau)), QColor(192, 192, 0));
    // Closes the loaded entry, so that RegistrazioneAperta being false below means that the
    // refused header opened nothing.
    ASSERT_NO_FATAL_FAILURE(tasti(*f, {"Annulla"}));

    struct Rifiuto {
        qint64 id;
        QString testo;
    };
    // Both headers are offered by the search and refused only when loaded. The closed one has no
    // lines at all, yet the message is about its closing.
    for (const Rifiuto& r : {Rifiuto{doppia, testoDueTipi()}, Rifiuto{chiusa, testoGiaChiusa()}}) {
        boxes.clear();
        ASSERT_NO_FATAL_FAILURE(rispondi(QString::number(r.id)));
        f->CmdTrova_Click();
        EXPECT_EQ(boxes.texts(), QStringList{r.testo});
        EXPECT_EQ(boxes.box(0).icon, ui::Information);
        EXPECT_FALSE(f->RegistrazioneAperta());
        // The id label must not take the refused header, or a later save could be aimed at it.
        EXPECT_NE(f->labId()->text(), QString::number(r.id));
    }
}

TEST_F(FrmVersamentiTest, AHeaderClosedBetweenCercaAndTheSaveWritesNothingAndTheFormGoesIdle) {
    ASSERT_NO_FATAL_FAILURE(standIn());
    const qint64 id = intestazione(QStringLiteral("VER"), Oggi, {}, QStringLiteral("30"));
    linea(id, QStringLiteral("Versamento"), QStringLiteral("01.01.20"), QStringLiteral("30"),
          QStringLiteral("0"));
    linea(id, QStringLiteral("Cassa Ludora"), QStringLiteral("01.01.01"), QStringLiteral("0"),
          QStringLiteral("30"));
    // Kept to prove that the refused save touches no line.
    const QStringList prima = linee(id);
    auto f = apri();
    f->chkConferma()->setChecked(false);
    ASSERT_NO_FATAL_FAILURE(rispondi(QString::number(id)));
    f->CmdTrova_Click();
    ASSERT_TRUE(f->RegistrazioneAperta());
    // Another workstation's pre-closing closes it meanwhile.
    run(QStringLiteral("update NoteTeste set Chiuso = 1, Import = 4"));
    // The save has to look at the header again in the database, since what was read at Cerca is no
    // longer true.
    ASSERT_NO_FATAL_FAILURE(tasti(*f, {"5", "Salva"}));
    EXPECT_EQ(boxes.texts(), QStringList{testoChiusaOEliminata()});
    EXPECT_EQ(valore(QStringLiteral("select Pos from NoteTeste")), QStringLiteral("30"));
    EXPECT_EQ(linee(id), prima);
    // The entry cannot be saved any more, so the form drops it: the amount is cleared, the button
    // goes back to teal and the digits are disabled.
    EXPECT_FALSE(f->RegistrazioneAperta());
    EXPECT_EQ(f->labValore()->text(), QStringLiteral("0,00"));
    EXPECT_EQ(colore(f->cmdApparecchio(Contanti)), QColor(0, 128, 128));
    EXPECT_FALSE(f->tastierino()->tastoDi(QStringLiteral("5"))->isEnabled());
}

TEST_F(FrmVersamentiTest, StampaHandsTheSearchTheDaysHeadersOfBothWriters) {
    ASSERT_NO_FATAL_FAILURE(standIn());
    // A header with notes, which Cerca leaves out but the day's print includes.
    intestazione(QStringLiteral("VER"), Oggi, QStringLiteral("Contanti"), QStringLiteral("9"));
    auto f = apri();
    ASSERT_NO_FATAL_FAILURE(salva(*f, Contanti, {"1"}));
    f->CmdStampa_Click();
    // The log has one member per entry: 1 is the module, 2 the caption, 3 the recordset and 6 the
    // search field.
    const QStringList stampa = registro().split(u'\n');
    EXPECT_EQ(stampa.value(1), QStringLiteral("Modulo=VERGiorno"));
    // The total covers both headers, 9 + 1 = 10, in line with the two rows of the recordset.
    EXPECT_EQ(stampa.value(2), QStringLiteral("Caption=Totale Versamenti del 20/05/2024 -> €  10"));
    EXPECT_TRUE(stampa.value(3).startsWith(
        QStringLiteral("Recordset=SELECT NoteTeste.dataregistrazione, "
                       "NoteTeste.Descrizione,NoteTeste.Annotazioni, NoteTeste.Pos")))
        << stampa.value(3).toStdString();
    EXPECT_TRUE(stampa.value(3).endsWith(QStringLiteral("[2 righe, filtro '']")))
        << stampa.value(3).toStdString();
    EXPECT_EQ(stampa.value(6), QStringLiteral("CampoRicerca=dataincasso"));
    EXPECT_FALSE(f->RegistrazioneAperta());
}

TEST_F(FrmVersamentiTest, StampaOpensAndClosesTheRealSearchWindow) {
    // Uses the search library from the build directory, so that library must be built before this
    // test runs.
    ASSERT_EQ(com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/TivUpRicerca.so"), false),
              com::registration::Done);
    intestazione(QStringLiteral("VER"), Oggi, {}, QStringLiteral("9"));
    auto f = apri();
    QStringList visti;
    // Arranged before the print, because the window opens inside CmdStampa_Click and nothing after
    // that call could reach it while it is open.
    toolkit::apparecchi::test::scegliNellaRicerca(-1, visti);
    f->CmdStampa_Click();
    // Stops here if no window was seen; otherwise a print that opened nothing could pass for one
    // without errors.
    ASSERT_FALSE(visti.isEmpty());
    EXPECT_EQ(visti.value(0), QStringLiteral("Totale Versamenti del 20/05/2024 -> €  9"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

TEST_F(FrmVersamentiTest, TheFormMaximisedAtFullHd) {
    caveau(Oggi, QStringLiteral("1000"));
    auto f = apri();
    // The form opens maximised, so it is put back to the normal state before the fixed size is
    // given; otherwise the grab could depend on the screen.
    f->setWindowState(Qt::WindowNoState);
    f->resize(1920, 1080);
    f->cmdApparecchio(Caveau)->click();
    ASSERT_NO_FATAL_FAILURE(tasti(*f, {"2", "5"}));
    const QImage foto = f->grab().toImage();
    EXPECT_EQ(foto.size(), QSize(1920, 1080));
    // The choice frame's four cells fill it beside the keypad.
    EXPECT_GT(f->cmdApparecchio(3)->geometry().right(), 1920 - 5175 / 15 - 100);
    const QString cartella = QStringLiteral(TIV_BUILD_DIR "/grabs");
    // The directory is created first, since saving an image does not create it and the check on
    // the save would fail.
    QDir().mkpath(cartella);
    EXPECT_TRUE(foto.save(cartella + QStringLiteral("/frmversamenti-1920x1080.png")));
}

TEST_F(FrmVersamentiTest, TheDayTotalWithoutDepositsShowsWholeAtTheDesignSizeAndMaximised) {
    auto f = apri();
    const QString testo = QStringLiteral("Riepilogo Versamenti Odierni  -> Nessun Versamento caricato");
    ASSERT_EQ(f->labTotali()->text(), testo);
    f->setWindowState(Qt::WindowNoState);
    const QString cartella = QStringLiteral(TIV_BUILD_DIR "/grabs");
    QDir().mkpath(cartella);
    // The smaller size leaves the least room for the text; the larger one shows that the label
    // still holds it when the form grows.
    for (QSize s : {QSize(838, 685), QSize(1920, 1080)}) {
        SCOPED_TRACE(s.width());
        f->resize(s);
        const QImage foto = f->grab().toImage();
        // The width is part of the name, so the second grab does not overwrite the first.
        EXPECT_TRUE(foto.save(cartella + QStringLiteral("/frmversamenti-totale-%1.png").arg(s.width())));
        const QLabel* l = f->labTotali();
        // Measures the text in the label's current font, so a font that grows with the form is
        // taken into account. A label cuts off text that is too wide without any error, which is
        // why the width is compared here.
        EXPECT_LE(QFontMetricsF(l->font()).horizontalAdvance(testo), l->contentsRect().width());
        // The label ends where it was designed to, clear of the entry panel.
        EXPECT_LT(l->geometry().right(), f->frmConto()->geometry().left());
    }
}

} // namespace
} // namespace tiv::versamenti::test
