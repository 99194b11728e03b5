// The money count through its window on a test company: the count as a table of key sequences, the whole
// counts, the questions, Chiudi and its settings, Cerca and Stampa with a recording search component, the
// layout at the design size, bad and huge input; nothing is ever written to the company.

#include "extensions/cashdesk/count/conteggio.h"
#include "extensions/cashdesk/count/frmconteggio.h"
#include "extensions/cashdesk/tests/tastierafixture.h"
#include "platform/com/objects.h"
#include "platform/ui/caption.h"
#include "toolkit/keypadform/pianta.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tiv::dettaglio::test {
namespace {

using namespace apparecchigiorno::test;

// The fixture for these tests. A count is never stored, so each test reads it back from the form:
// the buttons' texts, their colours and the total label. The helpers open a form in a known state,
// flatten the captions to a list that can be compared whole, and count the rows of the company's
// tables.
class ConteggioTest : public cassa::test::TastieraTest {
protected:
    // The boxes are set after Load because Load restores the stored settings, which would
    // otherwise override what the test asks for. With the confirmation off, the key sequences run
    // without a question at Salva. The form is shown because the visibility checks need a visible
    // window.
    std::unique_ptr<FrmConteggio> apri(bool automatico = false) {
        auto f = std::make_unique<FrmConteggio>(valori(Libreria));
        f->Load();
        f->chkConferma()->setChecked(false);
        f->chkAutomatico()->setChecked(automatico);
        f->show();
        return f;
    }
    // Lists the counted buttons as "index=caption" in index order and skips the empty ones. Three
    // pieces on button 7 and two on button 11 give {"7=3", "11=2"}, so an unexpected caption fails
    // the comparison as surely as a missing one.
    static QStringList didascalie(const FrmConteggio& f) {
        QStringList r;
        for (int k = 0; k < Tagli; ++k)
            if (!f.cmdApparecchio(k)->text().isEmpty())
                r << QString::number(k) + u'=' + f.cmdApparecchio(k)->text();
        return r;
    }
    // Adds up the rows of the header, line, takings and operation log tables. "0" therefore means
    // that none of the four holds a row.
    QString scritte() {
        return valore(
            QStringLiteral("select (select count(*) from NoteTeste) + (select count(*) from NoteRighe) + "
                           "(select count(*) from NoteIncassi) + (select count(*) from LogOperazioni)"));
    }
};

// The 16 machines are set up before the form opens, because the status label is filled during the
// opening and is not refreshed by the test.
TEST_F(ConteggioTest, TheButtonsCarryTheirNamesAndPicturesAndTheOpeningShowsThePages) {
    macchine(16);
    auto f = apri();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("..:: Gestione Conteggio Moneta ::.."));
    QStringList tag;
    for (int k = 0; k < Tagli; ++k) {
        tag << f->cmdApparecchio(k)->property("Tag").toString();
        EXPECT_TRUE(f->cmdApparecchio(k)->text().isEmpty());
        EXPECT_FALSE(f->cmdApparecchio(k)->icon().isNull());
        EXPECT_EQ(f->cmdApparecchio(k)->palette().color(QPalette::Button), coloreVuoto());
    }
    EXPECT_EQ(tag.at(0), QStringLiteral("Un cent"));
    EXPECT_EQ(tag.at(5), QStringLiteral("Cincuanta Cent"));
    EXPECT_EQ(tag.at(14), QStringLiteral("Cinquecento Euro"));
    EXPECT_EQ(tag.at(15), QStringLiteral("Altro Denaro"));
    EXPECT_EQ(f->labTitolo()->text(), QStringLiteral("Numero di  pezzi"));
    EXPECT_EQ(f->chkAutomatico()->text(), QStringLiteral("Inserimento Consecutivo "));
    // ui::caption gives the label's text with \r as the line break, the form in which the two
    // lines are compared here.
    EXPECT_EQ(ui::caption(f->labStato()),
              QStringLiteral("Totale apparecchi  := 16\rNumero Pagine       := 2"));
    EXPECT_EQ(f->labTotali()->text(), QStringLiteral("Totale Contato  -> Nessun valore inserito"));
    // The digits stay disabled until a denomination is chosen, so no number can be typed without a
    // button to receive it.
    EXPECT_FALSE(f->tastierino()->tastoDi(QStringLiteral("5"))->isEnabled());
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

// One row of the table below. In passi, "#n" touches denomination button n and the other entries
// are keys by their caption. didascalie and totale are what the form must show after the last
// step.
struct Caso {
    const char* nome;
    QStringList passi;
    bool automatico;
    QStringList didascalie;
    QString totale;
};

// Each case gets a new form. The count lives in the captions, so a new form starts from nothing
// and the cases cannot affect one another.
TEST_F(ConteggioTest, CountsAsTheKeysGo) {
    const QString nessuno = QStringLiteral("Totale Contato  -> Nessun valore inserito");
    // Builds the label of a total that is not empty. Its arrow and spacing differ from the text
    // shown when nothing is counted, so the two are written out separately.
    const auto tot = [](const char* t) { return QStringLiteral("Totale Contato -> €  ") + QLatin1String(t); };
    // Totals are pieces times face value: 3 x 2 € + 2 x 50 € = 106. A counted button starts from
    // its count, so 10 and then 5 give 15, while "--" 10 brings it to 0 and empties it. On pieces
    // the comma is ignored, so 2 , 5 is 25 pieces, or 50 €. Button 15 takes an amount instead: its
    // caption keeps 12,50 while the total reads 12,5. The consecutive case gives 1 x 500 + 2 + 3 x
    // 0,01 = 502,03.
    const Caso casi[] = {
        {"two denominations", {"#7", "3", "Salva", "#11", "2", "Salva"}, false, {"7=3", "11=2"}, tot("106")},
        {"a counted button adds", {"#6", "1", "0", "Salva", "#6", "5", "Salva"}, false, {"6=15"}, tot("15")},
        {"0 empties the caption",
         {"#6", "1", "0", "Salva", "#6", "--", "1", "0", "Salva"},
         false,
         {},
         nessuno},
        {"0 on an empty button", {"#8", "Salva"}, false, {}, nessuno},
        {"another amount with decimals",
         {"#15", "1", "2", ",", "5", "0", "Salva"},
         false,
         {"15=12,50"},
         tot("12,5")},
        {"chained operations", {"#6", "3", "+", "4", "+", "5", "=", "Salva"}, false, {"6=12"}, tot("12")},
        {"the comma does nothing on pieces", {"#7", "2", ",", "5", "Salva"}, false, {"7=25"}, tot("50")},
        {"consecutive from 14 to 15 to 0",
         {"#14", "1", "Salva", "2", "Salva", "3", "Salva"},
         true,
         {"0=3", "14=1", "15=2"},
         tot("502,03")},
        {"nothing counted", {"#3", "Annulla"}, false, {}, nessuno},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        auto f = apri(c.automatico);
        ASSERT_NO_FATAL_FAILURE(premi(*f, c.passi));
        EXPECT_EQ(didascalie(*f), c.didascalie);
        EXPECT_EQ(f->labTotali()->text(), c.totale);
        // The button of an open entry is left out because it carries the chosen colour. This
        // matters in the consecutive case, where saving button 0 leaves the next one open.
        for (int k = 0; k < Tagli; ++k)
            if (!f->RegistrazioneAperta() || k != f->bottone()->text().toInt()) {
                EXPECT_EQ(f->cmdApparecchio(k)->palette().color(QPalette::Button),
                          f->cmdApparecchio(k)->text().isEmpty() ? coloreVuoto() : coloreContato())
                    << k;
            }
    }
    // The boxes are not cleared between cases, so this one check covers the whole table.
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(scritte(), QStringLiteral("0"));
}

// With the consecutive mode on, saving button 6 opens button 7 at once, so two colours are checked
// together: 6 as counted and 7 as chosen.
TEST_F(ConteggioTest, ACountedButtonPreloadsItsCountAndTheConsecutiveModeOpensTheNext) {
    auto f = apri(true);
    ASSERT_NO_FATAL_FAILURE(premi(*f, {"#6", "1", "0", "Salva"}));
    EXPECT_EQ(f->bottone()->text(), QStringLiteral("7"));
    EXPECT_TRUE(f->RegistrazioneAperta());
    EXPECT_EQ(f->cmdApparecchio(6)->palette().color(QPalette::Button), coloreContato());
    EXPECT_EQ(f->cmdApparecchio(7)->palette().color(QPalette::Button), coloreScelto());
    EXPECT_EQ(ui::caption(f->labApparecchio()),
              QStringLiteral("Inserire il numero di monete contate\rTipologia Moneta: Due Euro"));
    // Annulla closes the entry that was opened automatically. Without it, touching button 6 next
    // would raise the question about an open entry.
    ASSERT_NO_FATAL_FAILURE(premi(*f, {"Annulla"}));
    EXPECT_EQ(ui::caption(f->labApparecchio()), QStringLiteral("Selezionare il tipo di moneta"));
    EXPECT_EQ(f->cmdApparecchio(7)->palette().color(QPalette::Button), coloreVuoto());
    ASSERT_NO_FATAL_FAILURE(premi(*f, {"#6"}));
    // The display starts at zero while the earlier count of 10 stands as the first operand with a
    // pending +. This is how typing 5 on a button holding 10 ends as 15.
    EXPECT_EQ(f->labValore()->text(), QStringLiteral("0,00"));
    EXPECT_EQ(f->labConto()->text(), QStringLiteral("10"));
    EXPECT_TRUE(f->labConto()->isVisible());
    EXPECT_EQ(f->labOperazione()->text(), QStringLiteral("+"));
    EXPECT_EQ(f->testoBottone()->text(), QStringLiteral("Un Euro"));
}

// Salva works out the pending division first: 5 / 2 = 2,5 pieces, which is refused. Caption and
// total keep their previous state, and the entry stays open for correction.
TEST_F(ConteggioTest, AFractionOfAPieceIsRefusedAndTheEntryStaysOpen) {
    auto f = apri();
    ASSERT_NO_FATAL_FAILURE(premi(*f, {"#7", "5", "/", "2", "Salva"}));
    ASSERT_EQ(boxes.texts(), QStringList{QStringLiteral("Il numero di pezzi deve essere un numero intero.")});
    EXPECT_EQ(boxes.box(0).icon, ui::Exclamation);
    EXPECT_TRUE(f->RegistrazioneAperta());
    EXPECT_TRUE(f->cmdApparecchio(7)->text().isEmpty());
    EXPECT_EQ(f->labTotali()->text(), QStringLiteral("Totale Contato  -> Nessun valore inserito"));
    // The number typed over it is taken.
    ASSERT_NO_FATAL_FAILURE(premi(*f, {"Del", "Del", "Del", "4", "Salva"}));
    EXPECT_EQ(f->cmdApparecchio(7)->text(), QStringLiteral("4"));
}

// The answer is set before the touch because the box is raised, and answered, within it. No leaves
// button 9 open with its 7. Yes drops the 7 without counting it, and the 2 then goes to button 10.
TEST_F(ConteggioTest, TheDenominationQuestionsNoKeepsTheOpenOneAndYesGivesItUp) {
    auto f = apri();
    ASSERT_NO_FATAL_FAILURE(premi(*f, {"#9", "7"}));
    boxes.answer(ui::No);
    ASSERT_NO_FATAL_FAILURE(premi(*f, {"#10"}));
    // Touching button 9 raised no box because no entry was open then; the single box comes from
    // button 10.
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(
        boxes.box(0).text,
        QStringLiteral("Attenzione è gia aperta una registrazione non salvata su un altro tipo di moneta, "
                       "annullo l'operazione per farla sul'tipo di moneta selezionata?"));
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Attenzione!!"));
    EXPECT_EQ(boxes.box(0).defaultAnswer, ui::No);
    EXPECT_EQ(f->bottone()->text(), QStringLiteral("9"));
    EXPECT_EQ(f->labValore()->text(), QStringLiteral("7"));
    boxes.answer(ui::Yes);
    ASSERT_NO_FATAL_FAILURE(premi(*f, {"#10", "2", "Salva"}));
    EXPECT_EQ(didascalie(*f), QStringList{QStringLiteral("10=2")});
    EXPECT_EQ(f->cmdApparecchio(9)->palette().color(QPalette::Button), coloreVuoto());
}

// Covers both ways out through Chiudi: with an entry open it asks and stores no settings, and with
// none open it closes at once and stores them.
TEST_F(ConteggioTest, ChiudiAsksWhileACountIsOpenAndStoresTheSettingsOnlyWhenNoneIs) {
    // Reads the two settings back with "-" as the default, so "-" stands for a setting not stored
    // yet and cannot be mistaken for a stored 0 or 1.
    const auto impostazioni = [&] {
        QStringList r;
        for (const char* chiave : {"Automatico", "Salvataggio"})
            r << app()
                     .LeggiSettaggio(QStringLiteral("Conteggio"), QString::fromLatin1(chiave),
                                     QStringLiteral("-"))
                     .toString();
        return r;
    };
    {
        auto f = apri();
        ASSERT_NO_FATAL_FAILURE(premi(*f, {"#2", "3"}));
        boxes.answer(ui::No);
        f->cmdChiudi()->click();
        EXPECT_TRUE(f->isVisible());
        boxes.answer(ui::Yes);
        f->cmdChiudi()->click();
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(boxes.box(0).text, QStringLiteral("Attenzione è aperto un conteggio non salvato, esco dal "
                                                    "programma senza salvare?"));
        EXPECT_EQ(boxes.box(0).defaultAnswer, ui::No);
        EXPECT_EQ(impostazioni(), (QStringList{"-", "-"}));
    }
    auto f = apri(true);
    f->cmdChiudi()->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(impostazioni(), (QStringList{"1", "0"}));
    // Opened without apri, which would set both boxes itself and hide what Load restored.
    auto g = std::make_unique<FrmConteggio>(valori(Libreria));
    g->Load();
    EXPECT_FALSE(g->chkConferma()->isChecked());
    EXPECT_TRUE(g->chkAutomatico()->isChecked());
}

// The search component takes its properties one after another, so the lists are compared with
// their order. The two buttons differ in module, caption and search field; the remaining
// properties are shared.
TEST_F(ConteggioTest, CercaAndStampaHandTheSearchItsPropertiesInOrderAndADateAnswerMovesTheDate) {
    auto f = apri();
    ASSERT_NO_FATAL_FAILURE(premi(*f, {"#12", "2", "Salva"}));
    qApp->setProperty("ricercaFintaRisposta", QStringLiteral("18/05/2024"));
    f->cmdTrova()->click();
    const QString percorso = app().Percorso();
    // The tail common to both calls. %1 stands for the search field, dataregistrazione for Cerca
    // and dataincasso for Stampa.
    const QStringList fisse = {"CampoRicerca=%1",
                               "PercorsoPers=" + percorso + "pers\\",
                               "Percorso=" + percorso,
                               "StatusBar=1",
                               "Toolbar=1",
                               "FilterBar=1",
                               "WindowsState=1",
                               "Ricerca"};
    QStringList attese = {"User=Cassiere", "Modulo=Hopper",      "Caption=Elenco Hopper",
                          "Recordset",     "RecordsetOperatori", "RecordsetViste"};
    for (const QString& s : fisse)
        attese << QString(s).replace(QStringLiteral("%1"), QStringLiteral("dataregistrazione"));
    EXPECT_EQ(ricevuto(), attese);
    EXPECT_EQ(f->txtData()->date(), QDate(2024, 5, 18));
    // Moving the date leaves the count alone: 2 x 100 € is still on button 12.
    EXPECT_EQ(didascalie(*f), QStringList{QStringLiteral("12=2")});
    EXPECT_EQ(f->labTotali()->text(), QStringLiteral("Totale Contato -> €  200"));

    f->cmdStampa()->click();
    // Stampa passes the running total's label as the caption, so the 200 € counted above appears
    // in its properties.
    attese = QStringList{"User=Cassiere", "Modulo=HopperGiorno", "Caption=Totale Contato -> €  200",
                         "Recordset",     "RecordsetOperatori",  "RecordsetViste"};
    for (const QString& s : fisse)
        attese << QString(s).replace(QStringLiteral("%1"), QStringLiteral("dataincasso"));
    EXPECT_EQ(ricevuto(), attese);
    EXPECT_EQ(f->txtData()->date(), QDate(2024, 5, 18));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

// Two limits are tried, one on the typed number and one on the total. In both cases the entry
// stays open and the button stays empty.
TEST_F(ConteggioTest, HugeInputIsRefused) {
    auto f = apri();
    // 17 digits: beyond the money type.
    ASSERT_NO_FATAL_FAILURE(premi(*f, {"#6"}));
    for (int i = 0; i < 17; ++i)
        ASSERT_NO_FATAL_FAILURE(premi(*f, {"9"}));
    ASSERT_NO_FATAL_FAILURE(premi(*f, {"Salva"}));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("OverFlow")});
    EXPECT_TRUE(f->RegistrazioneAperta());
    EXPECT_TRUE(f->cmdApparecchio(6)->text().isEmpty());
    // Closes the refused entry, so that touching button 14 does not raise the question about an
    // open one.
    ASSERT_NO_FATAL_FAILURE(premi(*f, {"Annulla"}));
    // Each count fits, their total does not.
    boxes.clear();
    // 900 000 000 000 notes of 500 € make 450 000 000 000 000 €, which is accepted. The next
    // entry, 9 000 000 000 000 notes of 200 €, would add 1 800 000 000 000 000 € and is refused,
    // leaving the total at the first figure.
    ASSERT_NO_FATAL_FAILURE(
        premi(*f, {"#14", "9", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "Salva"}));
    ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    ASSERT_NO_FATAL_FAILURE(
        premi(*f, {"#13", "9", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "Salva"}));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Importo non valido.")});
    EXPECT_TRUE(f->RegistrazioneAperta());
    EXPECT_TRUE(f->cmdApparecchio(13)->text().isEmpty());
    EXPECT_EQ(f->labTotali()->text(), QStringLiteral("Totale Contato -> €  450000000000000"));
    EXPECT_EQ(scritte(), QStringLiteral("0"));
}

// Positions are compared in design units, and pixel converts the design size for the resize. The
// keypad frame starts 50 after the buttons' frame (8755 + 50 = 8805) and ends at the form's width
// (8805 + 5175 = 13980).
TEST_F(ConteggioTest, TheFormIsLaidOutAtItsDesignSizeAsDesigned) {
    auto f = std::make_unique<FrmConteggio>(valori(Libreria));
    f->resize(tastiera::pixel({0, 0, 13980, 10665}).size());
    const tastiera::Posti& p = f->posti();
    EXPECT_EQ(p.picture1, (tastiera::Posto{0, 0, 13980, 2715}));
    EXPECT_EQ(p.frmTastiera, (tastiera::Posto{8805, 2715, 5175, 7900}));
    EXPECT_EQ(p.frmApparecchi, (tastiera::Posto{0, 2715, 8755, 7900}));
    EXPECT_EQ(p.frmConto.left, 8765);
    EXPECT_EQ(p.image1.left, 6635);
    // Sixteen buttons in rows of four: k % 4 picks the column and k / 4 the row. Button 6 is in
    // column 2, row 1, at 4352.5 and 1962.5.
    const float lefts[] = {0, 2176.25f, 4352.5f, 6528.75f}, tops[] = {0, 1962.5f, 3925, 5887.5f};
    for (int k = 0; k < Tagli; ++k)
        EXPECT_EQ(p.pulsanti.at(std::size_t(k)),
                  (tastiera::Posto{lefts[k % 4], tops[k / 4], 2176.25f, 1962.5f}))
            << k;
}

// Leaves buttons 7 and 15 counted and button 11 open, so the picture shows the empty, counted and
// chosen colours together. The window state is reset first so that the explicit size applies, and
// processEvents lets pending layout and paint work run before the grab.
TEST_F(ConteggioTest, GrabMaximised) {
    auto f = apri();
    ASSERT_NO_FATAL_FAILURE(premi(*f, {"#7", "3", "Salva", "#15", "1", "2", ",", "5", "Salva", "#11", "2"}));
    f->setWindowState(Qt::WindowNoState);
    f->resize(1920, 1080);
    QCoreApplication::processEvents();
    const QString cartella = QStringLiteral(TIV_BUILD_DIR "/grabs");
    QDir().mkpath(cartella);
    EXPECT_TRUE(f->grab().save(cartella + QStringLiteral("/FrmConteggio.png")));
}

} // namespace
} // namespace tiv::dettaglio::test
