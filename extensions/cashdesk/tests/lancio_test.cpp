// The coin count and the card deposits from the shell's launcher ("Conteggio", "POS") of a temporary
// installation, with the real search window; two workstations posting card payments at the same moment into
// one company. On SQLite, or on the test MariaDB when TIV_GIORNO_SU_MARIADB is defined.

#include "extensions/cashdesk/pos/frmpos1.h"
#include "platform/com/objects.h"
#include "toolkit/apparecchi/tests/operatorericerca.h"
#include "toolkit/keypad/tastierino.h"
#include "toolkit/launcher/lancio.h"
#include "toolkit/machineform/tests/giornofixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>

#include <vector>

namespace tiv::cassa::test {
namespace {

using namespace apparecchigiorno::test;

// Registers the built plugin libraries on top of the day fixture's company, so that a launcher
// command can create their real windows. The helpers drive a window only through object names and
// Qt types, and the tests then compare its labels, the message boxes and the table rows.
class Lancio : public GiornoTest {
protected:
    void SetUp() override {
        GiornoTest::SetUp();
        // A fatal failure or a skip inside the base SetUp returns only from that function, so it
        // is tested here before a library is registered.
        if (HasFatalFailure() || IsSkipped())
            return;
        for (const char* libreria : {"TivPos", "TivDettaglio", "TivUpRicerca"})
            ASSERT_EQ(com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/") + QLatin1String(libreria) +
                                               QStringLiteral(".so"),
                                           false),
                      com::registration::Done)
                << libreria;
    }
    // The window the launcher showed (a class of the plugin's own: it is reached by its controls' names).
    QWidget* lancia(const char* comando, const char* nome) {
        toolkit::lancio::eseguiComando({object.get(), inst().path(), QStringLiteral("base")},
                                       QString::fromLatin1(comando), 1, 1, QString());
        // The launcher's own result is not used: the window is looked for among the top-level
        // widgets. Hidden ones are passed over, so a window created but not shown counts as
        // missing and the caller gets null.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(nome) && w->isVisible())
                return w;
        return nullptr;
    }
    template <class T = QPushButton> static T* c(QWidget* f, const QString& nome) {
        T* w = f->findChild<T*>(nome);
        // EXPECT and not ASSERT, which needs a function returning void: a wrong name is reported
        // here and null still goes back to the caller.
        EXPECT_TRUE(w) << nome.toStdString();
        return w;
    }
    static QPushButton* scelta(QWidget* f, int k) {
        return c(f, QStringLiteral("CmdApparecchio(%1)").arg(k));
    }
    static QString testo(QWidget* f, const char* nome) {
        return c<QLabel>(f, QString::fromLatin1(nome))->text();
    }
    // The keypad's keys by their captions.
    static void tasti(QWidget* f, const QStringList& didascalie) {
        for (const QString& d : didascalie) {
            // A caption without an entry of its own becomes "Cmd" plus itself, so "5" presses
            // Cmd5.
            const QString nome = d == u","       ? QStringLiteral("cmdVirgola")
                                 : d == u"+"     ? QStringLiteral("CmdPiu")
                                 : d == u"Salva" ? QStringLiteral("CmdSalva")
                                                 : QStringLiteral("Cmd") + d;
            QPushButton* b = f->findChild<QPushButton*>(nome);
            // click() does nothing on a disabled button, so the state is checked first. The
            // assertion leaves only this helper, which is why the tests wrap their calls in
            // ASSERT_NO_FATAL_FAILURE.
            ASSERT_TRUE(b && b->isEnabled()) << d.toStdString();
            b->click();
        }
    }
};

TEST_F(Lancio, ACardPaymentFromTheLauncherIsPostedColumnByColumn) {
    QWidget* f = lancia("POS", "FrmPos1");
    ASSERT_NE(f, nullptr) << boxes.texts().join(u'|').toStdString();
    scelta(f, 2)->click();
    // The sum is left pending, with no equals key between 100 + 25,5 and Salva: the 125,5 expected
    // below also shows that saving completes the operation.
    ASSERT_NO_FATAL_FAILURE(tasti(f, {"1", "0", "0", "+", "2", "5", ",", "5"}));
    // The confirmation comes up while Salva's click is still running, so its answer has to be
    // ready beforehand.
    boxes.answer(ui::Yes);
    ASSERT_NO_FATAL_FAILURE(tasti(f, {"Salva"}));
    const QString id = valore(QStringLiteral("select max(id) from NoteTeste"));
    // There is no where clause, so a second head row would lengthen the list and fail the
    // comparison.
    EXPECT_EQ(
        righe(QStringLiteral("select DataRegistrazione, Descrizione, Annotazioni, CodLocale, CodCausale, "
                             "CodiceAzienda, IdOperatore, Chiuso, Import, Pos, iddata from NoteTeste")),
        QStringList{QStringLiteral("2024-05-20 00:00:00|Giroconto POS|PostePay|L'1|POS|Ludora|Cassiere|0|0|"
                                   "125,5|2024-05-20 09:30:15")});
    // One payment gives two balancing lines under the same head: 125,5 in Avere on 01.01.01 and
    // 125,5 in Dare on 01.01.20.
    EXPECT_EQ(
        righe(QStringLiteral("select IdTesta, Riga, Data, Descrizione, Dare, Avere, CodConto, CodLocale, "
                             "iddata, IdOperatore from NoteRighe order by Riga")),
        (QStringList{id + "|1|2024-05-20 00:00:00|PostePay|0|125,5|01.01.01|L'1|2024-05-20 09:30:15|Cassiere",
                     id + "|2|2024-05-20 00:00:00|Versamento PostePay|125,5|0|01.01.20|L'1|2024-05-20 "
                          "09:30:15|Cassiere"}));
    EXPECT_EQ(testo(f, "LabTotali"), QStringLiteral("Totale Pos del 20/05/2024 -> €  125,5"));
    EXPECT_EQ(scelta(f, 2)->palette().color(QPalette::Button), tastierino::coloreVb(0xC000));

    // The real search window: Cerca loads the row chosen; Stampa opens on a field its rows lack and closes.
    QStringList visti;
    // Prepared before the click, because the search window opens and closes inside it; visti then
    // holds the title that was shown.
    toolkit::apparecchi::test::scegliNellaRicerca(0, visti);
    c(f, QStringLiteral("CmdTrova"))->click();
    EXPECT_EQ(visti.value(0), QStringLiteral("Elenco Pos"));
    EXPECT_EQ(testo(f, "LabId"), id);
    EXPECT_EQ(testo(f, "LabValore"), QStringLiteral("125,5"));
    boxes.answer(ui::Yes);
    scelta(f, 2)->click(); // the amount is not 0: the correction is saved
    // Still one head: the search had loaded its id, so the second save changed that record instead
    // of adding another.
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste")), QStringLiteral("1"));
    visti.clear();
    toolkit::apparecchi::test::scegliNellaRicerca(-1, visti);
    c(f, QStringLiteral("CmdStampa"))->click();
    EXPECT_EQ(visti.value(0), QStringLiteral("Totale Pos del 20/05/2024 -> €  125,5"));
    EXPECT_EQ(boxes.texts(), (QStringList{"Confermi il salvataggio?", "Confermi il salvataggio?"}));
    f->close();
}

TEST_F(Lancio, ACountFromTheLauncherWritesNothing) {
    // A row dated two days before the fixture's day, so that loading it later visibly changes the
    // form's date. The doubled apostrophe stores the code L'1.
    run(QStringLiteral(
        "insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, Hopper) values ('HOP', "
        "#05-18-2024#, 'L''1', 40)"));
    // Joins the row counts of four tables into one text, so a row added to or removed from just
    // one of them shows in a single comparison.
    const QString tutte =
        QStringLiteral("select (select count(*) from NoteTeste) || '|' || (select count(*) from "
                       "NoteRighe) || '|' || (select count(*) from NoteIncassi) || '|' || (select "
                       "count(*) from LogOperazioni)");
    const QString prima = valore(tutte);
    QWidget* f = lancia("Conteggio", "FrmConteggio");
    ASSERT_NE(f, nullptr) << boxes.texts().join(u'|').toStdString();
    c<QCheckBox>(f, QStringLiteral("ChkAutomatico"))->setChecked(false);
    for (const auto& [k, n] : {std::pair{7, "3"}, std::pair{11, "2"}}) {
        scelta(f, k)->click();
        boxes.answer(ui::Yes);
        ASSERT_NO_FATAL_FAILURE(tasti(f, {QString::fromLatin1(n), "Salva"}));
    }
    EXPECT_EQ(testo(f, "LabTotali"), QStringLiteral("Totale Contato -> €  106"));
    // Both saves were confirmed with Yes, yet no table gained a row.
    EXPECT_EQ(valore(tutte), prima);

    QStringList visti;
    toolkit::apparecchi::test::scegliNellaRicerca(0, visti);
    c(f, QStringLiteral("CmdTrova"))->click();
    EXPECT_EQ(visti.value(0), QStringLiteral("Elenco Hopper"));
    // Loading the row moves the date to 18 May but leaves the counted total at 106.
    EXPECT_EQ(c<QDateEdit>(f, QStringLiteral("txtData"))->date(), QDate(2024, 5, 18));
    EXPECT_EQ(testo(f, "LabTotali"), QStringLiteral("Totale Contato -> €  106"));
    visti.clear();
    toolkit::apparecchi::test::scegliNellaRicerca(-1, visti);
    c(f, QStringLiteral("CmdStampa"))->click();
    EXPECT_EQ(visti.value(0), QStringLiteral("Totale Contato -> €  106"));
    EXPECT_EQ(boxes.texts(), (QStringList{"Confermi il salvataggio?", "Confermi il salvataggio?"}));
    boxes.clear();
    // Closing may delete the window; the QPointer turns null then, where f would dangle.
    const QPointer<QWidget> finestra(f);
    c(f, QStringLiteral("CmdChiudi"))->click();
    // Outside an event loop a deferred deletion stays queued, so it is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!finestra || !finestra->isVisible());
    EXPECT_EQ(valore(tutte), prima);
}

TEST_F(Lancio, TwoWorkstationsPostingCardPaymentsAtOnceLoseNothing) {
    constexpr int Ciascuna = 30;
    std::vector<std::unique_ptr<QProcess>> postazioni;
    // The amounts run 1 to 30 and 1000 to 1029. Both processes are started before either is waited
    // for, so that their postings overlap.
    for (const char* primo : {"1", "1000"}) {
        auto& proc = postazioni.emplace_back(std::make_unique<QProcess>());
        proc->start(QStringLiteral(TIV_POS_POSTA),
                    {inst().path(), QStringLiteral("base"), QString::fromLatin1(primo),
                     QString::number(Ciascuna), QStringLiteral("2024-05-20")});
    }
    for (auto& proc : postazioni) {
        ASSERT_TRUE(proc->waitForFinished(150000)) << "a workstation is still posting";
        EXPECT_EQ(proc->exitStatus(), QProcess::NormalExit);
        // The exit code is the number of postings that failed, or 100 when the login did.
        EXPECT_EQ(proc->exitCode(), 0) << proc->readAllStandardError().toStdString();
    }
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where CodCausale='POS'")),
              QString::number(2 * Ciascuna));
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteRighe")), QString::number(4 * Ciascuna));
    // The total of 120 lines could hide a head with one line beside another with three, so each
    // head is checked for exactly two.
    EXPECT_EQ(
        valore(QStringLiteral("select count(*) from NoteTeste t where (select count(*) from NoteRighe r "
                              "where r.IdTesta = t.id) <> 2")),
        QStringLiteral("0"));
    // 465 + 30435 = 30900. The 30 and the 1029 are written out and must follow a change of
    // Ciascuna.
    const int somma = (1 + 30) * 30 / 2 + (1000 + 1029) * 30 / 2;
    auto f = std::make_unique<pos::FrmPos1>(valori(pos::Libreria));
    f->Load();
    EXPECT_EQ(f->labTotali()->text(),
              QStringLiteral("Totale Pos del 20/05/2024 -> €  ") + QString::number(somma));
}

} // namespace
} // namespace tiv::cassa::test
