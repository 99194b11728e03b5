// The structure update of the companies at the end of an update, on SQLite companies.

#include "updater/core/installa.h"
#include "updater/program/catenascaricamento.h"
#include "updater/program/fine.h"
#include "updater/tests/verifica_fixture.h"

#include <QPushButton>
#include <QSignalSpy>

namespace tiv::updara {
namespace {

// Runs the update twice on two companies with 0002's database renamed away the first time. What
// the first run leaves in the installation decides which companies the second one starts.
TEST_F(Verifica, AFailedCompanyIsReportedKeptInTheMarkerAndAloneTriedAgain) {
    lay({QStringLiteral("0001"), QStringLiteral("0002")});
    const QString db = inst_ + QStringLiteral("database/0002.mdb");
    // With its file gone the run for 0002 ends with status 1; the same rename backwards below
    // repairs it.
    ASSERT_TRUE(QFile::rename(db, db + QStringLiteral(".via")));
    scriviModello(inst_, {});
    FrmAggiornamento w(QStringLiteral("4.0.4"));
    FineAggiornamento fine(w);
    fine.VerificaDatabase();
    EXPECT_EQ(elenco(w), (QStringList{"0001", "0002"}));
    // One after the other, each waited for.
    EXPECT_EQ(righeCorse(), (QStringList{riga("0001"), "fine 0", riga("0002"), "fine 1"}));
    ASSERT_EQ(boxes_.boxes().size(), 1);
    EXPECT_EQ(boxes_.box(0).text,
              QStringLiteral(
                  "Aggiornamento del database non riuscito per le aziende: 0002\rVedere log/Strubel.log."));
    EXPECT_EQ(boxes_.box(0).icon, ui::Exclamation);
    EXPECT_TRUE(modelloInAttesa(inst_));
    EXPECT_EQ(aziendeAggiornate(inst_), QStringList{"0001"});

    // "Aggiorna Database" later: only the company left, which now succeeds; the marker goes.
    ASSERT_TRUE(QFile::rename(db + QStringLiteral(".via"), db));
    // The script appends to this file, so without the removal the first pass's four lines would
    // still be there to be compared.
    QFile::remove(corse());
    fine.VerificaDatabase();
    EXPECT_EQ(righeCorse(), (QStringList{riga("0002"), "fine 0"}));
    // The count covers both passes, so one box means that the second pass added none.
    EXPECT_EQ(boxes_.boxes().size(), 1);
    EXPECT_FALSE(modelloInAttesa(inst_));
}

TEST_F(Verifica, WithoutTheModelOrWithoutCompaniesNothingIsStarted) {
    lay({QStringLiteral("0001")});
    FrmAggiornamento w(QStringLiteral("4.0.4"));
    FineAggiornamento fine(w);
    fine.VerificaDatabase();
    // The company is listed in the window even though no run is started for it.
    EXPECT_EQ(elenco(w), QStringList{"0001"});
    EXPECT_EQ(righeCorse(), QStringList());

    // No company: the marker waits, nothing runs.
    QTemporaryDir altra;
    tools::InstallationOptions options;
    options.folder = altra.path();
    const auto vuota = tools::makeInstallation(options);
    ASSERT_TRUE(vuota);
    // From here the update works on the empty installation, while inst_ still names the first one.
    stato().PercorsoInstallazione = vuota->folder;
    scriviModello(vuota->folder, {});
    // The copied script still writes to the first installation's notes file, as the path is
    // written inside it. A run started here by mistake would therefore show up in righeCorse().
    QFile::copy(inst_ + QStringLiteral("bin/Strubel"), vuota->folder + QStringLiteral("bin/Strubel"));
    fine.VerificaDatabase();
    EXPECT_EQ(elenco(w), QStringList());
    EXPECT_EQ(righeCorse(), QStringList());
    EXPECT_TRUE(boxes_.texts().isEmpty());
}

TEST_F(Verifica, AMissingStrubelEndsFineSilentlyAndIsReportedFromAggiornaDatabase) {
    lay({QStringLiteral("0001")});
    QFile::remove(inst_ + QStringLiteral("bin/Strubel"));
    for (const char* bottone : {"CmdAvanti", "CmdAggiorna"}) {
        SCOPED_TRACE(bottone);
        // Written again on each pass so that both buttons start from a waiting model.
        scriviModello(inst_, {});
        boxes_.clear();
        FrmAggiornamento w(QStringLiteral("4.0.4"), registroUtente(), catenaScaricamento());
        QSignalSpy finito(&w, &FrmAggiornamento::finito);
        // The final page, where "Avanti ->" reads "Fine".
        w.guida().Passo = 1;
        w.findChild<QPushButton*>(QStringLiteral("CmdAvanti"))->click();
        ASSERT_EQ(w.guida().Passo, 2);
        w.findChild<QPushButton*>(QLatin1String(bottone))->click();
        // The window finishes once with either button; only the box differs.
        EXPECT_EQ(finito.size(), 1);
        if (QByteArray(bottone) == "CmdAvanti") {
            EXPECT_EQ(boxes_.texts(), QStringList());
        } else {
            ASSERT_EQ(boxes_.texts().size(), 1);
            EXPECT_TRUE(boxes_.texts()[0].startsWith(QLatin1String("53 - ")))
                << boxes_.texts()[0].toStdString();
        }
        EXPECT_EQ(elenco(w), QStringList{"0001"});
        // No run succeeded, so no company is noted as updated and the marker still waits.
        EXPECT_EQ(aziendeAggiornate(inst_), QStringList());
        EXPECT_TRUE(modelloInAttesa(inst_));
    }
}

} // namespace
} // namespace tiv::updara
