/*
 * Checks how a print gets its private database: ApriDatabaseStampa copies the template into a new
 * folder below the work folder and opens a connection on the copy. The next preparation, or
 * rimuoviCopia, removes that folder. A preparation that fails shows its box, throws ErroreMostrato
 * and leaves neither connection nor copy. The last tests cover folders left by processes that have
 * ended and two processes that print at the same time.
 */
#include "platform/data/recordset.h"
#include "platform/sys/paths.h"
#include "platform/ui/scriptedmessages.h"
#include "toolkit/stampa/modstampaproj.h"
#include "toolkit/stampa/tests/fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

using namespace tiv;
using namespace tiv::toolkit;
using namespace tiv::toolkit::test;

namespace {

// Given to the module and expected back as the title of its error boxes.
const QString Libreria = QStringLiteral("TivProvaStampa");

// Counts through the connection it is given, which must be open, so the caller decides whether the
// work copy or the template is looked at.
qint64 righe(data::Connection& cn, const QString& sql) {
    auto rs = data::Recordset::open(cn.database(), cn.dialect(), cn.prepare(sql), sql, cn.connectionString());
    return rs->RecordCount();
}

TEST(ApriDatabaseStampa, EveryPreparationWorksOnANewPrivateCopyAndTheOldOneGoes) {
    Cartelle c;
    ModStampaProj m(Libreria, c.lavoro);
    m.ApriDatabaseStampa(c.modello);
    // Kept in a variable because copiaLavoro() names the new copy after the next preparation.
    const QString prima = m.copiaLavoro();
    ASSERT_TRUE(QFileInfo(prima).isFile());
    EXPECT_EQ(QFileInfo(prima).fileName(), QStringLiteral("Chiusure.mdb"));
    EXPECT_TRUE(prima.startsWith(c.lavoro + QStringLiteral("/stampa-")));
    // The mask keeps the user, group and other bits and drops Qt's separate owner bits, which
    // would otherwise spoil the comparison. What remains must be read, write and enter for the
    // user and nothing for the others.
    EXPECT_EQ(QFileInfo(QFileInfo(prima).path()).permissions() & 0x0777,
              QFile::ReadUser | QFile::WriteUser | QFile::ExeUser)
        << "the folder is the owner's alone";
    EXPECT_EQ(QFileInfo(prima).permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser);
    ASSERT_TRUE(m.ConnessioneStampa() && m.ConnessioneStampa()->isOpen());
    EXPECT_EQ(m.ConnessioneStampa()->connectionString(), accessString(prima));
    m.ConnessioneStampa()->execute(QStringLiteral("INSERT INTO Righe (Id, Descr) VALUES (1, 'prima')"));

    // The template changes between two prints: the next copy has it as it is now, without the rows of the
    // earlier print.
    eseguiSu(c.modello, {QStringLiteral("INSERT INTO Righe (Id, Descr) VALUES (100, 'aggiunta')")});
    m.ApriDatabaseStampa(c.modello);
    const QString seconda = m.copiaLavoro();
    EXPECT_NE(seconda, prima);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(prima).path()))
        << "the first copy is gone once the second starts";
    EXPECT_EQ(c.copie().size(), 1);
    // The template now holds Id 99 and Id 100, which makes two rows. The row "prima" was written
    // to the first copy and must not come back.
    EXPECT_EQ(righe(*m.ConnessioneStampa(), QStringLiteral("SELECT * FROM Righe")), 2);
    EXPECT_EQ(righe(*m.ConnessioneStampa(), QStringLiteral("SELECT * FROM Righe WHERE Descr='prima'")), 0);

    m.rimuoviCopia();
    EXPECT_TRUE(c.copie().isEmpty());
}

TEST(ApriDatabaseStampa, TheFileNameFollowsTheLastBackslashOrSlash) {
    Cartelle c;
    ModStampaProj m(Libreria, c.lavoro);
    QString percorso = c.modello;
    // Only the last separator is turned, giving ".../stampe\Chiusure.mdb". Cutting at the last "/"
    // alone would name the copy "stampe\Chiusure.mdb"; the template must also still be found under
    // this mixed path.
    percorso[percorso.lastIndexOf(QLatin1Char('/'))] = QLatin1Char('\\');
    m.ApriDatabaseStampa(percorso);
    EXPECT_EQ(QFileInfo(m.copiaLavoro()).fileName(), QStringLiteral("Chiusure.mdb"));
}

TEST(ApriDatabaseStampa, StatementsRunUntranslatedOnTheCopyAndRecordsetsArePessimistic) {
    Cartelle c;
    ModStampaProj m(Libreria, c.lavoro);
    m.ApriDatabaseStampa(c.modello);
    // DELETE * and the literal False below are Access syntax, which the copy's connection must
    // accept as written.
    m.ConnessioneStampa()->execute(QStringLiteral("DELETE * FROM Righe"));
    auto rs = m.ApriRecordset(QStringLiteral("SELECT * FROM Righe WHERE Pagato=False"));
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_EQ(rs->lockType(), data::LockType::Pessimistic);
    rs->AddNew();
    rs->setValue(QStringLiteral("Id"), 7);
    rs->Update();
    // Counted by a new query, so the row must have been written by Update() and not just be held
    // in the recordset.
    EXPECT_EQ(righe(*m.ConnessioneStampa(), QStringLiteral("SELECT * FROM Righe WHERE Id=7")), 1);
    EXPECT_THROW(m.ApriRecordset(QStringLiteral("SELECT * FROM Mancante")), Error)
        << "errors reach the caller";
    data::Connection modello(accessString(c.modello));
    modello.open();
    EXPECT_EQ(righe(modello, QStringLiteral("SELECT * FROM Righe")), 1) << "the template itself is untouched";
}

TEST(ApriDatabaseStampa, ATemplateThatCannotBeCopiedShowsItsMessageOnceAndPreparesNothing) {
    Cartelle c;
    // A folder that bears a template's name: the path exists, but there is no file to copy.
    QDir().mkpath(c.dir.filePath(QStringLiteral("stampe/Cartella.mdb")));
    QFile rotto(c.dir.filePath(QStringLiteral("stampe/Rotto.mdb")));
    ASSERT_TRUE(rotto.open(QIODevice::WriteOnly));
    // This file can be copied but is not a database, so the preparation fails only when it opens
    // the connection. By then a copy exists, and it must be removed as well.
    rotto.write(QByteArray(4096, 'x'));
    rotto.close();
    // dice is the beginning of the expected text and not the whole of it.
    struct Caso {
        const char* nome;
        QString percorso;
        const char* dice;
    } casi[] = {
        {"missing template", c.dir.filePath(QStringLiteral("stampe/Manca.mdb")),
         "Impossibile trovare il file"},
        {"a folder in its place", c.dir.filePath(QStringLiteral("stampe/Cartella.mdb")),
         "Errore di accesso al percorso/file"},
        {"no file name after a slash", c.dir.filePath(QStringLiteral("stampe/")),
         "Impossibile trovare il file"},
        {"no file name after a backslash", QStringLiteral("C:\\stampe\\"), "Impossibile trovare il file"},
        {"an empty path", QString(), "Impossibile trovare il file"},
        {"a copy the connection cannot open", rotto.fileName(), ""},
    };
    for (const Caso& caso : casi) {
        ui::ScriptedMessages boxes;
        // Module and boxes are new for each case, so the count of boxes starts from zero and no
        // earlier copy can hide a wrong state.
        ModStampaProj m(Libreria, c.lavoro);
        try {
            m.ApriDatabaseStampa(caso.percorso);
            ADD_FAILURE() << caso.nome << ": prepared";
        } catch (const ErroreMostrato& e) {
            // ErroreMostrato means that the box has already been shown. Handing it to
            // mostraErrore, as a caller does, must add no second one, so the count below stays at
            // 1.
            m.mostraErrore(e); // the preparation's own handler
        }
        ASSERT_EQ(boxes.boxes().size(), 1) << caso.nome;
        EXPECT_EQ(boxes.box(0).icon, ui::Critical) << caso.nome;
        EXPECT_EQ(boxes.box(0).title, Libreria);
        EXPECT_TRUE(boxes.box(0).text.startsWith(QString::fromUtf8(caso.dice)))
            << boxes.box(0).text.toStdString();
        // After a failure connection, path and folder must all be gone, because a caller could
        // take any of them for a prepared print.
        EXPECT_FALSE(m.ConnessioneStampa()) << caso.nome << ": no connection on nothing";
        EXPECT_TRUE(m.copiaLavoro().isEmpty());
        EXPECT_TRUE(c.copie().isEmpty()) << caso.nome;
    }
}

TEST(ApriDatabaseStampa, AFailedPreparationAfterAGoodOneLeavesNoOldCopyToReadFrom) {
    Cartelle c;
    ui::ScriptedMessages boxes;
    ModStampaProj m(Libreria, c.lavoro);
    m.ApriDatabaseStampa(c.modello);
    // The earlier copy is given up although the new one cannot be made. If it stayed, the caller
    // could print the rows of the print before.
    EXPECT_THROW(m.ApriDatabaseStampa(c.dir.filePath(QStringLiteral("stampe/Manca.mdb"))), ErroreMostrato);
    EXPECT_FALSE(m.ConnessioneStampa());
    EXPECT_TRUE(c.copie().isEmpty());
}

TEST(ApriDatabaseStampa, OtherErrorsOfAPreparationAreShownPlainOnce) {
    ui::ScriptedMessages boxes;
    ModStampaProj m(Libreria, QDir::tempPath());
    // A plain Error has not been shown yet, so here mostraErrore does open a box, without an icon.
    // No preparation runs, and any existing folder will do as work folder.
    m.mostraErrore(Error(5, QStringLiteral("Qualcosa non va")));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.box(0).text, QStringLiteral("Qualcosa non va"));
    EXPECT_EQ(boxes.box(0).icon, 0);
}

TEST(ApriDatabaseStampa, CopiesOfProcessesThatNoLongerRunAreRemoved) {
    Cartelle c;
    QProcess finito;
    finito.start(QStringLiteral("true"));
    ASSERT_TRUE(finito.waitForFinished());
    // Qt returns 0 as the process id once the program has ended, and the fixed number is used
    // then. It stands for a process that does not run.
    const qint64 morto = finito.processId() ? finito.processId() : 999999;
    // The folder name carries the id of the process that made it, and this is how a later
    // preparation can tell an abandoned copy from one in use.
    const QString abbandonata = QStringLiteral("stampa-%1-abcdef").arg(morto);
    // The subfolder makes sure that the whole tree is removed; removing an empty folder would not
    // be enough.
    QDir(c.lavoro).mkpath(abbandonata + QStringLiteral("/sub"));
    QDir(c.lavoro).mkpath(QStringLiteral("stampa-1-vivo")); // a process that runs: its copy stays
    QDir(c.lavoro).mkpath(QStringLiteral("altro"));
    ModStampaProj m(Libreria, c.lavoro);
    m.ApriDatabaseStampa(c.modello);
    const QStringList rimaste = c.copie();
    EXPECT_FALSE(rimaste.contains(abbandonata));
    EXPECT_TRUE(rimaste.contains(QStringLiteral("stampa-1-vivo")));
    EXPECT_TRUE(QDir(c.lavoro).exists(QStringLiteral("altro")));
    // Those two are "stampa-1-vivo" and the copy just made; "altro" does not match the pattern and
    // is checked by itself above.
    EXPECT_EQ(rimaste.size(), 2);
}

TEST(ApriDatabaseStampa, TwoProcessesAtOnceEachReadOnlyTheirOwnRowsAndLeaveNoCopy) {
    Cartelle c;
    const QString sync = c.dir.filePath(QStringLiteral("sync"));
    QDir().mkpath(sync);
    QProcess uno, due;
    // Both processes get the same work folder, template and sync folder, with their own name and
    // the other's exchanged. Both are started before either is waited for, so that they can
    // overlap.
    uno.start(QStringLiteral(TIV_STAMPA_PROCESSO),
              {c.lavoro, c.modello, QStringLiteral("uno"), sync, QStringLiteral("due")});
    due.start(QStringLiteral(TIV_STAMPA_PROCESSO),
              {c.lavoro, c.modello, QStringLiteral("due"), sync, QStringLiteral("uno")});
    ASSERT_TRUE(uno.waitForFinished(60000));
    ASSERT_TRUE(due.waitForFinished(60000));
    EXPECT_EQ(uno.exitCode(), 0) << uno.readAllStandardError().toStdString();
    EXPECT_EQ(due.exitCode(), 0) << due.readAllStandardError().toStdString();
    // The whole output is compared, so a row of the other process, a missing one or a changed
    // order makes the test fail.
    EXPECT_EQ(QString::fromUtf8(uno.readAllStandardOutput()), QStringLiteral("uno-1\nuno-2\nuno-3\n"));
    EXPECT_EQ(QString::fromUtf8(due.readAllStandardOutput()), QStringLiteral("due-1\ndue-2\ndue-3\n"));
    EXPECT_FALSE(QFile::exists(QDir(sync).filePath(QStringLiteral("uno.log")))) << "no box was shown";
    EXPECT_TRUE(c.copie().isEmpty()) << "no copy stays after the processes end";
    // This is the default work folder and not the one passed to the processes.
    const QStringList predefinite =
        QDir(sys::workFolder()).entryList({QStringLiteral("stampa-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_TRUE(predefinite.isEmpty())
        << "the library's own module cleared its copy at the end: " << predefinite.join(' ').toStdString();
}

} // namespace
