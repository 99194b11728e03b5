// bin/utility started as the shell starts it, with the installation folder, on kept archives of the updater.

#include "updater/core/avvio.h"
#include "updater/core/estrazione.h"
#include "updater/core/installa.h"
#include "updater/tests/archivitest.h"

#include <stdexcept>

namespace tiv::updara {
namespace {

using test::Installazione;

// bin/utility on the installation: its exit status, -1 when it has not ended within `ms`.
int utility(const Installazione& i, QProcess& p, int ms = 20000) {
    // The process belongs to the caller: after a timeout it is still running, and the lock test
    // goes on to wait for the same one.
    p.start(QStringLiteral(TIV_UTILITY), {i.inst});
    if (!p.waitForFinished(ms))
        return -1;
    // A crash gives -1 as well, so -1 alone does not prove that the program is still running.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// An installation with an old updater in bin/ and the archive of a new one kept in temp/. The base
// is built first, so `inst` is ready when `archivio` is made from it.
struct Tenuto : Installazione {
    QString archivio = inst + QStringLiteral("temp/UpdaraS.exe.zip");
    const QDateTime tempo = test::tempoPubblicato();
    explicit Tenuto(const QList<std::pair<QString, QByteArray>>& membri) {
        scrivi(QStringLiteral("bin/UpdaraS"), "updater vecchio");
        // Adds the owner's execute permission to those the file has, so the old updater is a
        // program that can be started.
        QFile::setPermissions(inst + QStringLiteral("bin/UpdaraS"),
                              QFile::permissions(inst + "bin/UpdaraS") | QFile::ExeOwner);
        test::zipPython(archivio, membri);
        // The time is set last, since writing the archive would change it. setFileTime needs an
        // open file, and ReadWrite opens it without emptying it.
        QFile f(archivio);
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        EXPECT_TRUE(f.setFileTime(tempo, QFileDevice::FileModificationTime));
    }
};

TEST(UpdaraUtility, InstallsTheKeptUpdaterAndRemovesItsArchive) {
    // Both names must end up as bin/UpdaraS: the match ignores case and accepts the ".exe" ending.
    // The leggimi.txt placed before the member must be passed over.
    for (const char* nome : {"UpdaraS", "updaras.exe"}) {
        SCOPED_TRACE(nome);
        Tenuto i({{"leggimi.txt", "l"}, {QString::fromLatin1(nome), "updater nuovo"}});
        QProcess p;
        EXPECT_EQ(utility(i, p), 0);
        EXPECT_EQ(i.leggi(QStringLiteral("bin/UpdaraS")), QByteArray("updater nuovo"));
        EXPECT_TRUE(QFileInfo(i.inst + QStringLiteral("bin/UpdaraS")).isExecutable());
        // The installed program takes the archive's modification time, not the moment of the
        // installation.
        EXPECT_EQ(QFileInfo(i.inst + QStringLiteral("bin/UpdaraS")).lastModified(), i.tempo);
        EXPECT_FALSE(QFileInfo::exists(i.archivio));
        // Hidden files are listed too, so a temporary or backup copy left beside the program would
        // show, as would leggimi.txt.
        EXPECT_EQ(QDir(i.inst + QStringLiteral("bin")).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"UpdaraS"});
        EXPECT_TRUE(i.righeLog().isEmpty());
    }
}

TEST(UpdaraUtility, AnArchiveThatCannotBeInstalledStaysWithALogLine) {
    struct Caso {
        const char* nome;
        QList<std::pair<QString, QByteArray>> membri;
        bool giraByte;
    };
    // The first archive has the right member with damaged content. The other two are intact but
    // have no member that is named for the updater at the top level: "bin/UpdaraS" does not count
    // as "UpdaraS".
    for (const Caso& c : {Caso{"a flipped byte", {{"UpdaraS", "updater nuovo"}}, true},
                          Caso{"a member of another name", {{"Altro", "updater nuovo"}}, false},
                          Caso{"the member in a folder", {{"bin/UpdaraS", "updater nuovo"}}, false}}) {
        SCOPED_TRACE(c.nome);
        Tenuto i(c.membri);
        if (c.giraByte) {
            QFile f(i.archivio);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            QByteArray dati = f.readAll();
            // The text is found in the raw archive only if the member is stored uncompressed;
            // otherwise the next check stops the test.
            const qsizetype dove = dati.indexOf("updater nuovo");
            ASSERT_GE(dove, 0);
            // One letter changes, 'u' to 'U', and the length stays the same. Sizes and offsets in
            // the archive still hold, and just the checksum of the content no longer matches.
            dati[dove] = 'U';
            f.seek(0);
            f.write(dati);
        }
        // Read after the byte was changed, so the later comparison shows that the utility left the
        // archive exactly as it found it.
        const QByteArray archivio = i.leggi(QStringLiteral("temp/UpdaraS.exe.zip"));
        QProcess p;
        EXPECT_EQ(utility(i, p), 1);
        EXPECT_EQ(i.leggi(QStringLiteral("bin/UpdaraS")), QByteArray("updater vecchio"));
        EXPECT_EQ(i.leggi(QStringLiteral("temp/UpdaraS.exe.zip")), archivio);
        EXPECT_EQ(i.righeLog().size(), 1);
        EXPECT_EQ(QDir(i.inst + QStringLiteral("bin")).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"UpdaraS"});
    }
}

TEST(UpdaraUtility, WaitsForTheUpdaterThatHoldsTheLock) {
    Tenuto i(QList<std::pair<QString, QByteArray>>{{"UpdaraS", "updater nuovo"}});
    // The test itself plays the running updater by holding the lock in temp/. The pointer lets it
    // release the lock in the middle of the test.
    auto blocco = std::make_unique<Blocco>(i.inst + QStringLiteral("temp/"));
    ASSERT_EQ(blocco->esito(), Blocco::Preso);
    QProcess p;
    EXPECT_EQ(utility(i, p, 1500), -1);
    // Tells a process that waits from one that crashed or did not start, for which `utility` would
    // also return -1.
    EXPECT_EQ(p.state(), QProcess::Running);
    EXPECT_EQ(i.leggi(QStringLiteral("bin/UpdaraS")), QByteArray("updater vecchio"));
    // Once the lock is released the same process, not a new one, must go on and install the
    // archive.
    blocco.reset();
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(i.leggi(QStringLiteral("bin/UpdaraS")), QByteArray("updater nuovo"));
}

TEST(UpdaraUtility, CompletesACommitEndedAfterTwoRenamesFirst) {
    Installazione i;
    const test::Pubblicazione p = test::pubblica(i.inst, {{"\\bin\\a.so", "1"},
                                                          {"\\bin\\b.so", "2"},
                                                          {"\\bin\\c.so", "3"},
                                                          {"\\bin\\d.so", "4"},
                                                          {"\\bin\\UpdaraS", "updater nuovo"}});
    // Stages the five published files from their archives in temp/, as a run does before its
    // commit.
    for (const QString& v : p.voci) {
        const VoceAggiornamento voce = leggiVoce(v, i.inst);
        ASSERT_TRUE(EstraiArchivio(i.inst + QStringLiteral("temp/") + voce.nome + QStringLiteral(".zip"),
                                   i.inst, voce));
    }
    EXPECT_THROW(commitAggiornamento(i.inst, p.voci,
                                     [](int fatti) {
                                         // The hook gets the number of renames done. Throwing at 2
                                         // stands for the end of the process: two of the five are
                                         // in place and the other three are left to the journal.
                                         if (fatti == 2)
                                             throw std::runtime_error("fine del processo");
                                     }),
                 std::runtime_error);
    QProcess corsa;
    // The order inside this one run matters: if the utility looked for a kept archive before
    // completing the commit, it would find none and the new updater would stay in temp/.
    EXPECT_EQ(utility(i, corsa), 0);
    for (const char* f : {"a", "b", "c", "d"})
        EXPECT_TRUE(QFileInfo::exists(i.inst + QStringLiteral("bin/%1.so").arg(QLatin1String(f)))) << f;
    // The kept archive, placed by the completed commit, is installed in the same run.
    EXPECT_EQ(i.leggi(QStringLiteral("bin/UpdaraS")), QByteArray("updater nuovo"));
    EXPECT_FALSE(QFileInfo::exists(i.inst + QStringLiteral("temp/UpdaraS.exe.zip")));
    // With the journal and the staging folder gone, nothing is left for a later start to complete
    // or to drop.
    EXPECT_FALSE(QFileInfo::exists(i.inst + QStringLiteral("temp/aggiornamento.giornale")));
    EXPECT_FALSE(QFileInfo::exists(i.inst + QStringLiteral("temp/nuovi")));
}

} // namespace
} // namespace tiv::updara
