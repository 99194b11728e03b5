#pragma once

// What the window's tests share: a logged-in installation handed to the shell state, the stand-in's
// records emptied, the menu theme value removed.

#include "appobject/tests/appfixture.h"
#include "platform/sys/settings.h"
#include "platform/ui/messages.h"
#include "shell/shell.h"
#include "shell/window/tests/shellstub.h"

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tiv::shell::test {

class FinestraTest : public tiv::app::test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        login();
        azzera();
        stato().applicazione = object.get();
        stato().app = &app();
        stato().PercorsoInstallazione = inst().path();
        stato().UtenteCorrente = QStringLiteral("Administrator");
        app().setData(QStringLiteral("15/01/2024"));
        sys::UserSettings::remove(QStringLiteral("TivSala"), QStringLiteral("Menu"));
        ui::setProgramTitle(QStringLiteral("Ludora")); // as the shell's start-up sets it
    }
    void TearDown() override {
        ui::setProgramTitle({});
        azzera();
        sys::UserSettings::remove(QStringLiteral("TivSala"), QStringLiteral("Menu"));
    }
    void stile(const QString& valore) {
        app().SalvaSettaggio(QStringLiteral("StileMenu"), QStringLiteral("Salvataggio"), valore);
    }
};

} // namespace tiv::shell::test
