/*
 * Checks how an update goes from downloaded archives to installed files. EstraiArchivio stages an
 * entry under temp/nuovi, commitAggiornamento then renames the staged files into place under a
 * journal, and ripristinaInstallazione, run at the next start, either completes a journalled
 * commit or discards staged files that have no journal. The tests stop this sequence at different
 * points and compare the folder tree before and after. A separate marker records that the new
 * model still waits to be applied to the companies.
 */
#include "updater/core/estrazione.h"
#include "updater/core/installa.h"
#include "updater/tests/archivitest.h"

#include <stdexcept>

namespace tiv::updara {
namespace {

using test::Installazione;

// Each entry takes its own way through the commit: a library that replaces an old one, a file with
// no predecessor, the model that sets the marker, the script that is reported to the caller, and
// the updater itself, which stays in its archive.
const QList<std::pair<QString, QByteArray>> Aggiornamento = {
    {"\\bin\\TivConteggi.so", "conteggi nuovi"}, {"\\immagini\\nuova.png", "figura"},
    {"\\parametri\\Ludora.mdb", "modello"},      {"\\temp\\aggiorna.sh", "touch eseguito\n"},
    {"\\bin\\UpdaraS", "updater nuovo"},
};

// An installation holding the old files, the update's archives in temp/ and every entry staged.
struct Preparata : Installazione {
    test::Pubblicazione p;
    // The old files come first so that the commit has something to replace. The checks are EXPECT
    // because gtest's ASSERT macros return a value and cannot be used in a constructor.
    Preparata() {
        scrivi(QStringLiteral("bin/TivConteggi.so"), "conteggi vecchi");
        scrivi(QStringLiteral("bin/UpdaraS"), "updater vecchio");
        scrivi(QStringLiteral("parametri/Ludora.mdb"), "modello vecchio");
        p = test::pubblica(inst, Aggiornamento);
        for (const QString& v : p.voci) {
            const VoceAggiornamento voce = leggiVoce(v, inst);
            EXPECT_TRUE(EstraiArchivio(inst + QStringLiteral("temp/") + voce.nome + QStringLiteral(".zip"),
                                       inst, voce));
        }
    }
    // The files as the update leaves them: the new bin/UpdaraS waits in its archive.
    void installato() const {
        EXPECT_EQ(leggi(QStringLiteral("bin/TivConteggi.so")), QByteArray("conteggi nuovi"));
        EXPECT_EQ(leggi(QStringLiteral("immagini/nuova.png")), QByteArray("figura"));
        EXPECT_EQ(leggi(QStringLiteral("parametri/Ludora.mdb")), QByteArray("modello"));
        EXPECT_EQ(leggi(QStringLiteral("temp/aggiorna.sh")), QByteArray("touch eseguito\n"));
        EXPECT_EQ(leggi(QStringLiteral("bin/UpdaraS")), QByteArray("updater vecchio"));
        EXPECT_TRUE(QFileInfo::exists(inst + QStringLiteral("temp/UpdaraS.exe.zip")));
        // Installed files carry the published time, not that of the commit. The comparison with
        // the list goes by size and day, so another date would have them fetched again.
        EXPECT_EQ(QFileInfo(inst + QStringLiteral("bin/TivConteggi.so")).lastModified(),
                  test::tempoPubblicato());
        EXPECT_EQ(QFileInfo(inst + QStringLiteral("immagini/nuova.png")).lastModified(),
                  test::tempoPubblicato());
        EXPECT_FALSE(QFileInfo::exists(inst + QStringLiteral("temp/aggiornamento.giornale")));
        EXPECT_FALSE(QFileInfo::exists(inst + QStringLiteral("temp/nuovi")));
        // The marker outlasts the commit, with no company done yet.
        EXPECT_TRUE(modelloInAttesa(inst));
        EXPECT_EQ(aziendeAggiornate(inst), QStringList());
    }
};

TEST(UpdaraCommit, EveryStagedFileIsRenamedIntoPlaceAndTheJournalGoes) {
    Preparata i;
    const auto prima = test::albero(i.inst, {QStringLiteral("temp/")});
    // The three old files written by Preparata; what lies in temp/ is left out.
    EXPECT_EQ(prima.size(), 3);
    // Staging alone changes nothing outside temp/.
    EXPECT_EQ(i.leggi(QStringLiteral("bin/TivConteggi.so")), QByteArray("conteggi vecchi"));
    const EsitoCommit esito = commitAggiornamento(i.inst, i.p.voci);
    EXPECT_EQ(esito.nonInstallati, 0);
    EXPECT_TRUE(esito.script);
    EXPECT_TRUE(esito.modello);
    i.installato();
    EXPECT_TRUE(i.righeLog().isEmpty());
}

// The shell hands temp/UpdaraS.exe.zip to bin/utility at its start: only a commit may put a kept archive
// there.
TEST(UpdaraCommit, AKeptArchiveReachesTempOnlyThroughTheCommit) {
    const struct {
        const char* nome; // as the list calls the entry
        // The spelling the commit gives the archive, whatever the case in the list. In the first
        // row it equals the download's own name, in the second it does not.
        const char* tenuto;
    } casi[] = {{"UpdaraS.exe", "UpdaraS.exe.zip"}, {"patchupdate.EXE", "PatchUpdate.exe.zip"}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        Installazione i;
        const QString relativo = QStringLiteral("\\bin\\") + QLatin1String(c.nome);
        const QString scaricato = QStringLiteral("temp/") + QLatin1String(c.nome) + QStringLiteral(".zip");
        const QString tenuto = QStringLiteral("temp/") + QLatin1String(c.tenuto);
        const QList<std::pair<QString, QByteArray>> file = {{relativo, "nuovo"}, {"\\bin\\a.so", "a"}};
        test::Pubblicazione p = test::pubblica(i.inst, file);
        // Read now, because staging moves the archive away from here. The later checks compare
        // these bytes to show that it is kept whole and not unpacked.
        const QByteArray archivio = i.leggi(scaricato);
        const VoceAggiornamento kept = leggiVoce(p.voci[0], i.inst);
        const VoceAggiornamento a = leggiVoce(p.voci[1], i.inst);

        // Left where the download wrote it, the archive is not staged: nothing is committed.
        ASSERT_TRUE(EstraiArchivio(i.inst + QStringLiteral("temp/a.so.zip"), i.inst, a));
        // One entry out of two is missing, and a.so stays out although it was staged: the commit
        // installs the whole list or nothing.
        EXPECT_EQ(commitAggiornamento(i.inst, p.voci).nonInstallati, 1);
        EXPECT_FALSE(QFileInfo::exists(i.inst + QStringLiteral("bin/a.so")));
        // When both names are equal, the download itself lies at that path, so its presence would
        // prove nothing.
        if (scaricato != tenuto) {
            EXPECT_FALSE(QFileInfo::exists(i.inst + tenuto));
        }

        // Staged, then the run ended before the commit: the next start leaves nothing for the shell.
        ASSERT_TRUE(EstraiArchivio(i.inst + scaricato, i.inst, kept));
        EXPECT_FALSE(QFileInfo::exists(i.inst + scaricato));
        EXPECT_FALSE(QFileInfo::exists(i.inst + tenuto));
        EXPECT_EQ(i.leggi(QStringLiteral("temp/nuovi/") + QLatin1String(c.tenuto)), archivio);
        ripristinaInstallazione(i.inst);
        EXPECT_FALSE(QFileInfo::exists(i.inst + tenuto));
        EXPECT_FALSE(QFileInfo::exists(i.inst + QStringLiteral("temp/nuovi")));

        // The whole run: the commit places the archive under its kept spelling.
        p = test::pubblica(i.inst, file);
        ASSERT_TRUE(EstraiArchivio(i.inst + scaricato, i.inst, kept));
        ASSERT_TRUE(EstraiArchivio(i.inst + QStringLiteral("temp/a.so.zip"), i.inst, a));
        EXPECT_EQ(commitAggiornamento(i.inst, p.voci).nonInstallati, 0);
        EXPECT_EQ(i.leggi(tenuto), archivio);
        EXPECT_EQ(i.leggi(QStringLiteral("bin/a.so")), QByteArray("a"));
        EXPECT_FALSE(QFileInfo::exists(i.inst + QStringLiteral("temp/nuovi")));
    }
}

TEST(UpdaraCommit, AnEntryNotStagedLeavesTheInstallationAsItWas) {
    Preparata i;
    // Makes one of the five entries look as if it had not been staged.
    QFile::remove(i.inst + QStringLiteral("temp/nuovi/immagini/nuova.png"));
    // The rest of temp/ is part of this snapshot, so a journal left behind by the refused commit
    // would show up as a difference.
    const auto prima = test::albero(i.inst, {QStringLiteral("temp/nuovi/")});
    const EsitoCommit esito = commitAggiornamento(i.inst, i.p.voci);
    EXPECT_EQ(esito.nonInstallati, 1);
    // The script and the model were staged, yet neither is reported, since nothing was installed.
    EXPECT_FALSE(esito.script);
    EXPECT_FALSE(esito.modello);
    EXPECT_EQ(test::albero(i.inst, {QStringLiteral("temp/nuovi/")}), prima);
    EXPECT_FALSE(QFileInfo::exists(i.inst + QStringLiteral("temp/nuovi")));
    EXPECT_FALSE(modelloInAttesa(i.inst));
}

TEST(UpdaraCommit, ACommitEndedAfterTwoRenamesIsCompletedByTheNextStart) {
    Preparata i;
    // The callback gets the number of renames done so far. Throwing at 2 leaves the disk as a
    // process that ended there would: journal present, library new, model still old.
    EXPECT_THROW(commitAggiornamento(i.inst, i.p.voci,
                                     [](int fatti) {
                                         if (fatti == 2)
                                             throw std::runtime_error("fine del processo");
                                     }),
                 std::runtime_error);
    EXPECT_TRUE(QFileInfo::exists(i.inst + QStringLiteral("temp/aggiornamento.giornale")));
    EXPECT_EQ(i.leggi(QStringLiteral("bin/TivConteggi.so")), QByteArray("conteggi nuovi"));
    EXPECT_EQ(i.leggi(QStringLiteral("parametri/Ludora.mdb")), QByteArray("modello vecchio"));
    int rinominati = 0;
    ripristinaInstallazione(i.inst, [&](int fatti) { rinominati = fatti; });
    // The count starts afresh in the recovery: five entries less the two already renamed leave 3.
    EXPECT_EQ(rinominati, 3);
    i.installato();
}

TEST(UpdaraCommit, StagedFilesWithoutAJournalAreRemovedAtTheNextStart) {
    Preparata i;
    const auto prima = test::albero(i.inst, {QStringLiteral("temp/")});
    // Without a journal the commit had not begun, so the staged files are dropped even though the
    // set is complete.
    ripristinaInstallazione(i.inst);
    EXPECT_FALSE(QFileInfo::exists(i.inst + QStringLiteral("temp/nuovi")));
    EXPECT_EQ(test::albero(i.inst, {QStringLiteral("temp/")}), prima);
    EXPECT_FALSE(modelloInAttesa(i.inst));
}

TEST(UpdaraCommit, TheMarkerKeepsTheCompaniesDoneUntilItIsDeleted) {
    Installazione i;
    EXPECT_FALSE(modelloInAttesa(i.inst));
    // An empty list still creates the marker: the model waits and no company is done. Deleting it
    // takes the third argument, as in the last call.
    scriviModello(i.inst, {});
    EXPECT_TRUE(modelloInAttesa(i.inst));
    scriviModello(i.inst, {QStringLiteral("0001"), QStringLiteral("0003")});
    EXPECT_EQ(aziendeAggiornate(i.inst), (QStringList{"0001", "0003"}));
    scriviModello(i.inst, {}, true);
    EXPECT_FALSE(modelloInAttesa(i.inst));
}

} // namespace
} // namespace tiv::updara

namespace tiv::updara {
namespace {

// Gives an empty array when the file cannot be opened, which is why the caller checks the new
// library before publishing it.
QByteArray contenuto(const char* percorso) {
    QFile f(QString::fromLocal8Bit(percorso));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A rename gives the path a new file while the process keeps the old one mapped. Writing into the
// existing file would change the code under the running program.
TEST(UpdaraCommit, AProgramHoldingTheLibraryLoadedKeepsRunningAcrossTheCommit) {
    Installazione i;
    i.scrivi(QStringLiteral("bin/TivConteggi.so"), contenuto(TIV_LIBRERIA_VECCHIA));
    const QByteArray nuova = contenuto(TIV_LIBRERIA_NUOVA);
    ASSERT_FALSE(nuova.isEmpty());
    const test::Pubblicazione p = test::pubblica(i.inst, {{"\\bin\\TivConteggi.so", nuova}});

    // The program prints the version, waits for a line on its input and prints the version again,
    // so the commit can be placed between the two calls.
    QProcess programma;
    programma.start(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import ctypes, sys
l = ctypes.CDLL(sys.argv[1])
print(l.versione(), flush=True)
sys.stdin.readline()
print(l.versione(), flush=True)
)"),
                                                i.inst + QStringLiteral("bin/TivConteggi.so")});
    // Waits up to 200 times 100 ms, about 20 seconds, for the first line. The commit must not
    // start before the library is loaded.
    for (int i = 0; i < 200 && !programma.canReadLine(); ++i)
        programma.waitForReadyRead(100);
    EXPECT_EQ(programma.readLine().trimmed(), QByteArray("1"));

    ASSERT_TRUE(EstraiArchivio(i.inst + QStringLiteral("temp/TivConteggi.so.zip"), i.inst,
                               leggiVoce(p.voci[0], i.inst)));
    ASSERT_EQ(commitAggiornamento(i.inst, p.voci).nonInstallati, 0);
    EXPECT_EQ(i.leggi(QStringLiteral("bin/TivConteggi.so")), nuova);

    // The newline ends the program's wait and leads to its second call.
    programma.write("\n");
    ASSERT_TRUE(programma.waitForFinished(20000));
    EXPECT_EQ(programma.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(programma.exitCode(), 0) << programma.readAllStandardError().toStdString();
    // The first line was already taken by readLine, so this is the second answer: still the old
    // version, although the path now holds the new file.
    EXPECT_EQ(programma.readAllStandardOutput().trimmed(), QByteArray("1"));
}

} // namespace
} // namespace tiv::updara
