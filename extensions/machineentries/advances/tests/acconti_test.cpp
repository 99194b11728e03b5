// The advances form through its window on a test company (SQLite, or the test MariaDB): the postings column
// by column, the closed days, the refusals and the stale operand.

#include "extensions/machineentries/advances/frmaccont.h"
#include "extensions/machineentries/advances/postaacconti.h"
#include "toolkit/machineform/tests/giornofixture.h"

#include "platform/sys/error.h"

#include "platform/ui/caption.h"
#include <QCheckBox>
#include <QLabel>

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tiv::acconti::test {
namespace {

using namespace apparecchigiorno::test;
using apparecchigiorno::coloreRegistrato;

// Drives the form by its keys and compares whole table rows, joined with "|", so a changed column
// shows up as a text difference. The helpers narrow the shared fixture's queries to the advances'
// amount columns, Acconto on the header and Acconti on the machine row.
class AccontiTest : public TreMacchineTest {
protected:
    // A form loaded and shown, asking before each save (the setting's default).
    std::unique_ptr<FrmAccont> apri() {
        auto f = std::make_unique<FrmAccont>(valori(Libreria));
        f->Load();
        f->chkAutomatico()->setChecked(false);
        f->show();
        return f;
    }
    QStringList teste() { return GiornoTest::teste(QStringLiteral("Acconto")); }
    QStringList macchineDi(qint64 testa) { return GiornoTest::macchineDi(testa, QStringLiteral("Acconti")); }
    // Both expected lines carry the same total, in debit on the first and in credit on the second;
    // `giorno` replaces only the first date of each line.
    static QString linee(const char* totale, const QString& giorno = QStringLiteral("2024-05-20 00:00:00")) {
        return QStringLiteral("1|%2|Cassa acconto su incasso|%1|0|01.01.01|L'1|2024-05-20 00:00:00|Cassiere\n"
                              "2|%2|Acconto su incasso|0|%1|01.01.11|L'1|2024-05-20 00:00:00|Cassiere")
            .arg(QLatin1String(totale), giorno);
    }
};

TEST_F(AccontiTest, TheFirstAdvanceMakesTheHeaderTheMachineRowTheLogAndTwoLines) {
    auto f = apri();
    // Without an amount the caption ends after the game's name and a single line break.
    ASSERT_EQ(ui::caption(f->cmdApparecchio(0)), QStringLiteral("C1\rGioco 1\r"));
    ASSERT_NO_FATAL_FAILURE(salva(*f, 1, {"1", "2", ",", "5"}));
    EXPECT_EQ(boxes.box(0).text, QStringLiteral("Confermi il salvataggio?"));
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Salvo?"));
    EXPECT_EQ(boxes.box(0).defaultAnswer, ui::Yes);
    EXPECT_EQ(boxes.box(0).icon, ui::Question);
    // The confirmation is the only box: a save that succeeds says nothing more.
    ASSERT_EQ(boxes.boxes().size(), 1) << boxes.texts().join(u'|').toStdString();

    const qint64 id = ultimaTesta();
    EXPECT_EQ(teste(),
              QStringList{QStringLiteral("%1|Acc|2024-05-20 00:00:00|L'1|Ludora|Cassiere|0|0|2024-05-20 "
                                         "00:00:00|12,5")
                              .arg(id)});
    EXPECT_EQ(macchineDi(id),
              QStringList{QStringLiteral("newslot|501|101|L'1|2024-05-20 00:00:00|6|C1 - Gioco 1 - "
                                         "A1|12,5|0|AWP|Cassiere|2024-05-20 00:00:00")});
    EXPECT_EQ(log(), QStringList{QStringLiteral(
                         "2024-05-20 00:00:00|Cassiere|1899-12-30 09:30:15|12,5|C1 - Gioco 1 - Mobile 1 "
                         "- A1|Inserimento Acconto|")});
    EXPECT_EQ(lineeDi(id).join(u'\n'), linee("12,5"));

    // Right after the save the button shows one space after the euro sign; reloading the page
    // writes it with two, as checked below.
    EXPECT_EQ(ui::caption(f->cmdApparecchio(0)), QStringLiteral("C1\rGioco 1\r\r€ 12,5"));
    EXPECT_EQ(f->cmdApparecchio(0)->palette().color(QPalette::Button), coloreRegistrato());
    EXPECT_EQ(f->labTotali()->text(), QStringLiteral("Totale Acconti del 20/05/2024 -> €  12,5"));
    f->RicaricaPagina();
    EXPECT_EQ(ui::caption(f->cmdApparecchio(0)), QStringLiteral("C1\rGioco 1\r\r€  12,5"));
}

TEST_F(AccontiTest, LaterSavesReuseTheHeaderAndRewriteTheLines) {
    auto f = apri();
    ASSERT_NO_FATAL_FAILURE(salva(*f, 1, {"2", "5"}));
    ASSERT_NO_FATAL_FAILURE(salva(*f, 2, {"1", "2", ",", "5", "0"}));
    const qint64 id = ultimaTesta();
    ASSERT_EQ(valore(QStringLiteral("select count(*) from NoteTeste")), QStringLiteral("1"));
    // 25 on machine 1 plus 12,5 on machine 2 gives 37,5. The second amount is typed as 12,50 and
    // stored without the trailing zero.
    EXPECT_EQ(lineeDi(id).join(u'\n'), linee("37,5"));
    EXPECT_EQ(valore(QStringLiteral("select Acconto from NoteTeste")), QStringLiteral("37,5"));
    EXPECT_EQ(valore(QStringLiteral("select importo1 from LogOperazioni where id = (select max(id) from "
                                    "LogOperazioni)")),
              QStringLiteral("12,5"));

    // The same machine again: one row, the log quotes its figure; the loaded 25 plus 10.
    ASSERT_NO_FATAL_FAILURE(salva(*f, 1, {"1", "0"}));
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteIncassi where LinkScheda = 101")),
              QStringLiteral("1"));
    EXPECT_EQ(valore(QStringLiteral("select Acconti from NoteIncassi where LinkScheda = 101")),
              QStringLiteral("35"));
    EXPECT_EQ(log().last(),
              QStringLiteral("2024-05-20 00:00:00|Cassiere|1899-12-30 09:30:15|35|C1 - Gioco 1 - Mobile 1 - "
                             "A1|Modifica Acconto|Valore precedente =25"));
    // Machine 1 now holds 35, so the lines go to 35 + 12,5 = 47,5: they are rewritten with the new
    // sum, not increased by the typed figure.
    EXPECT_EQ(lineeDi(id).join(u'\n'), linee("47,5"));

    // 0 after 35: the row stays with 0, the lines carry what is left.
    ASSERT_NO_FATAL_FAILURE(salva(*f, 1, {"Azzera", "0"}));
    EXPECT_EQ(valore(QStringLiteral("select Acconti from NoteIncassi where LinkScheda = 101")),
              QStringLiteral("0"));
    // Field 5 onwards is the operation and its note; the note quotes 35, the figure before this
    // save.
    EXPECT_EQ(log().last().section(u'|', 5), QStringLiteral("Modifica Acconto|Valore precedente =35"));
    EXPECT_EQ(lineeDi(id).join(u'\n'), linee("12,5"));
    EXPECT_EQ(valore(QStringLiteral("select Acconto from NoteTeste")), QStringLiteral("12,5"));
    EXPECT_EQ(ui::caption(f->cmdApparecchio(0)), QStringLiteral("C1\rGioco 1\r"));
    ASSERT_NO_FATAL_FAILURE(salva(*f, 2, {"Azzera", "0"}));
    // With both machines at 0 the two lines stay, carrying 0, instead of being deleted.
    EXPECT_EQ(lineeDi(id).join(u'\n'), linee("0"));
    EXPECT_EQ(f->labTotali()->text(), QStringLiteral("Totale Acconti del 20/05/2024 -> €  0"));
    // Five saves, five log rows: setting a machine to 0 is logged like any other change.
    EXPECT_EQ(log().size(), 5);
}

TEST_F(AccontiTest, AClosedDayKeepsItsHeaderAndTheSaveGoesIntoANewOpenOne) {
    // The closed header holds 25 on machine 1; the two lines added below balance it, so the later
    // comparison has lines to find unchanged.
    const qint64 chiusa = testa(Oggi, {{1, QStringLiteral("25")}}, 7);
    run(QStringLiteral(
            "insert into NoteRighe (IdTesta, Riga, Descrizione, Dare, Avere, CodConto) values (%1, 1, "
            "'Cassa acconto su incasso', 25, 0, '01.01.01')")
            .arg(chiusa));
    run(QStringLiteral(
            "insert into NoteRighe (IdTesta, Riga, Descrizione, Dare, Avere, CodConto) values (%1, 2, "
            "'Acconto su incasso', 0, 25, '01.01.11')")
            .arg(chiusa));
    const QStringList primaTeste = teste(), primaMacchine = macchineDi(chiusa), primaLinee = lineeDi(chiusa);

    // The answer is queued before the form opens, because the question about the closed day comes
    // during loading. No keeps the form on that day.
    boxes.answer(ui::No);
    auto f = apri();
    EXPECT_EQ(boxes.box(0).text, AvvisoChiusa);
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Attenzione!"));
    EXPECT_EQ(boxes.box(0).icon, ui::Critical);
    EXPECT_EQ(boxes.box(0).defaultAnswer, ui::Yes);
    EXPECT_EQ(ui::caption(f->cmdApparecchio(0)), QStringLiteral("C1\rGioco 1\r\r€  25"));
    // Drops the opening question, so the last check of this test sees only boxes shown from here
    // on.
    boxes.clear();

    // Typing 10 on the loaded 25 makes 35 for the day. The closed header keeps its 25, the new
    // open one takes only the difference of 10, while the log and the form's total speak of 35.
    ASSERT_NO_FATAL_FAILURE(salva(*f, 1, {"1", "0"}));
    EXPECT_EQ(teste().first(), primaTeste.first());
    EXPECT_EQ(macchineDi(chiusa), primaMacchine);
    EXPECT_EQ(lineeDi(chiusa), primaLinee);
    const qint64 aperta = ultimaTesta();
    ASSERT_NE(aperta, chiusa);
    // The id is cut off, since it is compared separately above.
    EXPECT_EQ(teste().last().section(u'|', 1),
              QStringLiteral("Acc|2024-05-20 00:00:00|L'1|Ludora|Cassiere|0|0|2024-05-20 "
                             "00:00:00|10"));
    EXPECT_EQ(macchineDi(aperta).value(0).section(u'|', 7, 7), QStringLiteral("10"));
    EXPECT_EQ(lineeDi(aperta).join(u'\n'), linee("10"));
    EXPECT_EQ(log().last().section(u'|', 3),
              QStringLiteral("35|C1 - Gioco 1 - Mobile 1 - A1|Modifica Acconto|Valore "
                             "precedente =25"));
    EXPECT_EQ(f->labTotali()->text(), QStringLiteral("Totale Acconti del 20/05/2024 -> €  35"));
    f->RicaricaPagina();
    EXPECT_EQ(ui::caption(f->cmdApparecchio(0)), QStringLiteral("C1\rGioco 1\r\r€  35"));
    // An open header now stands beside the closed one: no more question.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Confermi il salvataggio?")});
}

// The dates carry different machines and amounts, 5 on machine 1 yesterday and 6 on machine 2
// today, so the caption and total prove which day was loaded. The first answer moves the form to
// today, the second leaves it there.
TEST_F(AccontiTest, YesToTheClosedDayMovesToTodayAndAsksAgainWhenTodayIsClosedToo) {
    const QDate ieri = Oggi.addDays(-1);
    app().setData(ieri.toString(QStringLiteral("dd/MM/yyyy")));
    testa(ieri, {{1, QStringLiteral("5")}}, 3);
    testa(Oggi, {{2, QStringLiteral("6")}}, 3);
    boxes.answer({ui::Yes, ui::No});
    auto f = apri();
    EXPECT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.box(1).text, boxes.box(0).text);
    EXPECT_EQ(f->data(), Oggi);
    EXPECT_EQ(ui::caption(f->cmdApparecchio(1)), QStringLiteral("C2\rGioco 2\r\r€  6"));
    EXPECT_EQ(f->labTotali()->text(), QStringLiteral("Totale Acconti del 20/05/2024 -> €  6"));
}

// Two ways to lack an account: no association row at all, and a row whose CassaAcconti is empty.
// In both the entry stays open after the refusal.
TEST_F(AccontiTest, NoAccountAssociationNoSave) {
    for (const char* riga :
         {"", "insert into TabAssociazioneConti (CassaLudora, CassaAcconti) values ('01.01.01', '')"}) {
        SCOPED_TRACE(riga);
        boxes.clear();
        run(QStringLiteral("delete from TabAssociazioneConti"));
        if (*riga)
            run(QString::fromLatin1(riga));
        auto f = apri();
        ASSERT_NO_FATAL_FAILURE(salva(*f, 1, {"5"}));
        avvisoAssociazioni(*riga ? 1 : 2); // the opening warns about a missing row
        EXPECT_EQ(boxes.boxes().last().icon, ui::Critical);
        EXPECT_TRUE(f->RegistrazioneAperta());
    }
}

TEST_F(AccontiTest, AFailingStepWritesNothingAndKeepsTheEntry) {
    auto f = apri();
    // Only the journal lines are refused, yet all four tables are checked below: a failure in one
    // step must leave no trace of the others.
    rifiuta(QStringLiteral("NoteRighe"));
    ASSERT_NO_FATAL_FAILURE(salva(*f, 1, {"5"}));
    // The confirmation comes first, then the error.
    ASSERT_EQ(boxes.boxes().size(), 2) << boxes.texts().join(u'|').toStdString();
    EXPECT_TRUE(boxes.texts().last().contains(QStringLiteral("scrittura rifiutata")))
        << boxes.texts().last().toStdString();
    nienteScritto({"NoteTeste", "NoteIncassi", "NoteRighe", "LogOperazioni"});
    EXPECT_TRUE(f->RegistrazioneAperta());
    EXPECT_EQ(ui::caption(f->cmdApparecchio(0)), QStringLiteral("C1\rGioco 1\r"));
    // The typed 5 is still in the form, so the operator can save again without retyping it.
    EXPECT_EQ(f->labValore()->text(), QStringLiteral("5"));
}

// Calls the posting directly, without the form, so no confirmation appears and the error is the
// only box. Empty text and a second comma count as a type mismatch; numbers too large in either
// direction count as an overflow.
TEST_F(AccontiTest, ThePostingRefusesAnAmountItCannotTakeWithItsMessage) {
    const std::pair<const char*, int> casi[] = {
        {"abc", err::TypeMismatch},           {"", err::TypeMismatch},
        {"1,2,3", err::TypeMismatch},         {"9999999999999999", err::Overflow},
        {"-1000000000000000", err::Overflow},
    };
    for (const auto& [importo, errore] : casi) {
        SCOPED_TRACE(importo);
        boxes.clear();
        EXPECT_EQ(PostaAcconti(app()).SalvaRegistrazione(
                      {Oggi, QString::fromLatin1(importo), scheda(1), {}, Locale}),
                  apparecchigiorno::EsitoSalva::Fallita);
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.box(0).text, Error::standardDescription(errore));
        EXPECT_EQ(boxes.box(0).title, Libreria);
        nienteScritto({"NoteTeste", "NoteIncassi", "NoteRighe", "LogOperazioni"});
    }
}

TEST_F(AccontiTest, AStaleOperandIsRefusedAndThePageShowsTheNewFigure) {
    testa(Oggi, {{1, QStringLiteral("25")}});
    auto a = apri();
    auto b = apri();
    // The click loads 25 as the operand of form b before form a saves, which is what makes it
    // stale.
    b->cmdApparecchio(0)->click();
    ASSERT_EQ(b->labConto()->text(), QStringLiteral("25"));
    ASSERT_NO_FATAL_FAILURE(salva(*a, 1, {"1", "0"}));
    ASSERT_EQ(valore(QStringLiteral("select sum(Acconti) from NoteIncassi")), QStringLiteral("35"));
    const QStringList prima = log();

    ASSERT_NO_FATAL_FAILURE(tasti(*b, {"1", "0"}));
    boxes.answer(ui::Yes);
    ASSERT_NO_FATAL_FAILURE(tasti(*b, {"Salva"}));
    EXPECT_EQ(boxes.texts().last(),
              QStringLiteral("Sono state registrate altre operazioni dopo l'apertura della "
                             "finestra: i totali sono stati aggiornati. Verificare e salvare "
                             "di nuovo."));
    EXPECT_EQ(valore(QStringLiteral("select sum(Acconti) from NoteIncassi")), QStringLiteral("35"));
    // The sum alone would not prove the refusal, since writing b's 25 + 10 also gives 35; the
    // unchanged log does.
    EXPECT_EQ(log(), prima);
    // Unlike a failed write, a stale operand closes the entry: the operator starts again from the
    // reloaded 35.
    EXPECT_FALSE(b->RegistrazioneAperta());
    EXPECT_EQ(ui::caption(b->cmdApparecchio(0)), QStringLiteral("C1\rGioco 1\r\r€  35"));
}

} // namespace
} // namespace tiv::acconti::test
