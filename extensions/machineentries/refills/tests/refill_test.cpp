// The refills form through its window on a test company (SQLite, or the test MariaDB): the REF posting
// column by column, the keys, the closed days, the hall code of the day total, the settings and the
// refusals.

#include "extensions/machineentries/refills/frmrefill.h"
#include "extensions/machineentries/refills/postarefill.h"
#include "toolkit/journal/giornale.h"
#include "toolkit/machineform/tests/giornofixture.h"

#include "platform/ui/caption.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tiv::refill::test {
namespace {

using namespace apparecchigiorno::test;
using apparecchigiorno::coloreLibero;
using apparecchigiorno::coloreRegistrato;

// Runs the refills form on the three-machine test company. The helpers bind the shared fixture's
// queries to the refill columns, so a test compares whole rows as one text with the fields parted
// by |.
class RefillTest : public TreMacchineTest {
protected:
    // A form loaded and shown, asking before each save (the setting's default).
    std::unique_ptr<FrmRefill> apri() {
        auto f = std::make_unique<FrmRefill>(valori(Libreria));
        f->Load();
        f->show();
        return f;
    }
    QStringList teste() { return GiornoTest::teste(QStringLiteral("RefillNoleggiatore")); }
    QStringList macchineDi(qint64 testa) {
        return GiornoTest::macchineDi(testa, QStringLiteral("RefillGestore"));
    }
    // Expected NoteRighe rows for one header total. Both %1 take the same argument, so linee("20")
    // is 20 credit on 01.01.01 and 20 debit on 01.01.12. Day, time and operator are fixed, so it
    // fits only postings of 2024-05-20 at 09:30:15.
    static QString linee(const char* totale) {
        return QStringLiteral(
                   "1|2024-05-20 00:00:00|Refill Hopper|0|%1|01.01.01|L'1|2024-05-20 09:30:15|Cassiere\n"
                   "2|2024-05-20 00:00:00|Carico Hopper(Refill)|%1|0|01.01.12|L'1|2024-05-20 "
                   "09:30:15|Cassiere")
            .arg(QLatin1String(totale));
    }
    // The state after a save: no open entry, a zero display, key Cmd5 off and no button in the
    // chosen colour. bottone() reads "0" for the first machine too, so that text alone does not
    // prove that nothing is selected.
    void spento(FrmRefill& f) {
        EXPECT_FALSE(f.RegistrazioneAperta());
        EXPECT_EQ(f.bottone()->text(), QStringLiteral("0"));
        EXPECT_EQ(f.labValore()->text(), QStringLiteral("0,00"));
        EXPECT_FALSE(f.tastierino()->tasto(QStringLiteral("Cmd5"))->isEnabled());
        for (int k = 0; k < 3; ++k)
            EXPECT_NE(f.cmdApparecchio(k)->palette().color(QPalette::Button),
                      apparecchigiorno::coloreScelto());
    }
};

// One header takes five saves on two machines. Its two lines are checked as the total goes 20,
// 37,5, 12,5 and 0, and the log gains a row per save, those of 0 included.
TEST_F(RefillTest, RefillsPostTheHeaderTheMachineRowsTheLogAndTwoLinesWithTheHeadersSum) {
    auto f = apri();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("..:: Gestione Refill ::.."));
    EXPECT_EQ(f->chkAutomatico(), nullptr);
    EXPECT_EQ(f->labTotali()->text(), QStringLiteral("Riepilogo Refill Odierni  -> Nessun refill caricato"));
    f->cmdApparecchio(0)->click();
    EXPECT_EQ(ui::caption(f->labApparecchio()),
              QStringLiteral("Inserire l'importo del refill effettuato\rsull' apparecchio: C1\rGioco 1\r"));
    ASSERT_NO_FATAL_FAILURE(tasti(*f, {"2", "0"}));
    boxes.answer(ui::Yes);
    ASSERT_NO_FATAL_FAILURE(tasti(*f, {"Salva"}));
    ASSERT_EQ(boxes.texts(), QStringList{QStringLiteral("Confermi il salvataggio?")});
    spento(*f);

    const qint64 id = ultimaTesta();
    EXPECT_EQ(teste(),
              QStringList{QStringLiteral("%1|REF|2024-05-20 00:00:00|L'1|Ludora|Cassiere|0|0|2024-05-20 "
                                         "09:30:15|20")
                              .arg(id)});
    EXPECT_EQ(macchineDi(id),
              QStringList{QStringLiteral("newslot|501|101|L'1|2024-05-20 00:00:00|6|C1 - Gioco 1 - "
                                         "A1|20|0|AWP|Cassiere|2024-05-20 09:30:15")});
    EXPECT_EQ(log(), QStringList{QStringLiteral("2024-05-20 09:30:15|Cassiere|1899-12-30 09:30:15|20|C1 - "
                                                "Gioco 1 - Mobile 1 - A1|Inserimento Refill|")});
    EXPECT_EQ(lineeDi(id).join(u'\n'), linee("20"));
    EXPECT_EQ(ui::caption(f->cmdApparecchio(0)), QStringLiteral("C1\rGioco 1\r\r€ 20"));
    EXPECT_EQ(f->labTotali()->text(), QStringLiteral("Totale Refill del 20/05/2024 -> €  20"));

    // The same machine: the recorded 20 with "+", then 5.
    f->cmdApparecchio(0)->click();
    EXPECT_EQ(f->labConto()->text(), QStringLiteral("20"));
    EXPECT_EQ(f->labOperazione()->text(), QStringLiteral("+"));
    // 20 + 5: Salva works out the pending sum and rewrites the machine's row to 25 without adding
    // a second row. The log takes the new amount and keeps the old 20 in its note.
    ASSERT_NO_FATAL_FAILURE(tasti(*f, {"5"}));
    boxes.answer(ui::Yes);
    ASSERT_NO_FATAL_FAILURE(tasti(*f, {"Salva"}));
    EXPECT_EQ(macchineDi(id).value(0).section(u'|', 7, 7), QStringLiteral("25"));
    EXPECT_EQ(macchineDi(id).size(), 1);
    EXPECT_EQ(log().last().section(u'|', 3),
              QStringLiteral("25|C1 - Gioco 1 - Mobile 1 - A1|Modifica Refill|Valore precedente =20"));

    // A second machine: the lines and RefillNoleggiatore carry the header's sum.
    ASSERT_NO_FATAL_FAILURE(salva(*f, 2, {"1", "2", ",", "5", "0"}));
    spento(*f);
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste")), QStringLiteral("1"));
    EXPECT_EQ(lineeDi(id).join(u'\n'), linee("37,5"));
    EXPECT_EQ(valore(QStringLiteral("select RefillNoleggiatore from NoteTeste")), QStringLiteral("37,5"));
    EXPECT_EQ(log().last().section(u'|', 3, 3), QStringLiteral("12,5"));

    // Azzera and Salva post 0 and the lines carry what is left; 0 once nothing is.
    ASSERT_NO_FATAL_FAILURE(salva(*f, 1, {"Azzera"}));
    EXPECT_EQ(macchineDi(id).value(0).section(u'|', 7, 7), QStringLiteral("0"));
    EXPECT_EQ(log().last().section(u'|', 5), QStringLiteral("Modifica Refill|Valore precedente =25"));
    EXPECT_EQ(lineeDi(id).join(u'\n'), linee("12,5"));
    EXPECT_EQ(ui::caption(f->cmdApparecchio(0)), QStringLiteral("C1\rGioco 1\r"));
    EXPECT_EQ(f->cmdApparecchio(0)->palette().color(QPalette::Button), coloreLibero());
    ASSERT_NO_FATAL_FAILURE(salva(*f, 2, {"Azzera"}));
    EXPECT_EQ(lineeDi(id).join(u'\n'), linee("0"));
    EXPECT_EQ(valore(QStringLiteral("select RefillNoleggiatore from NoteTeste")), QStringLiteral("0"));
    EXPECT_EQ(log().size(), 5);
}

// The stored code is "ref" while the posting writes "REF". A lookup that missed it would open a
// second header with lines of 7; found, it stays the only header and its lines carry 5 + 7 = 12.
TEST_F(RefillTest, ASaveFindsTheDaysHeaderWhateverTheCaseOfItsCode) {
    const qint64 id = testa(QStringLiteral("ref"), QStringLiteral("RefillGestore"), Oggi, {{1, "5"}});
    auto f = apri();
    EXPECT_EQ(ui::caption(f->cmdApparecchio(0)), QStringLiteral("C1\rGioco 1\r\r€  5"));
    ASSERT_NO_FATAL_FAILURE(salva(*f, 2, {"7"}));
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste")), QStringLiteral("1"));
    EXPECT_EQ(lineeDi(id).join(u'\n'), linee("12"));
    EXPECT_EQ(f->labTotali()->text(), QStringLiteral("Totale Refill del 20/05/2024 -> €  12"));
}

// On the untouched "0,00" a 0 or 00 changes nothing, while a first 1 replaces it, so 1 then 00
// gives 100. After a comma zeros count, as in 0,05. A computed "0" also takes a further 0 without
// growing.
TEST_F(RefillTest, ZeroKeysOnAZeroDisplayChangeNothing) {
    auto f = apri();
    const QList<QPair<QStringList, const char*>> casi = {
        {{"0"}, "0,00"},
        {{"00"}, "0,00"},
        {{"0", "00", "0"}, "0,00"},
        {{"1", "0"}, "10"},
        {{"1", "00"}, "100"},
        {{"0", ",", "0"}, "0,0"},
        {{",", "0", "5"}, "0,05"},
        {{"5", "--", "5", "=", "0"}, "0"},
    };
    f->cmdApparecchio(0)->click();
    for (const auto& [nomi, atteso] : casi) {
        SCOPED_TRACE(nomi.join(u' ').toStdString());
        f->labValore()->setText(QStringLiteral("0,00"));
        ASSERT_NO_FATAL_FAILURE(tasti(*f, nomi));
        EXPECT_EQ(f->labValore()->text(), QString::fromLatin1(atteso));
    }
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

// Touching another machine while an entry is open asks to drop it when the display is "0", and
// goes through the save when it holds an amount. The touched machine is selected neither after the
// No nor after the save.
TEST_F(RefillTest, TouchingAnotherMachineSavesOnlyAValueOtherThanZero) {
    auto f = apri();
    const QString domanda =
        QStringLiteral("Attenzione è gia aperto un refill non salvato su un altro apparecchio, annullo "
                       "l'operazione per farla sull'apparecchio selezionato?");
    // A "0" left by a computation asks; No keeps the entry.
    f->cmdApparecchio(0)->click();
    // 5 - 5 leaves "0", which differs as text from the untouched "0,00".
    ASSERT_NO_FATAL_FAILURE(tasti(*f, {"5", "--", "5", "="}));
    ASSERT_EQ(f->labValore()->text(), QStringLiteral("0"));
    boxes.answer(ui::No);
    f->cmdApparecchio(1)->click();
    EXPECT_EQ(boxes.texts(), QStringList{domanda});
    EXPECT_EQ(f->bottone()->text(), QStringLiteral("0"));
    EXPECT_EQ(valore(QStringLiteral("select count(*) from LogOperazioni")), QStringLiteral("0"));

    // A value saves the open entry and does not select the touched machine.
    boxes.clear();
    ASSERT_NO_FATAL_FAILURE(tasti(*f, {"0", ",", "5"}));
    boxes.answer(ui::Yes);
    f->cmdApparecchio(1)->click();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Confermi il salvataggio?")});
    EXPECT_EQ(valore(QStringLiteral("select RefillGestore from NoteIncassi")), QStringLiteral("0,5"));
    EXPECT_EQ(f->cmdApparecchio(0)->palette().color(QPalette::Button), coloreRegistrato());
    EXPECT_FALSE(f->RegistrazioneAperta());
}

TEST_F(RefillTest, AClosedDayKeepsItsHeaderAndTheSaveGoesIntoANewOpenOne) {
    // A pre-closing of the day closes the REF header that a first refill made.
    {
        // The first form is gone before the day is closed, so the second one meets the closed
        // header when it loads.
        auto f = apri();
        ASSERT_NO_FATAL_FAILURE(salva(*f, 1, {"2", "0"}));
    }
    const qint64 chiusa = ultimaTesta();
    giornale::Giornale g(app(), QStringLiteral("TivConteggi"));
    ASSERT_TRUE(g.registra([&] { return g.chiudiPreChiusura(9, Oggi); }));
    // Copies taken after the closing, which itself changes the header: Chiuso to 1 and Import to
    // the 9 handed to chiudiPreChiusura.
    const QStringList primaTeste = teste(), primaMacchine = macchineDi(chiusa), primaLinee = lineeDi(chiusa);
    ASSERT_EQ(primaTeste.value(0).section(u'|', 6, 7), QStringLiteral("1|9"));

    boxes.clear();
    // No stays on the closed day. The answer must be waiting before apri(), as the question comes
    // up during loading.
    boxes.answer(ui::No);
    auto f = apri();
    EXPECT_EQ(boxes.box(0).text, AvvisoChiusa);
    boxes.clear();
    ASSERT_NO_FATAL_FAILURE(salva(*f, 1, {"1", "0"}));
    EXPECT_EQ(teste().first(), primaTeste.first());
    EXPECT_EQ(macchineDi(chiusa), primaMacchine);
    EXPECT_EQ(lineeDi(chiusa), primaLinee);
    const qint64 aperta = ultimaTesta();
    ASSERT_NE(aperta, chiusa);
    // The new header and its lines hold just the 10 of this save, while the log and the day total
    // span both headers: 20 + 10 = 30. For the same reason the log calls it a change with 20 as
    // the previous value, though the row is new.
    EXPECT_EQ(teste().last().section(u'|', 1),
              QStringLiteral("REF|2024-05-20 00:00:00|L'1|Ludora|Cassiere|0|0|2024-05-20 09:30:15|10"));
    EXPECT_EQ(macchineDi(aperta).value(0).section(u'|', 7, 7), QStringLiteral("10"));
    EXPECT_EQ(lineeDi(aperta).join(u'\n'), linee("10"));
    EXPECT_EQ(log().last().section(u'|', 3),
              QStringLiteral("30|C1 - Gioco 1 - Mobile 1 - A1|Modifica Refill|Valore precedente =20"));
    EXPECT_EQ(f->labTotali()->text(), QStringLiteral("Totale Refill del 20/05/2024 -> €  30"));
}

// Oggi is 2024-05-20, so the competence date is the 18th and the closed day the 17th. Yes moves
// the form to the competence date; where that day is closed too, the same question returns, and No
// ends it.
TEST_F(RefillTest, YesToTheClosedDayGoesToTheCompetenceDateAndAsksAgainWhenItIsClosedToo) {
    const QDate competenza = Oggi.addDays(-2), chiuso = Oggi.addDays(-3);
    app().setData(competenza.toString(QStringLiteral("dd/MM/yyyy")));
    testa(QStringLiteral("REF"), QStringLiteral("RefillGestore"), chiuso, {{1, "5"}}, 4);
    testa(QStringLiteral("REF"), QStringLiteral("RefillGestore"), competenza, {{2, "6"}});
    auto f = apri();
    ASSERT_TRUE(boxes.texts().isEmpty());
    boxes.answer(ui::Yes);
    f->txtData()->setDate(chiuso);
    EXPECT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(f->data(), competenza);
    EXPECT_EQ(ui::caption(f->cmdApparecchio(1)), QStringLiteral("C2\rGioco 2\r\r€  6"));
    EXPECT_EQ(f->labTotali()->text(), QStringLiteral("Totale Refill del 18/05/2024 -> €  6"));

    // The competence date's own header closed: the question again until No.
    run(QStringLiteral("update NoteTeste set Chiuso = 1, Import = 4"));
    boxes.clear();
    // Each Yes lands on the same closed day, so the box comes three times. After the No the form
    // still shows that day with its recorded 6.
    boxes.answer({ui::Yes, ui::Yes, ui::No});
    auto g = apri();
    EXPECT_EQ(boxes.boxes().size(), 3);
    EXPECT_EQ(g->data(), competenza);
    EXPECT_EQ(ui::caption(g->cmdApparecchio(1)), QStringLiteral("C2\rGioco 2\r\r€  6"));
}

// The other hall's 40 has the same day and code and an open header, so the hall code alone sets it
// apart: the total is 5 and not 45.
TEST_F(RefillTest, TheDayTotalCountsOnlyTheHallsOwnCode) {
    testa(QStringLiteral("REF"), QStringLiteral("RefillGestore"), Oggi, {{1, "5"}});
    run(QStringLiteral(
        "insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, Chiuso, Import) values "
        "('REF', #05-20-2024#, 'Altro', 0, 0)"));
    run(QStringLiteral("insert into NoteIncassi (IdTesta, LinkScheda, CodLocale, DataIncasso, RefillGestore, "
                       "Riga) values (%1, 102, 'Altro', #05-20-2024#, 40, 0)")
            .arg(ultimaTesta()));
    auto f = apri();
    EXPECT_EQ(f->labTotali()->text(), QStringLiteral("Totale Refill del 20/05/2024 -> €  5"));
}

TEST_F(RefillTest, ChiudiStoresOnlyTheConfirmationSetting) {
    auto f = apri();
    EXPECT_TRUE(f->chkConferma()->isChecked());
    f->chkConferma()->setChecked(false);
    f->cmdChiudi()->click();
    EXPECT_FALSE(f->isVisible());
    // "x" is the default handed to LeggiSettaggio, so getting it back shows that Automatico was
    // not stored. Salvataggio holds "0" for the cleared box, and the next form reads it back.
    EXPECT_EQ(
        app().LeggiSettaggio(QStringLiteral("Refill"), QStringLiteral("Automatico"), QStringLiteral("x")),
        QVariant(QStringLiteral("x")));
    EXPECT_EQ(
        app().LeggiSettaggio(QStringLiteral("Refill"), QStringLiteral("Salvataggio"), QStringLiteral("x")),
        QVariant(QStringLiteral("0")));
    auto g = apri();
    EXPECT_FALSE(g->chkConferma()->isChecked());
}

// Three setups: no association row at all, an empty refill account, an empty hall cash account.
// One empty account is enough to refuse the save, and the entry stays open.
TEST_F(RefillTest, WithoutItsAccountsTheSaveWritesNothing) {
    for (const char* riga :
         {"",
          "insert into TabAssociazioneConti (CassaLudora, CassaAcconti, CassaRefill) values ('01.01.01', "
          "'01.01.11', '')",
          "insert into TabAssociazioneConti (CassaLudora, CassaAcconti, CassaRefill) values ('', '01.01.11', "
          "'01.01.12')"}) {
        SCOPED_TRACE(riga);
        boxes.clear();
        run(QStringLiteral("delete from TabAssociazioneConti"));
        if (*riga)
            run(QString::fromLatin1(riga));
        auto f = apri();
        ASSERT_NO_FATAL_FAILURE(salva(*f, 1, {"5"}));
        avvisoAssociazioni(*riga ? 1 : 2);
        EXPECT_TRUE(f->RegistrazioneAperta());
    }
}

// The write to NoteIncassi is made to fail during a save. All four tables must then be empty, so a
// header written in the same save has to be undone too, and the typed 5 stays on the open entry
// for another try.
TEST_F(RefillTest, AFailingMachineRowLeavesNothingBehind) {
    auto f = apri();
    rifiuta(QStringLiteral("NoteIncassi"));
    ASSERT_NO_FATAL_FAILURE(salva(*f, 1, {"5"}));
    EXPECT_TRUE(boxes.texts().last().contains(QStringLiteral("scrittura rifiutata")))
        << boxes.texts().last().toStdString();
    nienteScritto({"NoteTeste", "NoteIncassi", "NoteRighe", "LogOperazioni"});
    EXPECT_TRUE(f->RegistrazioneAperta());
    EXPECT_EQ(f->labValore()->text(), QStringLiteral("5"));
}

} // namespace
} // namespace tiv::refill::test
