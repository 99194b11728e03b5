#pragma once

// The real collector program of the build in an installation of a test with company "BASE" (the collector
// opens its company at its start): the program folder vosko/ with its exchange and log folders, the
// configuration of the test, the program started from its command line and ended with the test.

#include "platform/com/objects.h"
#include "platform/serial/tests/serialpairs.h"
#include "platform/sys/settings.h"
#include "tests/support/installationcache.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tiv::collector::test {

// The program in an installation of the test, on a port the test has set.
class ProgrammaDiProva : public ::testing::Test {
protected:
    ~ProgrammaDiProva() override {
        if (programma_.state() != QProcess::NotRunning) {
            programma_.terminate();
            programma_.waitForFinished(5000);
        }
    }
    QString vosko() const { return dir_.filePath(QStringLiteral("vosko")) + u'/'; }
    void avviaProgramma(const QByteArray& config) {
        tools::InstallationOptions installazione;
        installazione.folder = dir_.path();
        installazione.companies << tools::CompanyOptions{
            QStringLiteral("BASE"), QStringLiteral("Sala"), {}, {}, {}};
        QString errore;
        ASSERT_TRUE(tiv::test::layInstallation(installazione, &errore)) << errore.toStdString();
        ASSERT_EQ(com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/TivoraApplicazione.so"), false),
                  com::registration::Done);
        QDir(dir_.path()).mkpath(QStringLiteral("vosko/Vosko"));
        QDir(dir_.path()).mkpath(QStringLiteral("vosko/log"));
        QFile::link(QStringLiteral(TIV_BUILD_DIR "/bin"), dir_.filePath(QStringLiteral("bin")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TIV_BUILD_DIR "/vosko/TivoraRadioSALA"),
                                vosko() + QStringLiteral("TivoraRadioSALA")));
        QFile f(vosko() + QStringLiteral("Config.rda"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(config);
        f.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        programma_.setProcessEnvironment(env);
        programma_.setProcessChannelMode(QProcess::ForwardedChannels);
        programma_.start(vosko() + QStringLiteral("TivoraRadioSALA"),
                         {dir_.path() + QStringLiteral("/,BASE,1")});
        ASSERT_TRUE(programma_.waitForStarted(5000));
    }

    QTemporaryDir dir_;
    QProcess programma_;
};

// The program with its port 7 on pair `coppia` of the fixture.
class ProgrammaInPty : public ProgrammaDiProva {
protected:
    explicit ProgrammaInPty(int coppia)
        : pair_(tiv::test::serialPair(coppia)) {
        sys::UserSettings::save(sys::UserSettings::Platform, QStringLiteral("PorteSeriali"),
                                QStringLiteral("COM7"), pair_.portEnd);
        // What an earlier test's devices sent after its port closed would reach this test's port.
        tiv::test::DeviceEnd(pair_.portEnd).drain();
    }

    tiv::test::SerialPair pair_;
};

} // namespace tiv::collector::test
