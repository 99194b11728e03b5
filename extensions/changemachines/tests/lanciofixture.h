#pragma once

// The change-machine library started from the shell's launcher by the menu code "CAMBIAMONETE" of the test
// company's installation, through the built plugin, and the helpers that drive its modal windows.

#include "extensions/changemachines/tests/registrazionefixture.h"
#include "platform/com/objects.h"
#include "platform/sys/dates.h"
#include "toolkit/launcher/lancio.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace tiv::cambiamonete::test {

inline QWidget* aperta(const char* nome) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(nome) && w->isVisible())
            return w;
    return nullptr;
}

inline QPushButton* pulsante(QWidget* w, const QString& nome) {
    return w ? w->findChild<QPushButton*>(nome) : nullptr;
}

// Clicks `b`, which opens a modal window named `finestra`, and runs `dentro` on it while it is shown; the
// window is closed afterwards if `dentro` left it open.
inline void modale(QPushButton* b, const char* finestra, const std::function<void(QWidget*)>& dentro) {
    ASSERT_TRUE(b);
    bool visto = false;
    QTimer::singleShot(0, [&] {
        QWidget* w = aperta(finestra);
        visto = w != nullptr;
        if (w) {
            EXPECT_TRUE(w->isModal()) << finestra;
            dentro(w);
        }
        if (QWidget* ancora = aperta(finestra))
            ancora->close();
    });
    b->click();
    EXPECT_TRUE(visto) << finestra;
}

class AvvioTest : public RegistrazioneTest {
protected:
    void SetUp() override {
        RegistrazioneTest::SetUp();
        static const int registrata =
            com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/TivCambiamonete.so"), false);
        ASSERT_EQ(registrata, com::registration::Done);
        sys::Clock::setFixed(QDateTime(QDate(2024, 3, 14), QTime(9, 0)));
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
        QApplication::processEvents();
        sys::Clock::reset();
        RegistrazioneTest::TearDown();
    }
    QWidget* lancia() {
        toolkit::lancio::eseguiComando({object.get(), inst().path(), QStringLiteral("base")},
                                       QStringLiteral("CAMBIAMONETE"), 1, 1, QString());
        return aperta("FrmArchivi");
    }
    // Change machines 11, 12 and 13 of the fixture, then 14 to 30 (20 in all), an active machine of
    // collection type 6 and an inactive change machine.
    void venti() {
        for (int id = 14; id <= 30; ++id)
            macchina(id);
        run(QStringLiteral("insert into Apparecchi (idscheda, CodiceInterno, NomeScheda, TipologiaIncasso, "
                           "OrdineIncasso, attiva) values (40, 'S40', 'Slot', 6, 0, 1)"));
        run(QStringLiteral("insert into Apparecchi (idscheda, CodiceInterno, NomeScheda, TipologiaIncasso, "
                           "OrdineIncasso, attiva) values (41, 'X41', 'Spento', 2, 0, 0)"));
    }
};

} // namespace tiv::cambiamonete::test
