// The advances library started from the shell's launcher by the menu code "Acconti" of the test company's
// installation (SQLite, or the test MariaDB), through the built plugin: the form maximised on the competence
// date, an advance typed and saved, the contract's Modale, Cerca and Stampa through the search component (a
// recording stand-in, then the real search window), grabs, and random keys that never end the program.

#include "platform/com/dispatch.h"
#include "platform/com/objects.h"
#include "toolkit/apparecchi/tests/operatorericerca.h"
#include "toolkit/launcher/lancio.h"
#include "toolkit/machineform/formperapparecchio.h"
#include "toolkit/machineform/tests/formlanciata.h"
#include "toolkit/machineform/tests/giornofixture.h"

#include "platform/ui/caption.h"
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>

#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace tiv::acconti::test {
namespace {

using namespace apparecchigiorno::test;

// This day differs from the 20 May 2024 expected in iddata below, so a mix-up between the
// competence date and the date of entry shows in the header row.
const QDate Competenza(2024, 5, 17);

using Form = FormLanciata;

// Finds a machine's button among the first 16 by the code that opens its caption. The carriage
// return is part of the match, so "C1" does not also find "C10". The result is null when no
// caption matches, so a caller asserts it before clicking.
QPushButton* perNome(const Form& f, const QString& codice) {
    for (int k = 0; k < 16; ++k)
        if (ui::caption(f.cmdApparecchio(k)).startsWith(codice + u'\r'))
            return f.cmdApparecchio(k);
    return nullptr;
}

class AvvioTest : public LancioTest {
protected:
    void SetUp() override {
        LancioTest::SetUp();
        // A fatal failure or a skip inside the base SetUp only leaves that function, so it has to
        // be tested here or the setup would go on with a half-built company.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The static registers the library once per process and keeps the result, so the assertion
        // below also holds the later tests to that first outcome.
        static const int registrata =
            com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/TivAcconti.so"), false);
        ASSERT_EQ(registrata, com::registration::Done);
        macchine(3);
        app().setData(Competenza.toString(QStringLiteral("dd/MM/yyyy")));
        // Written before any launch, so that the form starts without the consecutive mode and a
        // save does not go on to the next machine.
        app().SalvaSettaggio(QStringLiteral("Acconti"), QStringLiteral("Automatico"), QStringLiteral("0"));
    }
    Form lancia() { return LancioTest::lancia(QStringLiteral("Acconti"), QStringLiteral("FrmAccont")); }
    void rispondi(const QString& risposta) {
        QFile f(inst().path() + QStringLiteral("risposta-ricerca.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(risposta.toUtf8());
    }
};

TEST_F(AvvioTest, TheLauncherOpensTheFormMaximisedOnTheCompetenceDateAndAnAdvanceIsPosted) {
    Form f = lancia();
    ASSERT_TRUE(bool(f)) << boxes.texts().join(u'|').toStdString();
    EXPECT_TRUE(f->isMaximized());
    EXPECT_FALSE(f->isModal());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("..:: Gestione Acconti ::.."));
    EXPECT_EQ(f.data(), Competenza);
    EXPECT_EQ(f.testo("LabTotali"), QStringLiteral("Riepilogo Acconti Odierni  -> Nessun Acconto caricato"));
    EXPECT_EQ(f.testo("LabStato"), QStringLiteral("Totale apparecchi  := 3\rNumero Pagine       := 1"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();

    // C2 is the second of the three machines and is linked to record 102, which the NoteIncassi
    // row below must carry.
    QPushButton* c2 = perNome(f, QStringLiteral("C2"));
    ASSERT_TRUE(c2);
    c2->click();
    ASSERT_NO_FATAL_FAILURE(premi(f, {"1", "2", ",", "5"}));
    // The answer is queued first because the confirmation opens while the Salva key is being
    // handled.
    boxes.answer(ui::Yes);
    ASSERT_NO_FATAL_FAILURE(premi(f, {"Salva"}));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Confermi il salvataggio?")});
    // The competence date goes into DataRegistrazione while iddata takes the 20th. The header
    // stays open (Chiuso 0) and carries the typed 12,5 in Acconto, not in Import.
    EXPECT_EQ(
        righe(QStringLiteral("select CodCausale, DataRegistrazione, Chiuso, Import, iddata, Acconto from "
                             "NoteTeste")),
        QStringList{QStringLiteral("Acc|2024-05-17 00:00:00|0|0|2024-05-20 00:00:00|12,5")});
    EXPECT_EQ(righe(QStringLiteral("select LinkScheda, Acconti from NoteIncassi")),
              QStringList{QStringLiteral("102|12,5")});
    EXPECT_EQ(righe(QStringLiteral("select operazione, importo1 from LogOperazioni")),
              QStringList{QStringLiteral("Inserimento Acconto|12,5")});
    EXPECT_EQ(righe(QStringLiteral("select Riga, Dare, Avere, CodConto from NoteRighe order by Riga")),
              (QStringList{QStringLiteral("1|12,5|0|01.01.01"), QStringLiteral("2|0|12,5|01.01.11")}));
    // Straight after a save the caption has one space after the euro sign, and after ricarica it
    // has two. The two expected strings are therefore not interchangeable.
    EXPECT_EQ(ui::caption(c2), QStringLiteral("C2\rGioco 2\r\r€ 12,5"));
    EXPECT_EQ(c2->palette().color(QPalette::Button), apparecchigiorno::coloreRegistrato());
    f.ricarica();
    EXPECT_EQ(ui::caption(c2), QStringLiteral("C2\rGioco 2\r\r€  12,5"));

    grabs(f, QStringLiteral("frmaccont"), QSize(932, 711), QRectF(2218.75, 2991.25, 2158.75, 1596.25));
}

TEST_F(AvvioTest, ModaleOneShowsTheFormModal) {
    // Each pass makes a fresh contract object, so the first Modale value cannot leak into the
    // second. For the empty string the first character is the terminating null, so the comparison
    // below expects a form that is not modal.
    for (const char* modale : {"1", ""}) {
        SCOPED_TRACE(modale);
        std::unique_ptr<QObject> c(com::createObject(QStringLiteral("TivAcconti.Configura")));
        ASSERT_TRUE(c);
        // The variant must hold a plain QObject pointer, hence the explicit template argument
        // instead of the object's own type.
        com::call(c.get(), QStringLiteral("Applicazione"), {QVariant::fromValue<QObject*>(object.get())});
        com::setProperty(c.get(), QStringLiteral("Modale"), QString::fromLatin1(modale));
        com::call(c.get(), QStringLiteral("BackColor"), {255});
        com::call(c.get(), QStringLiteral("ForeColor"), {0});
        EXPECT_EQ(modaleAllAvvio(c.get(), QStringLiteral("FrmAccont")), *modale == '1');
    }
}

TEST_F(AvvioTest, CercaAndStampaHandTheSearchItsMembersInOrder) {
    ASSERT_EQ(com::registerLibrary(QStringLiteral(TIV_RICERCA_PROVA), false), com::registration::Done);
    const QDate chiusa(2024, 5, 19);
    // Machine 1 stands at 7 under a closed header of the 19th. The form opens on the 17th, so the
    // closed-day question can only come once the search has moved the date.
    testa(chiusa, {{1, QStringLiteral("7")}}, 4);
    Form f = lancia();
    ASSERT_TRUE(bool(f));
    const QString percorso = inst().path();
    ASSERT_NO_FATAL_FAILURE(rispondi(QStringLiteral("19/05/2024")));
    // Queued for the closed-day question that the date change raises inside the click.
    boxes.answer(ui::No);
    f.pulsante("CmdTrova")->click();
    // Entries 4 and 5 are compared with themselves here, which keeps the count and order of all 13
    // notes under test; their text is checked by prefix just below.
    EXPECT_EQ(registro().split(u'\n'),
              (QStringList{QStringLiteral("User=Cassiere"), QStringLiteral("Modulo=Acconti"),
                           QStringLiteral("Caption=Elenco Acconti"),
                           QStringLiteral("Recordset=select * from noteteste where codcausale='ACC' order by "
                                          "dataregistrazione desc [1 righe, filtro '']"),
                           registro().split(u'\n').value(4), registro().split(u'\n').value(5),
                           QStringLiteral("CampoRicerca=dataregistrazione"),
                           QStringLiteral("PercorsoPers=") + percorso + QStringLiteral("pers\\"),
                           QStringLiteral("Percorso=") + percorso, QStringLiteral("StatusBar=1"),
                           QStringLiteral("Toolbar=1"), QStringLiteral("FilterBar=1"),
                           QStringLiteral("WindowsState=1")}));
    EXPECT_TRUE(registro().split(u'\n').value(4).startsWith(
        QStringLiteral("RecordsetOperatori=select * from operatori")));
    EXPECT_TRUE(
        registro().split(u'\n').value(5).startsWith(QStringLiteral("RecordsetViste=select * from viste")));
    // The answer moved the picker and ran the reaction once: one closed-day question.
    EXPECT_EQ(f.data(), chiusa);
    EXPECT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(ui::caption(f.cmdApparecchio(0)), QStringLiteral("C1\rGioco 1\r\r€  7"));
    EXPECT_EQ(f.testo("LabTotali"), QStringLiteral("Totale Acconti del 19/05/2024 -> €  7"));

    f.pulsante("CmdStampa")->click();
    const QStringList stampa = registro().split(u'\n');
    EXPECT_EQ(stampa.value(1), QStringLiteral("Modulo=AccontoGiorno"));
    // The print takes its caption from the same text that LabTotali shows for the day.
    EXPECT_EQ(stampa.value(2), QStringLiteral("Caption=Totale Acconti del 19/05/2024 -> €  7"));
    // The day's rows, in the statement as the company's engine runs it.
    EXPECT_TRUE(stampa.value(3).startsWith(QStringLiteral(
        "Recordset=SELECT NoteIncassi.DataIncasso, NoteIncassi.Descrizione, NoteIncassi.acconti, "
        "NoteIncassi.IdOperatore, NoteTeste.CodCausale FROM NoteIncassi INNER JOIN NoteTeste ON "
        "NoteIncassi.IdTesta = NoteTeste.id where (((NoteIncassi.DataIncasso) =")))
        << stampa.value(3).toStdString();
    // Together with the prefix above, this leaves only the compared date unchecked, as its
    // spelling depends on the engine. The row count of 1 shows that the filter found the advance
    // of the 19th.
    EXPECT_TRUE(stampa.value(3).endsWith(QStringLiteral(" And ((NoteTeste.CodCausale) = 'ACC')) ORDER BY "
                                                        "NoteIncassi.DataIncasso DESC [1 righe, filtro '']")))
        << stampa.value(3).toStdString();
    EXPECT_EQ(stampa.value(6), QStringLiteral("CampoRicerca=dataincasso"));
    EXPECT_EQ(stampa.size(), 13);
    EXPECT_EQ(f.data(), chiusa); // Stampa moves nothing
    // Still one box in total: printing did not ask the closed-day question a second time.
    EXPECT_EQ(boxes.boxes().size(), 1);
}

TEST_F(AvvioTest, CercaInTheRealSearchWindowMovesToTheChosenDay) {
    ASSERT_EQ(com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/TivUpRicerca.so"), false),
              com::registration::Done);
    // Machine 3 gets 4 on the 15th, two days before the date the form opens on, so both the date
    // and the caption must change when the row is chosen.
    testa(QDate(2024, 5, 15), {{3, QStringLiteral("4")}});
    Form f = lancia();
    ASSERT_TRUE(bool(f));
    QStringList visti;
    // Arranged before the click, since the search runs inside it. It takes row 0 and notes in
    // visti what it met; an empty list afterwards means that the window was never reached.
    toolkit::apparecchi::test::scegliNellaRicerca(0, visti);
    f.pulsante("CmdTrova")->click();
    ASSERT_FALSE(visti.isEmpty());
    EXPECT_EQ(visti.value(0), QStringLiteral("Elenco Acconti"));
    EXPECT_EQ(f.data(), QDate(2024, 5, 15));
    EXPECT_EQ(ui::caption(f.cmdApparecchio(2)), QStringLiteral("C3\rGioco 3\r\r€  4"));
}

TEST_F(AvvioTest, RandomKeysOnTheKeypadAndTheKeyboardNeverEndTheProgram) {
    Form f = lancia();
    ASSERT_TRUE(bool(f));
    tastiACaso(f, 45);
    EXPECT_TRUE(f->isVisible());
    // Whatever was posted balances: both lines carry the header's total.
    EXPECT_EQ(
        valore(QStringLiteral("select count(*) from NoteRighe where Dare <> (select Acconto from NoteTeste "
                              "where id = NoteRighe.IdTesta) and Riga = 1")),
        QStringLiteral("0"));
}

} // namespace
} // namespace tiv::acconti::test
