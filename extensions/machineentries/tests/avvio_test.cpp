// The refills and hopper-level libraries started from the shell's launcher by their menu codes on the test
// company's installation (SQLite, or the test MariaDB), through the built plugins: the form maximised on the
// competence date, an entry typed and saved, the contract's members and Modale, Cerca and Stampa through the
// search component (a recording stand-in, then the real search window), grabs, and bad input on the
// keypad and the keyboard that never ends the program.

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
#include <QMetaMethod>
#include <QProcess>

#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tiv::apparecchigiorno::test {
namespace {

// Three days before the fixture's clock of 2024-05-20, so a posting shows which date each column
// takes.
const QDate Competenza(2024, 5, 17);

// What the two libraries show and write.
struct Libreria {
    const char* codice;      // the menu code and the settings section
    const char* libreria;    // TivRefill
    const char* form;        // FrmRefill
    const char* causale;     // as the posting writes it
    const char* colonna;     // NoteIncassi
    const char* totale;      // NoteTeste
    const char* nessuno;     // the day total's text without rows
    const char* inserimento; // the log's operazione
    const char* moduloStampa;
    bool colori;       // the contract stores BackColor and ForeColor
    QSize disegno;     // the design size in pixels
    QRectF pulsante5;  // button 5 at the design size, in twips
    QStringList linee; // Riga|Dare|Avere|CodConto after a first save of 12,5
};

// A first save of 12,5 puts that amount on a credit and a debit line for refills; hopper levels
// write no NoteRighe lines, hence the empty list.
const Libreria Librerie[] = {
    {"Refill", "TivRefill", "FrmRefill", "REF", "RefillGestore", "RefillNoleggiatore",
     "Riepilogo Refill Odierni  -> Nessun refill caricato", "Inserimento Refill", "RefillGiorno", false,
     QSize(1018, 719), QRectF(2511.25, 3006.25, 2451.25, 1611.25),
     QStringList{QStringLiteral("1|0|12,5|01.01.01"), QStringLiteral("2|12,5|0|01.01.12")}},
    {"Hopper", "TivHopper", "FrmHopper", "HOP", "LivelloH1", "Hopper",
     "Riepilogo Hopper Odierni  -> Livelli non inseriti", "Inserimento Hopper", "HopperGiorno", true,
     QSize(932, 711), QRectF(2218.75, 2991.25, 2158.75, 1596.25), QStringList{}},
};

// Gives GoogleTest a short text for the parameter in its messages. It is found by
// argument-dependent lookup, so it has to stay in the namespace of Libreria.
void PrintTo(const Libreria& l, std::ostream* os) {
    *os << l.libreria;
}

using Form = FormLanciata;

// Runs each test once per row of Librerie, on the built plugins. Codes, columns and expected texts
// come from lib(), which keeps the tests free of branches on the library.
class AvvioTest : public LancioTest, public ::testing::WithParamInterface<Libreria> {
protected:
    void SetUp() override {
        LancioTest::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function, so it has
        // to be checked here before going on.
        if (HasFatalFailure() || IsSkipped())
            return;
        for (const char* nome : {"TivRefill", "TivHopper"})
            ASSERT_EQ(com::registerLibrary(
                          QStringLiteral(TIV_BUILD_DIR "/bin/%1.so").arg(QLatin1String(nome)), false),
                      com::registration::Done);
        macchine(3);
        app().setData(Competenza.toString(QStringLiteral("dd/MM/yyyy")));
        app().SalvaSettaggio(QStringLiteral("Hopper"), QStringLiteral("Automatico"), QStringLiteral("0"));
    }
    static const Libreria& lib() { return GetParam(); }
    static QString t(const char* s) { return QString::fromUtf8(s); }
    Form lancia() { return LancioTest::lancia(t(lib().codice), t(lib().form)); }
};

// Posts 12,5 on the second machine and follows it through header, machine row, log and lines. The
// posting's day is the competence date, 17 May, while iddata takes the clock, 20 May 09:30:15.
TEST_P(AvvioTest, TheLauncherOpensTheFormOnTheCompetenceDateAndAnEntryIsPosted) {
    Form f = lancia();
    ASSERT_TRUE(bool(f)) << boxes.texts().join(u'|').toStdString();
    EXPECT_TRUE(f->isMaximized());
    EXPECT_FALSE(f->isModal());
    EXPECT_EQ(f.data(), Competenza);
    EXPECT_EQ(f.testo("LabTotali"), t(lib().nessuno));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();

    QPushButton* c2 = f.cmdApparecchio(1);
    c2->click();
    ASSERT_NO_FATAL_FAILURE(premi(f, {"1", "2", ",", "5"}));
    boxes.answer(ui::Yes);
    ASSERT_NO_FATAL_FAILURE(premi(f, {"Salva"}));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Confermi il salvataggio?")});
    EXPECT_EQ(
        righe(QStringLiteral("select CodCausale, DataRegistrazione, Chiuso, Import, iddata, %1 from "
                             "NoteTeste")
                  .arg(t(lib().totale))),
        QStringList{t(lib().causale) + QStringLiteral("|2024-05-17 00:00:00|0|0|2024-05-20 09:30:15|12,5")});
    EXPECT_EQ(righe(QStringLiteral("select LinkScheda, %1 from NoteIncassi").arg(t(lib().colonna))),
              QStringList{QStringLiteral("102|12,5")});
    EXPECT_EQ(righe(QStringLiteral("select operazione, importo1 from LogOperazioni")),
              QStringList{t(lib().inserimento) + QStringLiteral("|12,5")});
    EXPECT_EQ(righe(QStringLiteral("select Riga, Dare, Avere, CodConto from NoteRighe order by Riga")),
              lib().linee);
    EXPECT_EQ(ui::caption(c2), QStringLiteral("C2\rGioco 2\r\r€ 12,5"));
    EXPECT_EQ(f.testo("LabTotali"),
              QStringLiteral("Totale %1 del 17/05/2024 -> €  12,5").arg(t(lib().codice)));

    grabs(f, t(lib().form).toLower(), lib().disegno, lib().pulsante5);
}

TEST_P(AvvioTest, TheContractHasItsMembersAndModaleOneShowsTheFormModal) {
    std::unique_ptr<QObject> prova(com::createObject(t(lib().libreria) + QStringLiteral(".Configura")));
    ASSERT_TRUE(prova);
    // The contract's members are read from its meta-object, where BackColor must be present just
    // for the library that stores colours.
    bool colori = false;
    for (int i = 0; i < prova->metaObject()->methodCount(); ++i)
        colori = colori || prova->metaObject()->method(i).name() == "BackColor";
    EXPECT_EQ(colori, lib().colori);

    // "1" must open the form modal, and an empty Modale must not.
    for (const char* modale : {"1", ""}) {
        SCOPED_TRACE(modale);
        std::unique_ptr<QObject> c(com::createObject(t(lib().libreria) + QStringLiteral(".Configura")));
        // The explicit QObject* makes the variant hold a plain base pointer, whatever the static
        // type of the object.
        com::call(c.get(), QStringLiteral("Applicazione"), {QVariant::fromValue<QObject*>(object.get())});
        com::setProperty(c.get(), QStringLiteral("Modale"), QString::fromLatin1(modale));
        EXPECT_EQ(modaleAllAvvio(c.get(), t(lib().form)), *modale == '1');
    }
}

// A recording search component notes each request and takes its answer from a file. Cerca passes
// the list of recorded days and moves the form to the answered day; Stampa passes that day's
// machine rows, with the day total as caption.
TEST_P(AvvioTest, CercaAndStampaHandTheSearchTheirListsAndCercaMovesToTheAnswer) {
    ASSERT_EQ(com::registerLibrary(QStringLiteral(TIV_RICERCA_PROVA), false), com::registration::Done);
    // The only recorded day, 19 May, differs from the competence date, so the form can show its 7
    // only by having moved.
    testa(t(lib().causale), t(lib().colonna), QDate(2024, 5, 19), {{1, QStringLiteral("7")}});
    Form f = lancia();
    ASSERT_TRUE(bool(f));
    {
        // The block closes the file, which flushes the answer to disk before the click that needs
        // it.
        QFile r(inst().path() + QStringLiteral("risposta-ricerca.txt"));
        ASSERT_TRUE(r.open(QIODevice::WriteOnly));
        r.write("19/05/2024");
    }
    f.pulsante("CmdTrova")->click();
    QStringList cerca = registro().split(u'\n');
    EXPECT_EQ(cerca.value(1), QStringLiteral("Modulo=") + t(lib().codice));
    EXPECT_EQ(cerca.value(2), QStringLiteral("Caption=Elenco ") + t(lib().codice));
    EXPECT_TRUE(cerca.value(3).contains(QStringLiteral("[1 righe, filtro '']")))
        << cerca.value(3).toStdString();
    EXPECT_EQ(cerca.value(6), QStringLiteral("CampoRicerca=dataregistrazione"));
    EXPECT_EQ(f.data(), QDate(2024, 5, 19));
    EXPECT_EQ(ui::caption(f.cmdApparecchio(0)), QStringLiteral("C1\rGioco 1\r\r€  7"));

    f.pulsante("CmdStampa")->click();
    // The record is read again, as the second request now stands at the same positions as the
    // first.
    const QStringList stampa = registro().split(u'\n');
    EXPECT_EQ(stampa.value(1), QStringLiteral("Modulo=") + t(lib().moduloStampa));
    EXPECT_EQ(stampa.value(2),
              QStringLiteral("Caption=Totale %1 del 19/05/2024 -> €  7").arg(t(lib().codice)));
    EXPECT_TRUE(stampa.value(3).contains(QStringLiteral("NoteIncassi.") + t(lib().colonna)))
        << stampa.value(3).toStdString();
    EXPECT_TRUE(stampa.value(3).endsWith(QStringLiteral("[1 righe, filtro '']")))
        << stampa.value(3).toStdString();
    EXPECT_EQ(stampa.value(6), QStringLiteral("CampoRicerca=dataincasso"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

// The same move through the real search window. 15 May is neither the clock's day nor the
// competence date, and the amount is on the third machine, so date and button together prove that
// the chosen row was taken.
TEST_P(AvvioTest, CercaInTheRealSearchWindowMovesToTheChosenDay) {
    ASSERT_EQ(com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/TivUpRicerca.so"), false),
              com::registration::Done);
    testa(t(lib().causale), t(lib().colonna), QDate(2024, 5, 15), {{3, QStringLiteral("4")}});
    Form f = lancia();
    ASSERT_TRUE(bool(f));
    QStringList visti;
    // Arranged before the click, as the search window opens inside it; visti then holds what was
    // seen, the window title first.
    toolkit::apparecchi::test::scegliNellaRicerca(0, visti);
    f.pulsante("CmdTrova")->click();
    ASSERT_FALSE(visti.isEmpty());
    EXPECT_EQ(visti.value(0), QStringLiteral("Elenco ") + t(lib().codice));
    EXPECT_EQ(f.data(), QDate(2024, 5, 15));
    EXPECT_EQ(ui::caption(f.cmdApparecchio(2)), QStringLiteral("C3\rGioco 3\r\r€  4"));
}

// Twenty nines from the keyboard, then random keys. The overflow is refused with one box, writes
// no row and leaves the digits on the display.
TEST_P(AvvioTest, BadAndHugeInputNeverEndsTheProgramNorPostsBeyondTheMoneyType) {
    Form f = lancia();
    ASSERT_TRUE(bool(f));
    f.chkConferma()->setChecked(false);
    // Twenty nines: beyond the money type, refused as the keypad's overflow.
    f.cmdApparecchio(0)->click();
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(f.w, Qt::Key_9);
    ASSERT_NO_FATAL_FAILURE(premi(f, {"Salva"}));
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteIncassi")), QStringLiteral("0"));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("OverFlow")});
    EXPECT_EQ(f.testo("LabValore"), QStringLiteral("99999999999999999999"));
    boxes.clear();

    // Random keys have no fixed result, so the check after them is a rule for any outcome: a
    // header's total equals the sum of its rows. A header without rows has a null sum, and <> on
    // null is not true, so it would not be counted.
    tastiACaso(f, 46);
    EXPECT_TRUE(f->isVisible());
    // Whatever was posted adds up: the header's total is the sum of its rows.
    EXPECT_EQ(
        valore(QStringLiteral("select count(*) from NoteTeste where %1 <> (select sum(%2) from NoteIncassi "
                              "where IdTesta = NoteTeste.id)")
                   .arg(t(lib().totale), t(lib().colonna))),
        QStringLiteral("0"));
}

using Postazioni = GiornoTest;

// Two processes post into the same day at the same time, machines 1 to 10 and 11 to 20, a refill
// and a hopper level for each machine. Both need the day's two headers, so a race would show as an
// extra header or a total short of 210.
TEST_F(Postazioni, TwoWorkstationsPostingAtOnceShareOneOpenHeaderPerCodeAndLoseNothing) {
    constexpr int Ciascuna = 10;
    macchine(2 * Ciascuna);
    std::vector<std::unique_ptr<QProcess>> postazioni;
    // Both are started before either is waited for, so that they overlap. The processes are kept
    // in the vector, as destroying a running QProcess kills it.
    for (const qint64 prima : {scheda(1), scheda(Ciascuna + 1)}) {
        auto& proc = postazioni.emplace_back(std::make_unique<QProcess>());
        proc->start(QStringLiteral(TIV_VOCI_POSTA),
                    {inst().path(), QStringLiteral("base"), Locale, QString::number(prima),
                     QString::number(Ciascuna), QStringLiteral("2024-05-20")});
    }
    for (auto& proc : postazioni) {
        // The exit code counts the postings that failed, so 0 means that all 20 of that
        // workstation went through.
        ASSERT_TRUE(proc->waitForFinished(150000)) << "a workstation is still posting";
        EXPECT_EQ(proc->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(proc->exitCode(), 0) << proc->readAllStandardError().toStdString();
    }
    // Machines 1 to 20, each posted its number: 210 on each code.
    EXPECT_EQ(
        righe(QStringLiteral("select CodCausale, Chiuso, RefillNoleggiatore, Hopper from NoteTeste order by "
                             "CodCausale")),
        (QStringList{QStringLiteral("HOP|0||210"), QStringLiteral("REF|0|210|")}));
    EXPECT_EQ(
        righe(QStringLiteral("select t.CodCausale, count(*), sum(RefillGestore), sum(LivelloH1) from "
                             "NoteIncassi i inner join NoteTeste t on i.IdTesta = t.id group by t.CodCausale "
                             "order by t.CodCausale")),
        (QStringList{QStringLiteral("HOP|20||210"), QStringLiteral("REF|20|210|")}));
    // Hopper levels write no lines, so these two rows are the refill's: later saves must have
    // updated them rather than added more.
    EXPECT_EQ(righe(QStringLiteral("select Riga, Dare, Avere from NoteRighe order by Riga")),
              (QStringList{QStringLiteral("1|0|210"), QStringLiteral("2|210|0")}));
    // 2 workstations x 10 machines x 2 postings = 40.
    EXPECT_EQ(valore(QStringLiteral("select count(*) from LogOperazioni")), QString::number(4 * Ciascuna));
}

INSTANTIATE_TEST_SUITE_P(Librerie, AvvioTest, ::testing::ValuesIn(Librerie),
                         [](const ::testing::TestParamInfo<Libreria>& i) {
                             // Names the runs Refill and Hopper instead of 0 and 1. GoogleTest
                             // accepts only letters, digits and underscores here, so codice has to
                             // keep to them.
                             return std::string(i.param.codice);
                         });

} // namespace
} // namespace tiv::apparecchigiorno::test
