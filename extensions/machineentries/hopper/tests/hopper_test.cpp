// The hopper-level form through its window on a test company (SQLite, or the test MariaDB): the HOP posting
// column by column, its lines deleted, the keys, the consecutive mode, a header closed by hand, the
// settings, the save without an account association and a failing write.

#include "extensions/machineentries/hopper/frmhopper.h"
#include "extensions/machineentries/hopper/postahopper.h"
#include "toolkit/machineform/tests/giornofixture.h"

#include "platform/ui/caption.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tiv::hopper::test {
namespace {

using namespace apparecchigiorno::test;
using apparecchigiorno::coloreLibero;
using apparecchigiorno::coloreRegistrato;
using apparecchigiorno::coloreScelto;

// Opens the form on three machines and gives the tests short ways to read and prepare rows.
// Answers to questions raised during Load must be queued before apri is called.
class HopperTest : public TreMacchineTest {
protected:
    // A form loaded and shown, asking before each save; the consecutive mode as a test says.
    std::unique_ptr<FrmHopper> apri(bool automatico = false) {
        auto f = std::make_unique<FrmHopper>(valori(Libreria));
        f->Load();
        // Set after Load, because Load restores the stored setting and would overwrite the test's
        // choice.
        f->chkAutomatico()->setChecked(automatico);
        f->show();
        return f;
    }
    // Puts the hopper's two columns into the base class's row text. Split at the bars, LivelloH1
    // is field 7 and TipoH1 field 8, which is where the tests look for them.
    QStringList macchineDi(qint64 testa) {
        return GiornoTest::macchineDi(testa, QStringLiteral("LivelloH1, TipoH1"));
    }
    // Inserts a line by hand, since the hopper posting writes none itself and its deletion could
    // not be seen otherwise.
    void linea(qint64 testa) {
        run(QStringLiteral("insert into NoteRighe (IdTesta, Riga, Descrizione, Dare, Avere, CodConto) values "
                           "(%1, 1, 'vecchia', 3, 0, '01.01.01')")
                .arg(testa));
    }
};

TEST_F(HopperTest, LevelsPostTheHeaderTheMachineRowAndTheLogAndDeleteTheLines) {
    auto f = apri();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("..:: Gestione Hopper ::.."));
    EXPECT_EQ(f->chkAutomatico()->text(), QStringLiteral("Inserimento Consecutivo Hopper"));
    EXPECT_EQ(f->labTotali()->text(), QStringLiteral("Riepilogo Hopper Odierni  -> Livelli non inseriti"));
    // Machines are counted from 1 here but buttons from 0: machine 1 is cmdApparecchio(0), caption
    // C1, linked record 101.
    ASSERT_NO_FATAL_FAILURE(salva(*f, 1, {"1", "2", ",", "5"}));
    const qint64 id = ultimaTesta();
    EXPECT_EQ(righe(QStringLiteral("select CodCausale, DataRegistrazione, CodLocale, CodiceAzienda, "
                                   "IdOperatore, Chiuso, Import, iddata, Hopper from NoteTeste")),
              QStringList{QStringLiteral(
                  "HOP|2024-05-20 00:00:00|L'1|Ludora|Cassiere|0|0|2024-05-20 09:30:15|12,5")});
    EXPECT_EQ(macchineDi(id),
              QStringList{QStringLiteral("newslot|501|101|L'1|2024-05-20 00:00:00|6|C1 - Gioco "
                                         "1 - A1|12,5|1|0|AWP|Cassiere|2024-05-20 09:30:15")});
    // The third field is a time alone, stored on 30 December 1899, the zero day of OLE dates.
    EXPECT_EQ(log(), QStringList{QStringLiteral("2024-05-20 09:30:15|Cassiere|1899-12-30 09:30:15|12,5|C1 - "
                                                "Gioco 1 - Mobile 1 - A1|Inserimento Hopper|")});
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteRighe")), QStringLiteral("0"));
    EXPECT_EQ(ui::caption(f->cmdApparecchio(0)), QStringLiteral("C1\rGioco 1\r\r€ 12,5"));
    EXPECT_EQ(f->labTotali()->text(), QStringLiteral("Totale Hopper del 20/05/2024 -> €  12,5"));

    // Lines put under the header are gone after the next save; the same machine takes +5.
    linea(id);
    f->cmdApparecchio(0)->click();
    // Touching a recorded machine brings up its stored level, and the typed amount is added to it:
    // 12,5 + 5 = 17,5. The row is updated in place, so the count stays at 1.
    EXPECT_EQ(f->labConto()->text(), QStringLiteral("12,5"));
    ASSERT_NO_FATAL_FAILURE(tasti(*f, {"5"}));
    boxes.answer(ui::Yes);
    ASSERT_NO_FATAL_FAILURE(tasti(*f, {"Salva"}));
    EXPECT_EQ(macchineDi(id).size(), 1);
    EXPECT_EQ(macchineDi(id).value(0).section(u'|', 7, 8), QStringLiteral("17,5|1"));
    // From field 3 on, the log gives the new level, the machine, the operation and, for a change,
    // the value before it.
    EXPECT_EQ(log().last().section(u'|', 3),
              QStringLiteral("17,5|C1 - Gioco 1 - Mobile 1 - A1|Modifica Hopper|Valore precedente =12,5"));
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteRighe")), QStringLiteral("0"));

    // A second machine: Hopper is the header's sum.
    ASSERT_NO_FATAL_FAILURE(salva(*f, 2, {"3"}));
    // 17,5 on machine 1 plus 3 on machine 2.
    EXPECT_EQ(valore(QStringLiteral("select Hopper from NoteTeste")), QStringLiteral("20,5"));

    // Azzera and Salva on a recorded machine: its row at 0, the button idle.
    ASSERT_NO_FATAL_FAILURE(salva(*f, 1, {"Azzera"}));
    EXPECT_EQ(macchineDi(id).value(0).section(u'|', 7, 7), QStringLiteral("0"));
    EXPECT_EQ(ui::caption(f->cmdApparecchio(0)), QStringLiteral("C1\rGioco 1\r"));
    EXPECT_EQ(f->cmdApparecchio(0)->palette().color(QPalette::Button), coloreLibero());
    EXPECT_EQ(valore(QStringLiteral("select Hopper from NoteTeste")), QStringLiteral("3"));
    EXPECT_FALSE(f->RegistrazioneAperta());

    // A level under one euro shows the recorded colour at once.
    ASSERT_NO_FATAL_FAILURE(salva(*f, 3, {",", "5", "0"}));
    // The caption keeps the typed form 0,50, while the stored number reads back as 0,5.
    EXPECT_EQ(ui::caption(f->cmdApparecchio(2)), QStringLiteral("C3\rGioco 3\r\r€ 0,50"));
    EXPECT_EQ(f->cmdApparecchio(2)->palette().color(QPalette::Button), coloreRegistrato());
    EXPECT_EQ(valore(QStringLiteral("select LivelloH1 from NoteIncassi where LinkScheda = 103")),
              QStringLiteral("0,5"));
}

TEST_F(HopperTest, WithoutAnAccountAssociationTheFormWarnsAndSaves) {
    // Removed before the form is opened, since the warning comes while it loads.
    run(QStringLiteral("delete from TabAssociazioneConti"));
    auto f = apri();
    EXPECT_EQ(boxes.texts(), QStringList{AvvisoAssociazioni});
    // Cleared so that the next comparison sees only the boxes of the save.
    boxes.clear();
    ASSERT_NO_FATAL_FAILURE(salva(*f, 1, {"4"}));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Confermi il salvataggio?")});
    EXPECT_EQ(valore(QStringLiteral("select Hopper from NoteTeste")), QStringLiteral("4"));
}

TEST_F(HopperTest, ZeroKeysAndTheTouchOfAnotherMachineOnAZeroDisplay) {
    auto f = apri();
    f->cmdApparecchio(0)->click();
    // Each pair gives the keys and the display they must leave. Zeros alone stay at 0,00, "1" then
    // "00" makes 100, and a leading comma gives 0,05 for ", 0 5".
    for (const auto& [nomi, atteso] : QList<QPair<QStringList, const char*>>{
             {{"0"}, "0,00"}, {{"00", "0"}, "0,00"}, {{"1", "00"}, "100"}, {{",", "0", "5"}, "0,05"}}) {
        SCOPED_TRACE(nomi.join(u' ').toStdString());
        // Put back before each pair, so that no result builds on the one before.
        f->labValore()->setText(QStringLiteral("0,00"));
        ASSERT_NO_FATAL_FAILURE(tasti(*f, nomi));
        EXPECT_EQ(f->labValore()->text(), QString::fromLatin1(atteso));
    }
    // An entry is still open on the first machine even though the display reads 0, so touching
    // another machine has to ask before dropping it.
    f->labValore()->setText(QStringLiteral("0"));
    boxes.answer(ui::Yes);
    f->cmdApparecchio(1)->click();
    EXPECT_EQ(boxes.texts(),
              QStringList{QStringLiteral("Attenzione è gia aperto un livello hopper non salvato "
                                         "su un altro apparecchio, annullo l'operazione per "
                                         "farla sull'apparecchio selezionato?")});
    // The text of bottone is the chosen button's index from 0, so "1" is the second machine.
    EXPECT_EQ(f->bottone()->text(), QStringLiteral("1"));
    EXPECT_EQ(valore(QStringLiteral("select count(*) from LogOperazioni")), QStringLiteral("0"));
}

TEST_F(HopperTest, TheConsecutiveModeChoosesTheNextMachine) {
    auto f = apri(true);
    ASSERT_NO_FATAL_FAILURE(salva(*f, 1, {"7"}));
    // With the consecutive mode on, the save of machine 1 leaves an entry open again, now on index
    // 1 with an empty display. The 2 typed next needs no click on a machine.
    EXPECT_TRUE(f->RegistrazioneAperta());
    EXPECT_EQ(f->bottone()->text(), QStringLiteral("1"));
    EXPECT_EQ(f->cmdApparecchio(1)->palette().color(QPalette::Button), coloreScelto());
    EXPECT_EQ(f->labValore()->text(), QStringLiteral("0,00"));
    ASSERT_NO_FATAL_FAILURE(tasti(*f, {"2"}));
    boxes.answer(ui::Yes);
    ASSERT_NO_FATAL_FAILURE(tasti(*f, {"Salva"}));
    // 7 on the first machine plus 2 on the second, after which the choice moves on to index 2.
    EXPECT_EQ(valore(QStringLiteral("select sum(LivelloH1) from NoteIncassi")), QStringLiteral("9"));
    EXPECT_EQ(f->bottone()->text(), QStringLiteral("2"));
}

TEST_F(HopperTest, AHeaderClosedByHandKeepsItsRowsAndTheSaveGoesIntoANewOpenOne) {
    // A closed header with machine 1 at 20 and Import 5. Its machine rows are copied below, to
    // show that the later save leaves them as they were.
    const qint64 chiusa = testa(QStringLiteral("HOP"), QStringLiteral("LivelloH1"), Oggi, {{1, "20"}}, 5);
    linea(chiusa);
    const QStringList primaMacchine = macchineDi(chiusa);
    // Queued before apri because the closed-day question comes up while the form loads.
    boxes.answer(ui::No);
    auto f = apri();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_TRUE(
        boxes.texts().first().startsWith(QStringLiteral("Attenzione! la registrazione risulta chiusa")));
    boxes.clear();
    ASSERT_NO_FATAL_FAILURE(salva(*f, 1, {"1", "0"}));
    const qint64 aperta = ultimaTesta();
    ASSERT_NE(aperta, chiusa);
    EXPECT_EQ(macchineDi(chiusa), primaMacchine);
    EXPECT_EQ(righe(QStringLiteral("select Chiuso, Import from NoteTeste where id = %1").arg(chiusa)),
              QStringList{QStringLiteral("1|5")});
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteRighe where IdTesta = %1").arg(chiusa)),
              QStringLiteral("1"));
    EXPECT_EQ(macchineDi(aperta).value(0).section(u'|', 7, 7), QStringLiteral("10"));
    EXPECT_EQ(valore(QStringLiteral("select Hopper from NoteTeste where id = %1").arg(aperta)),
              QStringLiteral("10"));
    // The log and the day's label add up both headers, 20 closed + 10 new = 30, while the new
    // header's own Hopper holds only its 10.
    EXPECT_EQ(log().last().section(u'|', 3, 3), QStringLiteral("30"));
    EXPECT_EQ(f->labTotali()->text(), QStringLiteral("Totale Hopper del 20/05/2024 -> €  30"));
}

TEST_F(HopperTest, ChiudiStoresBothSettingsAndReopeningRestoresThem) {
    auto f = apri();
    EXPECT_TRUE(f->chkConferma()->isChecked());
    f->chkConferma()->setChecked(false);
    f->chkAutomatico()->setChecked(false);
    f->cmdChiudi()->click();
    EXPECT_FALSE(f->isVisible());
    // The fallback "x" tells a setting that was never stored from one stored as 0.
    for (const char* chiave : {"Salvataggio", "Automatico"})
        EXPECT_EQ(
            app().LeggiSettaggio(QStringLiteral("Hopper"), QString::fromLatin1(chiave), QStringLiteral("x")),
            QVariant(QStringLiteral("0")))
            << chiave;
    // Built without apri, which would set the consecutive box itself and hide what Load restored.
    auto g = std::make_unique<FrmHopper>(valori(Libreria));
    g->Load();
    EXPECT_FALSE(g->chkConferma()->isChecked());
    EXPECT_FALSE(g->chkAutomatico()->isChecked());
}

TEST_F(HopperTest, AFailingMachineRowLeavesNothingBehind) {
    auto f = apri();
    // Makes writes to NoteIncassi fail from here on, after the form has loaded normally.
    rifiuta(QStringLiteral("NoteIncassi"));
    ASSERT_NO_FATAL_FAILURE(salva(*f, 1, {"5"}));
    EXPECT_TRUE(boxes.texts().last().contains(QStringLiteral("scrittura rifiutata")))
        << boxes.texts().last().toStdString();
    // The header and the log must be missing too, not only the refused row: a save is written
    // whole or not at all.
    nienteScritto({"NoteTeste", "NoteIncassi", "LogOperazioni"});
    // The entry stays open after the failure, so the typed level is not dropped.
    EXPECT_TRUE(f->RegistrazioneAperta());
}

} // namespace
} // namespace tiv::hopper::test
