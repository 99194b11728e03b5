// The structure update of the companies at the end of an update: the application object over the
// installation made by the installation maker, bin/Strubel behind a script that notes each run.

#include "platform/com/objects.h"
#include "platform/ui/scriptedmessages.h"
#include "tools/installation.h"
#include "updater/core/installa.h"
#include "updater/core/stato.h"
#include "updater/program/catenascaricamento.h"
#include "updater/program/fine.h"
#include "updater/program/frmaggiornamento.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tiv::updara {
namespace {

class Verifica : public ::testing::Test {
protected:
    void lay(const QStringList& codici) {
        static const int registrato =
            com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/TivoraApplicazione.so"), false);
        ASSERT_EQ(registrato, com::registration::Done);
        ASSERT_TRUE(dir_.isValid());
        tools::InstallationOptions options;
        options.folder = dir_.path() + QStringLiteral("/inst");
        for (const QString& c : codici)
            options.companies.append({c, QStringLiteral("Sala ") + c, {}, {}, {}, false, false});
        QString error;
        const auto made = tools::makeInstallation(options, &error);
        ASSERT_TRUE(made) << error.toStdString();
        inst_ = made->folder;
        stato() = Stato{};
        stato().PercorsoInstallazione = inst_;
        // Each run noted at its start and at its end, with its exit status.
        QFile script(inst_ + QStringLiteral("bin/Strubel"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho \"inizio $1\" >> \"" + QFile::encodeName(corse()) +
                     "\"\n\"" TIV_BUILD_DIR "/bin/Strubel\" \"$1\"\nesito=$?\necho \"fine $esito\" >> \"" +
                     QFile::encodeName(corse()) + "\"\nexit $esito\n");
        script.close();
        QFile::setPermissions(script.fileName(), QFile::permissions(script.fileName()) | QFile::ExeOwner);
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            delete w;
    }
    QString corse() const { return dir_.path() + QStringLiteral("/corse.txt"); }
    QStringList righeCorse() const {
        QFile f(corse());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList r = QString::fromUtf8(f.readAll()).split(u'\n');
        r.removeAll(QString());
        return r;
    }
    QStringList elenco(FrmAggiornamento& w) const {
        auto* l = w.findChild<QListWidget*>(QStringLiteral("Cmbazienda"));
        QStringList r;
        for (int i = 0; i < l->count(); ++i)
            r << l->item(i)->text();
        return r;
    }
    QString riga(const char* codice) const {
        return QStringLiteral("inizio ") + inst_ + u',' + QLatin1String(codice);
    }

    QTemporaryDir dir_;
    QString inst_;
    ui::ScriptedMessages boxes_;
};

TEST_F(Verifica, AFailedCompanyIsReportedKeptInTheMarkerAndAloneTriedAgain) {
    lay({QStringLiteral("0001"), QStringLiteral("0002")});
    const QString db = inst_ + QStringLiteral("database/0002.mdb");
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
    QFile::remove(corse());
    fine.VerificaDatabase();
    EXPECT_EQ(righeCorse(), (QStringList{riga("0002"), "fine 0"}));
    EXPECT_EQ(boxes_.boxes().size(), 1);
    EXPECT_FALSE(modelloInAttesa(inst_));
}

TEST_F(Verifica, WithoutTheModelOrWithoutCompaniesNothingIsStarted) {
    lay({QStringLiteral("0001")});
    FrmAggiornamento w(QStringLiteral("4.0.4"));
    FineAggiornamento fine(w);
    fine.VerificaDatabase();
    EXPECT_EQ(elenco(w), QStringList{"0001"});
    EXPECT_EQ(righeCorse(), QStringList());

    // No company: the marker waits, nothing runs.
    QTemporaryDir altra;
    tools::InstallationOptions options;
    options.folder = altra.path();
    const auto vuota = tools::makeInstallation(options);
    ASSERT_TRUE(vuota);
    stato().PercorsoInstallazione = vuota->folder;
    scriviModello(vuota->folder, {});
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
        scriviModello(inst_, {});
        boxes_.clear();
        FrmAggiornamento w(QStringLiteral("4.0.4"), registroUtente(), catenaScaricamento());
        QSignalSpy finito(&w, &FrmAggiornamento::finito);
        // The final page, where "Avanti ->" reads "Fine".
        w.guida().Passo = 1;
        w.findChild<QPushButton*>(QStringLiteral("CmdAvanti"))->click();
        ASSERT_EQ(w.guida().Passo, 2);
        w.findChild<QPushButton*>(QLatin1String(bottone))->click();
        EXPECT_EQ(finito.size(), 1);
        if (QByteArray(bottone) == "CmdAvanti") {
            EXPECT_EQ(boxes_.texts(), QStringList());
        } else {
            ASSERT_EQ(boxes_.texts().size(), 1);
            EXPECT_TRUE(boxes_.texts()[0].startsWith(QLatin1String("53 - ")))
                << boxes_.texts()[0].toStdString();
        }
        EXPECT_EQ(elenco(w), QStringList{"0001"});
        EXPECT_EQ(aziendeAggiornate(inst_), QStringList());
        EXPECT_TRUE(modelloInAttesa(inst_));
    }
}

} // namespace
} // namespace tiv::updara
