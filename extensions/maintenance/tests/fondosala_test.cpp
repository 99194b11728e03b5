// The hall fund change on a company: the window opened as the menu opens it, the keys of its keypad, and
// the saves into the day's CAI entry, with the refusals and failures that must write nothing.

#include "extensions/maintenance/frmvariazionefondocaveau.h"

#include "extensions/maintenance/controlladata.h"
#include "extensions/maintenance/fondosala.h"
#include "extensions/maintenance/tests/ritirofixture.h"
#include "toolkit/keypad/tastierino.h"

#include <QDateEdit>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <vector>

// Drives the hall fund window on a test company and checks the rows its saves leave in NoteTeste,
// NoteRighe and LogOperazioni. SetUp fixes the session date and the account pair, apri builds the
// window, salva presses keys and confirms, and righeCai and log read the result back as
// pipe-joined text to compare with lineeDi. An answer to a message box has to be queued before the
// key that raises the box. One test runs two separate processes instead of a window, and the last
// makes the database refuse a write.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tiv::manutenzione::test {
namespace {

// The competence date of the tests, the date the window opens on.
const QDate Giorno(2024, 3, 13);
// The same day as Giorno, in the text form in which the date columns are read back. The two
// constants must change together.
const QString GiornoSql = QStringLiteral("2024-03-13 00:00:00");

// Adds the window under test to the company of the base fixture. A test that needs other data
// changes the tables before it calls apri, because the window reads the venue and the accounts
// while opening.
class FondoSalaTest : public RitiroTest {
protected:
    // The account pair inserted here lets a save go through. Without it the window warns on
    // opening and refuses each save, which is what WithoutTheAccountRowTheSaveIsRefused gets by
    // deleting it.
    void SetUp() override {
        RitiroTest::SetUp();
        // The date goes in as day/month/year text, "13/03/2024", and must be set before apri
        // because the window takes its starting date from it.
        app().setData(Giorno.toString(QStringLiteral("dd/MM/yyyy")));
        run(QStringLiteral(
            "insert into TabAssociazioneConti (Cassa, CassaLudora) values ('01.01.02', '01.01.01')"));
    }
    void TearDown() override {
        // The window works on values that point at the fixture's application object, so it is
        // destroyed before the base class tears its part down.
        f.reset();
        RitiroTest::TearDown();
    }
    void apri() {
        auto& valori = toolkit::valoriEstensione(QString::fromLatin1(Libreria));
        // A plain pointer: the fixture keeps ownership of the object, which has to outlive the
        // window.
        valori.Applicazione = object.get();
        // On a second call the new window is built before the assignment destroys the old one, so
        // for a moment both exist.
        f = std::make_unique<FrmVariazioneFondoCaveau>(valori);
        f->show();
    }
    // Valid only after apri; before that f is null.
    tastierino::Tastierino& pad() { return *f->tastierino(); }
    QString entrata() { return pad().valore(); }
    // Presses on-screen keys by their captions.
    void premi(const QStringList& tasti) {
        // Takes captions, so minus is "--" here, while the keypad's engine knows it as "-". A
        // caption that is not found fails the test, but the assertion leaves only this helper: the
        // remaining keys are not pressed and the caller goes on.
        for (const QString& t : tasti) {
            QPushButton* b = pad().tastoDi(t);
            ASSERT_NE(b, nullptr) << t.toStdString();
            QTest::mouseClick(b, Qt::LeftButton);
        }
    }
    // Types the keys, then "Salva" answered Yes.
    void salva(const QStringList& tasti) {
        premi(tasti);
        // Queued after the digits and just before "Salva", since the confirmation is asked while
        // the click is still being handled.
        boxes.answer(ui::Yes);
        premi({QStringLiteral("Salva")});
    }
    QStringList righeCai() {
        // No filter on the header's code or date, so a stray line left anywhere in the table
        // breaks the comparison. The order by header and line number lets the expected lists of
        // two headers simply be joined.
        return righe(
            QStringLiteral("select IdTesta, Riga, Data, Descrizione, Dare, Avere, CodConto, CodLocale, "
                           "IdOperatore from NoteRighe order by IdTesta, Riga"));
    }
    QStringList log() {
        // The amount comes first in each row, because SavesOnOneDateAddUp cuts it out as the first
        // section.
        return righe(
            QStringLiteral("select importo1, Descrizione, operazione, IdOperatore from LogOperazioni "
                           "order by id"));
    }
    // The two lines of a header with amount A.
    static QStringList lineeDi(const QString& testa, const QString& a,
                               const QString& locale = QStringLiteral("L7")) {
        return {testa + "|1|" + GiornoSql + "|Variazione sala|0|" + a + "|01.01.02|" + locale + "|Cassiere",
                testa + "|2|" + GiornoSql + "|Carico Iniziale Sala|" + a + "|0|01.01.01|" + locale +
                    "|Cassiere"};
    }
    // Meant for a company with a single CAI header. A test that makes a second one has to narrow
    // the query itself.
    QString unicaTesta() { return valore(QStringLiteral("select id from NoteTeste where CodCausale='CAI'")); }

    // Empty until apri, and replaced by each further call.
    std::unique_ptr<FrmVariazioneFondoCaveau> f;
};

TEST_F(FondoSalaTest, TheWindowOpensOnTheCompetenceDateWithItsFixedKeysOff) {
    apri();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Fondo Ludora"));
    EXPECT_EQ(f->findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("Imposta Fondo"));
    EXPECT_EQ(f->findChild<QLabel*>(QStringLiteral("Label12"))->text(), QStringLiteral("Data Operazione:"));
    EXPECT_EQ(f->findChild<QDateEdit*>(QStringLiteral("txtDataApertura"))->date(), Giorno);
    EXPECT_EQ(pad().etichetta(QStringLiteral("LabTitolo"))->text(), QStringLiteral("Importo"));
    // The first digit typed after opening replaces this text instead of being added to it.
    EXPECT_EQ(entrata(), QStringLiteral("0,00"));
    for (const char* spento : {"Cmd", "CmdPer", "CmdAnnulla"})
        EXPECT_FALSE(pad().tasto(QString::fromLatin1(spento))->isEnabled()) << spento;
    EXPECT_TRUE(pad().tasto(QStringLiteral("CmdMeno"))->isEnabled());
    EXPECT_EQ(f->findChild<QPushButton*>(QStringLiteral("CmdChiudi"))->text(), QStringLiteral("Chiudi"));
    // Not visible just after opening, although other tests read the current fund from its text.
    EXPECT_FALSE(pad().etichetta(QStringLiteral("LabDifferenza"))->isVisible());
    EXPECT_EQ(pad().etichetta(QStringLiteral("LabApparecchio"))->text(), QStringLiteral("Fondo Attuale:"));
    EXPECT_TRUE(pad().motore().TastieraAttiva());
    EXPECT_EQ(boxes.texts(), QStringList());
    // The picture is only for looking at. The result of the save is ignored, so a missing folder
    // does not fail the test.
    f->grab().save(QStringLiteral("/tmp/h30a/fondo.png"));
}

TEST_F(FondoSalaTest, AFirstSaveAddsTheHeaderTheTwoLinesAndTheLogRow) {
    apri();
    salva({"1", "0", "0"});
    ASSERT_EQ(boxes.texts(), QStringList{"Confermi il salvataggio?"});
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Salvo?"));
    EXPECT_EQ(boxes.box(0).icon, ui::Question);
    const QString testa = unicaTesta();
    // The registration date is the competence date, 13 March, while idData carries 14 March at
    // 10:15:30. The two days differ on purpose in the data, so a save that mixed them up would be
    // seen here.
    EXPECT_EQ(
        righe(QStringLiteral("select DataRegistrazione, CodLocale, CodCausale, CodiceAzienda, IdOperatore, "
                             "Chiuso, Import, idData from NoteTeste")),
        QStringList{GiornoSql + "|L7|CAI|Ludora|Cassiere|0|0|2024-03-14 10:15:30"});
    EXPECT_EQ(righeCai(), lineeDi(testa, "100"));
    EXPECT_EQ(log(), QStringList{"100|Variazione Valore Caveau||Cassiere"});
    // The hall-fund row leaves the operation and the note empty: empty texts, not Null.
    EXPECT_EQ(
        valore(QStringLiteral("select count(*) from LogOperazioni where operazione = '' and notevarie = ''")),
        QStringLiteral("1"));
    // Only the time of day is kept: 1899-12-30 is day zero of the OLE date type, so the date part
    // means nothing.
    EXPECT_EQ(valore(QStringLiteral("select orario from LogOperazioni")),
              QStringLiteral("1899-12-30 10:15:30"));
    // After a save the entry is "0", not "0,00", and the next digit is added behind it. That is
    // why the "5" pressed below gives "05".
    EXPECT_EQ(entrata(), QStringLiteral("0"));
    // A save switches the physical keys off, so tests that save again on the same window switch
    // them on first.
    EXPECT_FALSE(pad().motore().TastieraAttiva());
    EXPECT_EQ(pad().etichetta(QStringLiteral("LabDifferenza"))->text(), QStringLiteral("100"));
    // the entry goes on from "0"
    premi({"5"});
    EXPECT_EQ(entrata(), QStringLiteral("05"));
}

// Saves on one date, each typed as keys: the amount the header's two lines then carry, and the log rows.
struct CasoSalvataggi {
    // Shown in the trace of a failing case.
    const char* nome;
    // One inner list for each save; an empty list presses "Salva" on the entry as it stands.
    QList<QStringList> salvataggi;
    QString linee;
    QStringList importiLog;
};

TEST_F(FondoSalaTest, SavesOnOneDateAddUp) {
    // In the last case "+" wipes the "12" before it, so the first save finds a bare "+" and is
    // refused. The entry stays, the next keys make it "+12", and only that save is logged. In the
    // rounding cases 1,005 lies halfway between 1,00 and 1,01 and goes to the even 1,00, while
    // 1,015 goes to 1,02.
    const CasoSalvataggi casi[] = {
        {"two saves", {{"1", "0", "0"}, {"5", "0"}}, "150", {"100", "50"}},
        {"a negative change", {{"1", "0", "0"}, {"--", "5", "0"}}, "50", {"100", "-50"}},
        {"a plus sign", {{"+", "7"}}, "7", {"7"}},
        {"the untouched entry writes the lines again", {{"1", "0", "0"}, {}}, "100", {"100", "0"}},
        {"rounded half to even, down", {{"1", ",", "0", "0", "5"}}, "1", {"1"}},
        {"rounded half to even, up", {{"1", ",", "0", "1", "5"}}, "1,02", {"1,02"}},
        {"below half a cent", {{",", "0", "0", "0", "5"}}, "0", {"0"}},
        {"the date's own amount is kept", {{"1", "2", "+"}, {"1", "2"}}, "12", {"12"}},
    };
    for (const CasoSalvataggi& c : casi) {
        SCOPED_TRACE(c.nome);
        // Each case starts without entries or log rows, otherwise the amounts of the case before
        // would be added in and unicaTesta would find an older header.
        run(QStringLiteral("delete from NoteRighe"));
        run(QStringLiteral("delete from NoteTeste"));
        run(QStringLiteral("delete from LogOperazioni"));
        apri();
        for (const QStringList& tasti : c.salvataggi) {
            pad().motore().setTastieraAttiva(true);
            salva(tasti);
        }
        // Read again for each case, because the header is a new row every time.
        const QString testa = unicaTesta();
        EXPECT_EQ(righeCai(), lineeDi(testa, c.linee));
        QStringList importi;
        for (const QString& r : log())
            importi << r.section(u'|', 0, 0);
        // The log holds each change as typed and rounded, not the running total: 100 then 50,
        // where the lines carry 150.
        EXPECT_EQ(importi, c.importiLog);
        boxes.clear();
    }
}

TEST_F(FondoSalaTest, EntriesThatAreNoAmountAreRefusedAndWriteNothing) {
    // the last: more digits than the money type holds
    for (const QStringList& tasti : {QStringList{"1", "2", "+"}, QStringList{"--"}, QStringList{"X", "5"},
                                     QStringList{"/", "5"}, QStringList(20, QStringLiteral("9"))}) {
        // The keys label the failing entry, since the loop has no case names.
        SCOPED_TRACE(tasti.join(u' ').toStdString());
        boxes.clear();
        apri();
        // Goes straight to the engine instead of through the buttons, hence the change from the
        // caption "--" to the key "-".
        for (const QString& t : tasti)
            pad().motore().PremiTasto(t == u"--" ? QStringLiteral("-") : t);
        // Read before "Salva", to prove that the refusal leaves the entry exactly as it was for
        // the user to correct.
        const QString digitata = entrata();
        boxes.answer(ui::Yes);
        premi({"Salva"});
        // The amount is checked only after the confirmation, so the user sees both boxes in this
        // order.
        EXPECT_EQ(boxes.texts(), (QStringList{"Confermi il salvataggio?", "Importo non valido."}));
        EXPECT_EQ(entrata(), digitata);
        // Nothing is deleted between the passes, so a row written by any earlier entry would also
        // show up here.
        EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste")), QStringLiteral("0"));
        EXPECT_EQ(valore(QStringLiteral("select count(*) from LogOperazioni")), QStringLiteral("0"));
    }
}

TEST_F(FondoSalaTest, AnOpenHeaderIsWrittenBackAndOneClosedByHandIsLeftAsItIs) {
    // An open header of the hall (no venue) holding another Import and a line of 30; a header of the day
    // before closed by hand.
    run(QStringLiteral(
        "insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, CodiceAzienda, "
        "IdOperatore, Chiuso, Import) values ('CAI', #03-13-2024#, null, 'Altro', 'Altro', 0, 9)"));
    // The only CAI header at this point, so the query cannot pick another.
    const QString aperta = unicaTesta();
    run(QStringLiteral("insert into NoteRighe (IdTesta, Riga, Descrizione, Dare, Avere, CodConto) values "
                       "(%1, 2, 'Vecchia', 30, 0, '01.01.01')")
            .arg(aperta));
    apri();
    salva({"2", "0"});
    // Same id, but venue, company, operator and Import are overwritten: null, Altro, Altro and 9
    // become L7, Ludora, Cassiere and 0.
    EXPECT_EQ(righe(QStringLiteral("select id, CodLocale, CodiceAzienda, IdOperatore, Chiuso, Import from "
                                   "NoteTeste")),
              QStringList{aperta + "|L7|Ludora|Cassiere|0|0"});
    EXPECT_EQ(righeCai(), lineeDi(aperta, "50"));

    // closed by hand: the change goes into a new open header of the date, which holds the change alone
    run(QStringLiteral("update NoteTeste set Chiuso = 1, Import = 5"));
    boxes.clear();
    pad().motore().setTastieraAttiva(true);
    salva({"7"});
    // Two CAI headers exist now, so the open one is picked by Chiuso.
    const QString nuova =
        valore(QStringLiteral("select id from NoteTeste where CodCausale='CAI' and Chiuso = 0"));
    ASSERT_NE(nuova, aperta);
    EXPECT_EQ(righe(QStringLiteral("select Chiuso, Import from NoteTeste where id = %1").arg(aperta)),
              QStringList{"1|5"});
    // The closed header keeps its 50 and the new one starts from 7, not 57. The joined lists rely
    // on the new header having the higher id.
    EXPECT_EQ(righeCai(), lineeDi(aperta, "50") + lineeDi(nuova, "7"));
    // the fund up to the date is both headers' debits
    EXPECT_EQ(pad().etichetta(QStringLiteral("LabDifferenza"))->text(), QStringLiteral("57"));
}

TEST_F(FondoSalaTest, TheCurrentFundIsTheDebitsUpToTheDate) {
    // Dates before, on and after the 13th, with amounts whose partial sums differ: 20, 50 and 100.
    const std::pair<const char*, int> giorni[] = {{"03-10-2024", 20}, {"03-13-2024", 30}, {"03-20-2024", 50}};
    for (const auto& [giorno, dare] : giorni) {
        run(QStringLiteral(
                "insert into NoteTeste (CodCausale, DataRegistrazione, Chiuso) values ('CAI', #%1#, 0)")
                .arg(QLatin1String(giorno)));
        // The header just inserted has the highest id, so the debit is attached to it.
        const QString t = valore(QStringLiteral("select max(id) from NoteTeste"));
        run(QStringLiteral("insert into NoteRighe (IdTesta, Riga, Dare, Avere) values (%1, 2, %2, 0)")
                .arg(t)
                .arg(dare));
    }
    // a line of another code counts nothing
    run(QStringLiteral(
        "insert into NoteTeste (CodCausale, DataRegistrazione, Chiuso) values ('ACC', #03-12-2024#, 0)"));
    // Dated the 12th, inside the range, so only its code can keep the 1000 out of the sum.
    run(QStringLiteral("insert into NoteRighe (IdTesta, Riga, Dare, Avere) values ((select max(id) from "
                       "NoteTeste), 1, 1000, 0)"));
    apri();
    QLabel* fondo = pad().etichetta(QStringLiteral("LabDifferenza"));
    EXPECT_EQ(fondo->text(), QStringLiteral("50"));
    auto* data = f->findChild<QDateEdit*>(QStringLiteral("txtDataApertura"));
    // Changing the date is enough to recompute the label, with no key pressed. The 9th comes
    // before all the entries and gives 0; the 25th takes in all three, 20 + 30 + 50.
    data->setDate(QDate(2024, 3, 9));
    EXPECT_EQ(fondo->text(), QStringLiteral("0"));
    data->setDate(QDate(2024, 3, 25));
    EXPECT_EQ(fondo->text(), QStringLiteral("100"));
}

TEST_F(FondoSalaTest, TheKeysOfThisWindow) {
    apri();
    // A sign typed after digits replaces them and starts a new entry.
    premi({"1", "2", "+"});
    EXPECT_EQ(entrata(), QStringLiteral("+"));
    premi({"3"});
    EXPECT_EQ(entrata(), QStringLiteral("+3"));
    premi({"Annulla"});
    EXPECT_EQ(entrata(), QStringLiteral("0,00"));
    // After "Annulla" a digit is added behind "0,00", unlike the first digit after opening, which
    // replaces it.
    premi({"0"});
    EXPECT_EQ(entrata(), QStringLiteral("0,000"));
    // "=" does nothing; "Annulla" stopped the physical keys, the on-screen ones still work
    pad().motore().PremiTasto(QStringLiteral("="));
    EXPECT_EQ(entrata(), QStringLiteral("0,000"));
    EXPECT_FALSE(pad().motore().TastieraAttiva());
    // Neither the digit nor F12 may act while the physical keys are off; F12 would otherwise ask
    // for confirmation.
    QTest::keyClick(f.get(), Qt::Key_5);
    QTest::keyClick(f.get(), Qt::Key_F12);
    EXPECT_EQ(entrata(), QStringLiteral("0,000"));
    EXPECT_EQ(boxes.texts(), QStringList());
    // Four deletions cut "0,000" down to "0", and the 4 goes behind it. The leading zero does no
    // harm: the save further down writes 4.
    premi({"Del", "Del", "Del", "Del", "4"});
    EXPECT_EQ(entrata(), QStringLiteral("04"));
    // "Salva" still asks; No leaves everything
    boxes.answer(ui::No);
    premi({"Salva"});
    EXPECT_EQ(boxes.texts(), QStringList{"Confermi il salvataggio?"});
    EXPECT_EQ(valore(QStringLiteral("select count(*) from LogOperazioni")), QStringLiteral("0"));
    boxes.answer(ui::Yes);
    premi({"Salva"});
    EXPECT_EQ(righeCai(), lineeDi(unicaTesta(), "4"));
}

TEST_F(FondoSalaTest, PhysicalKeysWhileTheKeypadIsActive) {
    apri();
    // The 2 replaces the opening "0,00" and the 5 is added, so the entry is "25" and not "0,0025".
    QTest::keyClick(f.get(), Qt::Key_2);
    QTest::keyClick(f.get(), Qt::Key_5);
    EXPECT_EQ(entrata(), QStringLiteral("25"));
    // Enter is not mapped
    QTest::keyClick(f.get(), Qt::Key_Return);
    EXPECT_EQ(entrata(), QStringLiteral("25"));
    EXPECT_EQ(boxes.texts(), QStringList());
    boxes.answer(ui::Yes);
    // F12 takes the same path as "Salva", confirmation included.
    QTest::keyClick(f.get(), Qt::Key_F12);
    EXPECT_EQ(boxes.texts(), QStringList{"Confermi il salvataggio?"});
    EXPECT_EQ(righeCai(), lineeDi(unicaTesta(), "25"));
}

TEST_F(FondoSalaTest, WithoutAVenueTheRowsCarryHallOne) {
    // With no venue on record the window warns but still opens, and the save falls back to the
    // code "1" in the header and in both lines.
    run(QStringLiteral("delete from AnagraficaLocali"));
    apri();
    ASSERT_EQ(boxes.texts(),
              QStringList{"Attenzione!! Bisogna aver impostato un locale prima di procedere.!"});
    EXPECT_EQ(boxes.box(0).icon, ui::Critical);
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("TivManutenzione"));
    salva({"9"});
    EXPECT_EQ(valore(QStringLiteral("select CodLocale from NoteTeste")), QStringLiteral("1"));
    EXPECT_EQ(righeCai(), lineeDi(unicaTesta(), "9", QStringLiteral("1")));
}

TEST_F(FondoSalaTest, WithoutTheAccountRowTheSaveIsRefused) {
    run(QStringLiteral("delete from TabAssociazioneConti"));
    apri();
    ASSERT_EQ(boxes.texts(), QStringList{MancanoAssociazioni});
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Attenzione!!"));
    EXPECT_EQ(boxes.box(0).icon, ui::Critical);
    // The warning does not stop the window from opening; the refusal comes when a save is tried.
    EXPECT_TRUE(f->isVisible());
    boxes.clear();
    salva({"9"});
    // The accounts are checked again at the save, after the confirmation, and the typed 9 is kept.
    EXPECT_EQ(boxes.texts(), (QStringList{"Confermi il salvataggio?", MancanoAssociazioni}));
    EXPECT_EQ(entrata(), QStringLiteral("9"));
    for (const char* tabella : {"NoteTeste", "NoteRighe", "LogOperazioni"})
        EXPECT_EQ(valore(QStringLiteral("select count(*) from %1").arg(QLatin1String(tabella))),
                  QStringLiteral("0"));
}

TEST_F(FondoSalaTest, TwoWorkstationsSavingOneDateAtOnceAddUp) {
    constexpr int Ciascuna = 10;
    // Held by pointer because a QProcess can be neither copied nor moved when the vector grows.
    std::vector<std::unique_ptr<QProcess>> postazioni;
    for (const char* importo : {"50", "100"}) {
        auto& proc = postazioni.emplace_back(std::make_unique<QProcess>());
        // Returns without waiting for the process to end, so both workstations are under way
        // before the loop below waits for the first.
        proc->start(QStringLiteral(TIV_FONDO_POSTA),
                    {inst().path(), QStringLiteral("base"), Giorno.toString(Qt::ISODate),
                     QLatin1String(importo), QString::number(Ciascuna)});
    }
    for (auto& proc : postazioni) {
        ASSERT_TRUE(proc->waitForFinished(120000)) << "a workstation is still saving";
        // The exit code counts the failed saves, so 0 means that all ten went through.
        EXPECT_EQ(proc->exitCode(), 0) << proc->readAllStandardError().toStdString();
    }
    const QString testa = unicaTesta();
    // Ten changes of 50 and ten of 100 make 1500. A save that overwrote the other's total would
    // leave less, and a second header would add lines.
    EXPECT_EQ(righeCai(), lineeDi(testa, QString::number(150 * Ciascuna)));
    // Ten rows for each amount show that no save was logged twice or lost. 50 comes before 100
    // because the column sorts as a number.
    EXPECT_EQ(righe(QStringLiteral(
                  "select importo1, count(*) from LogOperazioni group by importo1 order by importo1")),
              (QStringList{QStringLiteral("50|%1").arg(Ciascuna), QStringLiteral("100|%1").arg(Ciascuna)}));
}

#ifndef TIV_RITIRO_SU_MARIADB
// A trigger of the SQLite company stands for a write that the database refuses.
TEST_F(FondoSalaTest, AFailingWriteRollsTheWholeSaveBackAndKeepsTheEntry) {
    apri();
    salva({"1", "0"});
    const QStringList prima = righeCai();
    // the second line of the next save cannot be written
    app::test::sql(inst(), QStringLiteral("database/base.mdb"),
                   QStringLiteral("create trigger rifiuta before insert on NoteRighe when new.Riga = 2 begin "
                                  "select raise(abort, 'riga rifiutata'); end"));
    boxes.clear();
    pad().motore().setTastieraAttiva(true);
    salva({"5"});
    // The first box is the confirmation, the second carries the database's own message.
    ASSERT_EQ(boxes.texts().size(), 2) << boxes.texts().join(u'|').toStdString();
    EXPECT_TRUE(boxes.texts().at(1).contains(QStringLiteral("riga rifiutata")))
        << boxes.texts().at(1).toStdString();
    // The 5 was typed behind the "0" left by the first save, and the failure does not reset it.
    EXPECT_EQ(entrata(), QStringLiteral("05"));
    EXPECT_EQ(righeCai(), prima);
    // The one row belongs to the first save; the failed one leaves no log.
    EXPECT_EQ(log().size(), 1);
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste")), QStringLiteral("1"));
}
#endif

} // namespace
} // namespace tiv::manutenzione::test
