#pragma once

// What the tests of the updater's windows share: scripted boxes under the program's title, a clean state of
// the process on a temporary installation, the settings of the updater removed after each test.

#include "platform/sys/settings.h"
#include "platform/ui/messages.h"
#include "platform/ui/scriptedmessages.h"
#include "updater/core/impostazioni.h"
#include "updater/core/stato.h"
#include "updater/tests/registroguasto.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <ostream>

// Texts readable in the failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace tiv::updara::test {

class Finestre : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ui::setProgramTitle(QStringLiteral("UpdaraS"));
        stato() = Stato{};
        stato().PercorsoInstallazione = dir_.path() + u'/';
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            delete w;
        sys::UserSettings::remove(AppTivora, SezioneUpdara);
        sys::UserSettings::remove(AppPelvar, SezioneTest);
        ui::setProgramTitle({});
    }
    static void metti(const QString& chiave, const QString& valore) {
        sys::UserSettings::save(AppTivora, SezioneUpdara, chiave, valore);
    }
    // The three proxy values stored.
    static void memorizza(const char* proxy, const char* indirizzo, const char* porta) {
        metti(ChiaveProxy, QString::fromLatin1(proxy));
        metti(ChiaveIndirizzo, QString::fromLatin1(indirizzo));
        metti(ChiavePorta, QString::fromLatin1(porta));
    }

    QTemporaryDir dir_;
    ui::ScriptedMessages boxes_;
};

// A grab of a window for the eye, in the build's test folder.
inline void fotografa(QWidget& w, const QString& nome) {
    w.grab().save(QStringLiteral(TIV_BUILD_DIR "/tests/") + nome);
}

} // namespace tiv::updara::test
