// The menu style chooser: what Salva stores, and the next start showing it.
#include "shell/window/frmtipomenu.h"

#include "platform/sys/error.h"
#include "platform/ui/messages.h"
#include "shell/window/frmmenuprincipale.h"
#include "shell/window/tests/finestrafixture.h"
#include "tests/support/bordofisso.h"

#include <QAbstractButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tiv::shell;
using namespace tiv::shell::test;

namespace {

// Every test reads the saved style through the application's settings and reaches the chooser's
// controls by object name, so renaming a control breaks these tests.
class TipoMenu : public FinestraTest {
protected:
    // The fallback "(nessuno)" is returned when nothing is stored, which lets a test tell "never
    // saved" from either of the two real values.
    QVariant stileSalvato() {
        return app().LeggiSettaggio(QStringLiteral("StileMenu"), QStringLiteral("Salvataggio"),
                                    QStringLiteral("(nessuno)"));
    }
    // findChild gives nullptr for an unknown name, and the callers use the result without a check.
    static QAbstractButton* pulsante(FrmTipoMenu& f, const char* name) {
        return f.findChild<QAbstractButton*>(QString::fromLatin1(name));
    }
};

} // namespace

TEST_F(TipoMenu, FinestraESceltaIniziale) {
    FrmTipoMenu f;
    EXPECT_EQ(f.windowTitle(), "..:: Tipo Menu ::..");
    EXPECT_EQ(f.size(), QSize(441, 257));
    EXPECT_EQ(pulsante(f, "OptAnimato")->text(), "Menu Dinamico");
    EXPECT_EQ(pulsante(f, "Option1")->text(), "Menu Statico");
    EXPECT_FALSE(pulsante(f, "OptAnimato")->isChecked());
    // Neither option starts out checked, which is why saving without any choice is a case of its
    // own in the next test.
    EXPECT_FALSE(pulsante(f, "Option1")->isChecked());
    // The two options are one group.
    pulsante(f, "OptAnimato")->click();
    pulsante(f, "Option1")->click();
    EXPECT_FALSE(pulsante(f, "OptAnimato")->isChecked());
    EXPECT_TRUE(pulsante(f, "Option1")->isChecked());
    f.grab().save("/tmp/tivshellwindow-frmtipomenu.png");
}

TEST_F(TipoMenu, SalvaMemorizzaELoStileValeAlProssimoAvvio) {
    struct Caso {
        const char* opzione; // nullptr: neither chosen
        const char* valore;
        bool dinamico;
    };
    // The third case presses Salva with no option chosen and expects the static style.
    const QList<Caso> casi = {
        {"OptAnimato", "Dinamico", true}, {"Option1", "Statico", false}, {nullptr, "Statico", false}};
    for (const Caso& c : casi) {
        boxes.clear();
        // The answers are queued before the click: Yes for the confirmation, then Ok for the
        // notice about the restart.
        boxes.answer(tiv::ui::Yes).answer(tiv::ui::Ok);
        int terminato = 0;
        {
            FrmTipoMenu f;
            // Replaced by a counter, so that the request to end the program can be observed while
            // the test keeps running.
            f.terminaProgramma = [&] { ++terminato; };
            if (c.opzione)
                pulsante(f, c.opzione)->click();
            QTest::mouseClick(pulsante(f, "CmdSalva"), Qt::LeftButton);
        }
        // An assertion that stops the test, since the lines below index boxes 0 and 1.
        ASSERT_EQ(boxes.boxes().size(), 2);
        EXPECT_EQ(boxes.box(0).text, "Confermi la modifica dello stile del menu?");
        EXPECT_EQ(boxes.box(0).title, "Settaggi");
        EXPECT_EQ(boxes.box(0).buttons, tiv::ui::YesNo);
        EXPECT_EQ(boxes.box(0).icon, tiv::ui::Question);
        EXPECT_EQ(boxes.box(1).text,
                  QString::fromUtf8("La modifica verrà attivata dopo il riavvio del programma. "));
        EXPECT_EQ(boxes.box(1).title, "Ludora");
        EXPECT_EQ(boxes.box(1).icon, tiv::ui::Information);
        EXPECT_EQ(stileSalvato(), c.valore);
        EXPECT_EQ(terminato, 1);

        // A newly built main window plays the next start and has to pick the style up from the
        // settings. Its timer is stopped so that the opening check does not run here.
        FrmMenuPrincipale prossimo;
        prossimo.findChild<QTimer*>("Timer1")->stop();
        EXPECT_EQ(prossimo.dinamico(), c.dinamico) << c.valore;
    }
}

TEST_F(TipoMenu, RispostaNoEAnnullaNonSalvano) {
    FrmTipoMenu f;
    int terminato = 0;
    f.terminaProgramma = [&] { ++terminato; };
    f.show();
    pulsante(f, "OptAnimato")->click();
    // A single answer is enough: after No there is no second box, nothing is stored and the
    // chooser stays open.
    boxes.answer(tiv::ui::No);
    QTest::mouseClick(pulsante(f, "CmdSalva"), Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{"Confermi la modifica dello stile del menu?"});
    EXPECT_EQ(stileSalvato(), "(nessuno)");
    EXPECT_TRUE(f.isVisible());

    // CmdCanc closes without asking, so the number of boxes is still 1 from the refused save.
    QTest::mouseClick(pulsante(f, "CmdCanc"), Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(stileSalvato(), "(nessuno)");
    EXPECT_EQ(terminato, 0);
}

TEST_F(TipoMenu, BordoFisso) {
    FrmTipoMenu f;
    f.show();
    tiv::test::verificaBordoFisso(f);
    EXPECT_EQ(f.size(), QSize(441, 257));
}

TEST_F(TipoMenu, SalvataggioFallitoMostraLErroreEProsegue) {
    FrmTipoMenu f;
    int terminato = 0;
    f.terminaProgramma = [&] { ++terminato; };
    // The storing step is swapped for one that throws, which drives the click into its error path.
    // The box then shows the error's number, " - " and its description.
    f.salvaStile = [](const QString&) {
        throw tiv::Error(-2147467259, QStringLiteral("Archivio delle preferenze in sola lettura"));
    };
    f.show();
    pulsante(f, "OptAnimato")->click();
    boxes.answer(tiv::ui::Yes).answer(tiv::ui::Ok);
    QTest::mouseClick(pulsante(f, "CmdSalva"), Qt::LeftButton);
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.box(1).text, "-2147467259 - Archivio delle preferenze in sola lettura");
    EXPECT_EQ(boxes.box(1).icon, tiv::ui::Critical);
    EXPECT_EQ(boxes.box(1).title, "Ludora");
    // No word of a change to come, the program goes on and the chooser stays open for another try.
    EXPECT_EQ(terminato, 0);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(stileSalvato(), "(nessuno)");
}
