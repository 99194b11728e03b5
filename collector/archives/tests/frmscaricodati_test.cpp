// The export window on an installation's company: loaded, it writes the five always-empty archive files by
// itself, sets the flag whatever way it ends, and lists and opens what went wrong.
#include "collector/archives/frmscaricodati.h"
#include "collector/archives/tests/collettoresuditta.h"
#include "platform/sys/error.h"
#include "platform/ui/toolbar.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace tiv;
using namespace tiv::collector;

namespace {

// Written without records whatever the database holds. A missing one reads back as "(manca)", so
// comparing with an empty QByteArray proves that the file exists and is empty.
const QStringList Vuoti{"AutoMez.dxx", "Furgone.dxx", "Concessi.dxx", "Schedini.dxx", "AnaGuasti.dxx"};

// Each test builds a window over the fixture's folder and g_, then waits in attendiFlag() for the
// export to end. What the window would open for the user is collected in aperti_ instead.
class FinestraEsportazione : public collector::test::CollettoreSuDitta {
protected:
    // The base SetUp must come first, since the insert below already goes through its app().
    void SetUp() override {
        CollettoreSuDitta::SetUp();
        g_.AvvioCompletato = true;
        // An active tax row: without one the export lists that Tasse.dxx was written empty.
        ASSERT_TRUE(app().Execute(QStringLiteral(
            "insert into AnagraficaTasse (PercentualePREU, PercentualeAAMS, attiva) values (12.7, 0.6, 1)")));
    }
    QString erroriVosko() const { return cartella() + QStringLiteral("log/errorivosko.txt"); }
    // A file that cannot be opened gives "(manca)" rather than an empty array, so a missing file
    // never passes for an empty one.
    static QByteArray leggi(const QString& percorso) {
        QFile f(percorso);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(manca)");
    }
    // Makes the missing parent folders and replaces older content. The ASSERT leaves only this
    // helper, so a caller that must stop on failure has to wrap the call.
    static void scrivi(const QString& percorso, const QByteArray& testo) {
        QDir().mkpath(QFileInfo(percorso).absolutePath());
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(testo);
    }
    // The steps can be replaced, so a test can slip in its own or make one fail. The callback
    // captures the fixture, which outlives the windows local to a test.
    FrmScaricoDati::Opzioni opzioni(QList<PassoArchivi> passi = passiArchivi()) {
        FrmScaricoDati::Opzioni o;
        o.passi = std::move(passi);
        o.apriDocumento = [this](const QString& p) { aperti_ << p; };
        return o;
    }
    // Returns the flag as it stands at the end, so a timeout gives false and the caller's
    // ASSERT_TRUE stops the test.
    bool attendiFlag(int ms = 3000) const {
        QElapsedTimer t;
        t.start();
        // qWait runs the event loop between two looks at the flag; a plain sleep would keep the
        // window from getting on with its export.
        while (!g_.EsportazioneEseguita && t.elapsed() < ms)
            QTest::qWait(10);
        return g_.EsportazioneEseguita;
    }

    QStringList aperti_;
};

} // namespace

TEST_F(FinestraEsportazione, LoadingTheWindowWritesTheEmptyFilesByItself) {
    // Old content in an always-empty file shows that the export truncates it instead of leaving it
    // alone.
    scrivi(cartella() + QStringLiteral("AutoMez.dxx"), "vecchio archivio");
    scrivi(erroriVosko(), "errori di ieri");
    QElapsedTimer t;
    t.start();
    // The steps must be ready before the window exists, so the lambda holds this pointer by
    // reference. It is set right after construction and before the event loop runs, hence before
    // the inserted step uses it.
    FrmScaricoDati* finestra = nullptr;
    QList<PassoArchivi> passi = passiArchivi();
    // The window as the export reaches Concessi.dxx.
    passi.insert(7, [&finestra](collector::Esportazione&) {
        finestra->grab().save(QStringLiteral(TIV_BUILD_DIR "/tests/collettore-frmscaricodati.png"));
    });
    FrmScaricoDati f(cartella(), g_, opzioni(passi));
    finestra = &f;
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Aggiornamento File Per Terminali"));
    EXPECT_EQ(f.findChild<QLineEdit*>(QStringLiteral("txtPercorso"))->text(), path({}));
    EXPECT_EQ(f.findChild<QLineEdit*>(QStringLiteral("txtDitta"))->text(), QStringLiteral("base"));
    EXPECT_EQ(f.findChild<QLineEdit*>(QStringLiteral("txtPercorsoApplicativo"))->text(), cartella());
    EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("LabStato"))->text(),
              QStringLiteral("Apertura database in corso"));
    // Still false here: construction returns before the export has ended, which is why the opening
    // texts above can be checked.
    EXPECT_FALSE(g_.EsportazioneEseguita);
    ASSERT_TRUE(attendiFlag());
    // The clock started before the window was built, so the bound covers construction as well as
    // the wait.
    EXPECT_GE(t.elapsed(), 90);
    EXPECT_FALSE(f.isVisible());
    for (const QString& nome : Vuoti)
        EXPECT_EQ(leggi(cartella() + nome), QByteArray()) << nome.toStdString();
    EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("LabStato"))->text(), QStringLiteral("..."));
    EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("Stato"))->text(), QStringLiteral("Furgone.dxx"));
    EXPECT_EQ(f.findChild<QProgressBar*>(QStringLiteral("Bar1"))->value(), 16);
    EXPECT_EQ(f.findChild<QProgressBar*>(QStringLiteral("Bar1"))->maximum(), 16);
    // No error: the older list stays and nothing is opened.
    EXPECT_EQ(leggi(erroriVosko()), QByteArray("errori di ieri"));
    EXPECT_TRUE(aperti_.isEmpty());
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(FinestraEsportazione, EveryWayOutSetsTheFlagAndListsTheFailure) {
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        QList<PassoArchivi> passi;
        QByteArray errore; // the start of the list
    };
    int dopo = 0;
    // The first step throws and the second only counts, so dopo stays 0 if the failure ends the
    // run.
    const QList<PassoArchivi> conGuasto{
        [](collector::Esportazione&) { throw Error(5, QStringLiteral("guasto")); },
        [&dopo](collector::Esportazione&) { ++dopo; }};
    // The order matters: the folder made by the first case stays in place, and the last case moves
    // PercorsoInstallazione away for good. The file checks after the loop rest on what the first
    // case wrote.
    const Caso casi[] = {
        // A file of the archive folder that cannot be written (a folder stands in its place).
        {"unwritable", [this] { ASSERT_TRUE(QDir().mkpath(cartella() + QStringLiteral("Concessi.dxx"))); },
         passiArchivi(), "75 - Errore di accesso al percorso/file: "},
        {"writer", [] {}, conGuasto, "5 - guasto\r\r\n"},
        // The archive folder cannot be made: a file holds its name.
        {"folder",
         [this] {
             g_.PercorsoInstallazione = path(QStringLiteral("altra")) + u'/';
             // scrivi makes "altra" itself, then a plain file takes the name "Vosko", so no folder
             // of that name can be made there.
             scrivi(path(QStringLiteral("altra/Vosko")), "un file");
         },
         passiArchivi(), "75 - Impossibile creare la cartella "},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // List, flag and opened paths are cleared before the window is built; a flag left true by
        // the previous case would end the wait at once.
        QFile::remove(erroriVosko());
        g_.EsportazioneEseguita = false;
        aperti_.clear();
        // The ASSERTs inside prepara leave only the lambda, so this wrapper is what stops the
        // test.
        ASSERT_NO_FATAL_FAILURE(c.prepara());
        FrmScaricoDati f(cartella(), g_, opzioni(c.passi));
        ASSERT_TRUE(attendiFlag());
        EXPECT_FALSE(f.isVisible());
        const QByteArray lista = leggi(erroriVosko());
        EXPECT_TRUE(lista.startsWith(c.errore)) << lista.toStdString();
        EXPECT_TRUE(lista.endsWith("\r\r\n")) << lista.toStdString();
        // Each entry ends in CR CR LF, so two CRs mean exactly one entry; a second failure listed
        // would make four.
        EXPECT_EQ(lista.count('\r'), 2) << lista.toStdString();
        EXPECT_EQ(aperti_, QStringList{erroriVosko()});
        // The log lies in a folder per year and month, the month without a leading zero: March is
        // "3".
        const QByteArray log =
            leggi(cartella() + QDate::currentDate().toString(QStringLiteral("'log/'yyyy/M'/Log.txt'")));
        EXPECT_TRUE(log.contains("|Esportazione archivi interrotta")) << log.toStdString();
    }
    // The writers after the failing one did not run; the folder in place of Concessi.dxx stopped the rest.
    EXPECT_EQ(dopo, 0);
    EXPECT_FALSE(QFile::exists(cartella() + QStringLiteral("Schedini.dxx")));
    EXPECT_TRUE(QFile::exists(cartella() + QStringLiteral("Furgone.dxx")));
}

// Without an active tax row Tasse.dxx is written empty and the error list, opened, says so; a machine whose
// ID differs from its board number is logged once, though four files hold it.
TEST_F(FinestraEsportazione, AnEmptyTaxFileIsListedAndADifferentIdLoggedOnce) {
    ASSERT_TRUE(app().Execute(QStringLiteral("update AnagraficaTasse set attiva = 0")));
    ASSERT_TRUE(app().Execute(QStringLiteral(
        "insert into AnagraficaLocali (CodLocale, Insegna, Sospeso) values ('L01', 'Bar', 0)")));
    // ID 3 and board number 30 differ, so the files show which one was written. The other values
    // let the machine into all four files: active, with a CodiceAAMS, a multiplier other than 0
    // and a venue.
    ASSERT_TRUE(app().Execute(QStringLiteral(
        "insert into Apparecchi (id, idscheda, CodiceAAMS, TipologiaIncasso, MoltiplicatoreIN, CodLocale, "
        "attiva) values (3, 30, 'A3', 7, 1, 'L01', 1)")));
    scrivi(cartella() + QStringLiteral("Tasse.dxx"), "vecchie tasse");
    FrmScaricoDati f(cartella(), g_, opzioni());
    ASSERT_TRUE(attendiFlag());
    EXPECT_EQ(leggi(cartella() + QStringLiteral("Tasse.dxx")), QByteArray());
    // This entry has number 0 and the export still runs to its end, yet the list is opened just as
    // after a failure.
    EXPECT_EQ(leggi(erroriVosko()),
              QByteArray("0 - Nessuna riga attiva in AnagraficaTasse: Tasse.dxx scritto vuoto\r\r\n"));
    EXPECT_EQ(aperti_, QStringList{erroriVosko()});
    // The first letter picks the case: codici.dxx has the board number at byte 11, Giochi.dxx and
    // ALTRIGio.dxx at byte 0. PosGioco.dxx has it only at byte 14, so its first five bytes give 1,
    // not 30.
    for (const char* nome : {"Giochi.dxx", "codici.dxx", "ALTRIGio.dxx", "PosGioco.dxx"})
        EXPECT_EQ(leggi(cartella() + QString::fromLatin1(nome)).mid(nome[0] == 'c' ? 11 : 0, 5),
                  nome[0] == 'P' ? QByteArray("    1") : QByteArray("   30"))
            << nome;
    const QByteArray log =
        leggi(cartella() + QDate::currentDate().toString(QStringLiteral("'log/'yyyy/M'/Log.txt'")));
    EXPECT_EQ(log.count("|Apparecchio con ID diverso da idscheda"), 1) << log.toStdString();
    EXPECT_TRUE(log.contains("|ID 3, idscheda 30\r\n")) << log.toStdString();
}

TEST_F(FinestraEsportazione, ASecondStartDuringTheExportDoesNothing) {
    int volte = 0;
    FrmScaricoDati* finestra = nullptr;
    // Runs inside the export, so both clicks arrive while inCorso() is true. If either started
    // another run, this step would be entered again and volte would pass 1.
    const QList<PassoArchivi> passi{[&](collector::Esportazione& e) {
        ++volte;
        EXPECT_TRUE(finestra->inCorso());
        ui::ToolBar* barra = finestra->BarraBase();
        barra->click(barra->position(QStringLiteral("APRI")));
        QTest::mouseClick(finestra->findChild<QPushButton*>(QStringLiteral("AggiornaDati")), Qt::LeftButton);
        scriviVuoto(e, QStringLiteral("AutoMez.dxx"));
    }};
    FrmScaricoDati f(cartella(), g_, opzioni(passi));
    finestra = &f;
    ASSERT_TRUE(attendiFlag());
    EXPECT_EQ(volte, 1);
    // The toolbar's "apri" runs it once more afterwards, and every other key does nothing.
    ui::ToolBar* barra = f.BarraBase();
    barra->click(barra->position(QStringLiteral("nuovo")));
    EXPECT_EQ(volte, 1);
    // volte is checked with no wait in between, so this run has to finish within the click itself.
    barra->click(barra->position(QStringLiteral("apri")));
    EXPECT_EQ(volte, 2);
}

TEST_F(FinestraEsportazione, TheRemoteModeWritesIntoTheProgramsExchangeFolder) {
    g_.IndirizzoRemoto = QStringLiteral("ipaddress");
    // Points the installation elsewhere, so files found under cartella() show that the remote mode
    // does not use this path. Both settings must be in place before the window is built.
    g_.PercorsoInstallazione = path(QStringLiteral("altrove")) + u'/';
    FrmScaricoDati f(cartella(), g_, opzioni());
    EXPECT_EQ(f.findChild<QLineEdit*>(QStringLiteral("txtPercorso"))->text(), QString());
    EXPECT_EQ(f.findChild<QLineEdit*>(QStringLiteral("txtPercorsoApplicativo"))->text(),
              cartella() + QStringLiteral("Vosko/"));
    ASSERT_TRUE(attendiFlag());
    for (const QString& nome : Vuoti)
        EXPECT_EQ(leggi(cartella() + QStringLiteral("Vosko/") + nome), QByteArray()) << nome.toStdString();
    // The files belong in the Vosko subfolder alone, so none may appear in the program's folder
    // itself.
    EXPECT_FALSE(QFile::exists(cartella() + QStringLiteral("AutoMez.dxx")));
}
