#pragma once

// The structure update of the companies at the end of an update: the application object over the
// installation made by the installation maker, bin/Strubel behind a script that notes each run.

#include "platform/com/objects.h"
#include "platform/ui/scriptedmessages.h"
#include "tools/installation.h"
#include "updater/core/stato.h"
#include "updater/program/frmaggiornamento.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tiv::updara {

class Verifica : public ::testing::Test {
protected:
    void lay(const QStringList& codici) {
        QList<tools::CompanyOptions> aziende;
        for (const QString& c : codici)
            aziende.append({c, QStringLiteral("Sala ") + c, {}, {}, {}, false, false});
        lay(aziende);
    }
    // The installation with these companies (SQLite ones unless a connection string is given).
    void lay(const QList<tools::CompanyOptions>& aziende) {
        static const int registrato =
            com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/TivoraApplicazione.so"), false);
        ASSERT_EQ(registrato, com::registration::Done);
        ASSERT_TRUE(dir_.isValid());
        tools::InstallationOptions options;
        options.folder = dir_.path() + QStringLiteral("/inst");
        options.companies = aziende;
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

} // namespace tiv::updara
