// The bank deposit libraries started from the shell's launcher by the menu codes "Versamenti" and
// "VersamentiCaveau" of the test company's installation (SQLite, or the test MariaDB), through the built
// plugins: the day's four hall-cash deposits typed by key name and saved, then the vault deposits of that day
// checked against what the vault holds, and a second Start opening another form.

#include "extensions/deposits/hallcash/postaversamenti.h"
#include "extensions/deposits/hallcash/tests/versamentifixture.h"
#include "platform/com/dispatch.h"
#include "platform/com/objects.h"
#include "platform/ui/caption.h"
#include "toolkit/launcher/lancio.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tiv::versamenti::test {
namespace {

// The forms the plugin shows, reached by their controls' names (the plugin carries its own copy of the
// class).
QList<QWidget*> aperte() {
    // The vault form carries the same object name, so both kinds are listed. Closed forms are left
    // out by the visibility check.
    QList<QWidget*> r;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FrmVersamenti") && w->isVisible())
            r << w;
    return r;
}

QPushButton* pulsante(QWidget* f, const QString& nome) {
    return f->findChild<QPushButton*>(nome);
}

// Looks below the FrmTastiera child, so a button of the same text elsewhere on the form is not
// taken. The child must exist; a caption that is not found gives null.
QPushButton* tasto(QWidget* f, const QString& didascalia) {
    for (QPushButton* b : f->findChild<QWidget*>(QStringLiteral("FrmTastiera"))->findChildren<QPushButton*>())
        if (b->text() == didascalia)
            return b;
    return nullptr;
}

class AvvioVersamentiTest : public VersamentiTest {
protected:
    void SetUp() override {
        VersamentiTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // checked here before going on.
        if (HasFatalFailure() || IsSkipped())
            return;
        for (const char* libreria : {"TivGiroconto", "TivGirocontoCaveau"})
            ASSERT_EQ(com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/") + QLatin1String(libreria) +
                                               QStringLiteral(".so"),
                                           false),
                      com::registration::Done)
                << libreria;
    }
    // The windows are closed and their pending events handled before the base fixture is taken
    // down.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
        QApplication::processEvents();
        VersamentiTest::TearDown();
    }
    // The launcher call returns no form, so the new one is found by comparing the visible forms
    // before and after. Null means that none was opened.
    QWidget* lancia(const QString& codice = QStringLiteral("Versamenti")) {
        const QList<QWidget*> prima = aperte();
        toolkit::lancio::eseguiComando({object.get(), inst().path(), QStringLiteral("base")}, codice, 1, 1,
                                       QString());
        for (QWidget* w : aperte())
            if (!prima.contains(w))
                return w;
        return nullptr;
    }
    // Returns void because ASSERT_TRUE needs it. A failed assertion leaves just this function,
    // which is why the calls are wrapped in ASSERT_NO_FATAL_FAILURE.
    void deposito(QWidget* f, int tipo, const QStringList& tasti) {
        pulsante(f, QStringLiteral("CmdApparecchio(%1)").arg(tipo))->click();
        for (const QString& t : tasti + QStringList{QStringLiteral("Salva")}) {
            QPushButton* b = tasto(f, t);
            ASSERT_TRUE(b) << t.toStdString();
            // The confirmation appears during the click on Salva, so its answer must be ready
            // before the click.
            if (t == u"Salva")
                boxes.answer(ui::Yes);
            b->click();
        }
    }
};

TEST_F(AvvioVersamentiTest, BothFormsFromTheLauncherTheDaysDepositsAndTheVaultTheyLeave) {
    // The vault starts at 1000 from the day before, so that the deposits of the day itself can be
    // seen to lower it.
    caveau(Oggi.addDays(-1), QStringLiteral("1000"));
    QWidget* f = lancia();
    ASSERT_TRUE(f) << boxes.texts().join(u'|').toStdString();
    EXPECT_TRUE(f->isMaximized());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("..:: Versamenti in banca ::.."));
    ASSERT_NO_FATAL_FAILURE(deposito(f, Contanti, {"1", "0", "0"}));
    ASSERT_NO_FATAL_FAILURE(deposito(f, Caveau, {"5", "0"}));
    ASSERT_NO_FATAL_FAILURE(deposito(f, Moneta, {"2", "0"}));
    ASSERT_NO_FATAL_FAILURE(deposito(f, CassaBar, {"1", "0"}));
    // Four confirmations and no other box: no save was refused and no choice of a type found an
    // entry still open.
    EXPECT_EQ(boxes.texts(), QStringList(4, QStringLiteral("Confermi il salvataggio?")));

    const qint64 id = ultimaTesta();
    // The four deposits share one header, whose Pos is 100 + 50 + 20 + 10 = 180.
    EXPECT_EQ(teste(), QStringList{QStringLiteral("%1|Giroconto Versamento||L'1|Cassiere|0|0|180").arg(id)});
    // The cash line gathers three types, 100 + 20 + 10 = 130, the vault line keeps its own 50, and
    // the bank line has the sum. The first deposit creates the bank and cash lines, the second
    // adds the vault line.
    EXPECT_EQ(linee(id), (QStringList{QStringLiteral("Versamento|180|0|01.01.20"),
                                      QStringLiteral("Cassa Ludora|0|130|01.01.01"),
                                      QStringLiteral("Cassa Caveau|0|50|01.01.14")}));
    EXPECT_EQ(f->findChild<QLabel*>(QStringLiteral("LabTotali"))->text(),
              QStringLiteral("Totale Versamenti del 20/05/2024 -> €  180"));
    EXPECT_EQ(ui::caption(pulsante(f, QStringLiteral("CmdApparecchio(3)"))),
              QStringLiteral("VALORE CAVEAU: € 950"));

    // The vault form on that date: the vault holds the closing's 1000 less the hall-cash form's 50.
    boxes.clear();
    QWidget* v = lancia(QStringLiteral("VersamentiCaveau"));
    ASSERT_TRUE(v) << boxes.texts().join(u'|').toStdString();
    EXPECT_TRUE(v->isMaximized());
    EXPECT_FALSE(pulsante(v, QStringLiteral("CmdApparecchio(2)"))->isVisible());
    // 1000 is more than the 950 left, so after the confirmation the form shows the balance, and
    // the number of headers stays at one.
    ASSERT_NO_FATAL_FAILURE(deposito(v, Contanti, {"1", "0", "0", "0"}));
    ASSERT_EQ(boxes.texts(), (QStringList{QStringLiteral("Confermi il salvataggio?"),
                                          QStringLiteral("Attenzione!Valore del caveau di 950 €")}));
    EXPECT_EQ(boxes.box(1).title, QStringLiteral("Caveau"));
    EXPECT_EQ(boxes.box(1).icon, ui::Critical);
    EXPECT_EQ(teste().size(), 1);
    // Gives up the refused entry before the next one is typed.
    tasto(v, QStringLiteral("Annulla"))->click();
    // Exactly the balance is accepted, which empties the vault.
    ASSERT_NO_FATAL_FAILURE(deposito(v, Contanti, {"9", "5", "0"}));
    const qint64 idCaveau = ultimaTesta();
    // The vault form writes a header of its own with the type in Annotazioni; the hall-cash header
    // of the same date keeps its 180.
    EXPECT_EQ(
        teste(),
        (QStringList{QStringLiteral("%1|Giroconto Versamento||L'1|Cassiere|0|0|180").arg(id),
                     QStringLiteral("%1|Giroconto Versamento|Contanti|L'1|Cassiere|0|0|950").arg(idCaveau)}));
    // The amount leaves account 01.01.14, the one the hall-cash form's vault line uses, so both
    // forms draw on the same balance.
    EXPECT_EQ(linee(idCaveau), (QStringList{QStringLiteral("Contanti|0|950|01.01.14"),
                                            QStringLiteral("Versamento Contanti|950|0|01.01.20")}));
    // The total covers the headers of both forms: 180 + 950 = 1130.
    EXPECT_EQ(v->findChild<QLabel*>(QStringLiteral("LabTotali"))->text(),
              QStringLiteral("Totale Versamenti del 20/05/2024 -> €  1130"));
    boxes.clear();
    // The keys spell 0,01. With the vault at 0 even one cent is refused; the box at index 0 is the
    // confirmation, the one at index 1 the refusal.
    ASSERT_NO_FATAL_FAILURE(deposito(v, Moneta, {",", "0", "1"}));
    EXPECT_EQ(boxes.texts().value(1), QStringLiteral("Attenzione!Valore del caveau di 0 €"));
    EXPECT_EQ(teste().size(), 2);
    v->close();

    // Every Start opens another form.
    QWidget* seconda = lancia();
    // The vault form was closed before this, so the two forms counted below are the first
    // hall-cash form and this one.
    ASSERT_TRUE(seconda);
    EXPECT_NE(seconda, f);
    EXPECT_EQ(aperte().size(), 2);
}

} // namespace
} // namespace tiv::versamenti::test
