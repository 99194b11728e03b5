// The bar-and-tobacco library started from the shell's launcher by the menu codes "BAR" and "TABACCHI" of a
// temporary installation: the print code chooses the window, Modale makes Start wait, a second Start gives a
// fresh window, and the venue and account association decide what the load does.

#include "extensions/bartobacco/bartabacchi.h"
#include "extensions/bartobacco/tests/barfixture.h"
#include "platform/com/objects.h"
#include "platform/sys/error.h"
#include "toolkit/launcher/lancio.h"
#include "toolkit/librocassa/tests/librofixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace tiv::bartabacchi::test {
namespace {

// Hidden windows are left out, so one that has been closed but not yet destroyed does not count as
// open.
QList<QWidget*> aperte(const char* nome) {
    QList<QWidget*> trovate;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(nome) && w->isVisible())
            trovate << w;
    return trovate;
}

// Gives the first match or null; a test that cares about duplicates has to count with aperte.
QWidget* aperta(const char* nome) {
    const auto f = aperte(nome);
    return f.isEmpty() ? nullptr : f.first();
}

class AvvioTest : public librocassa::test::LibroTest {
protected:
    // The static makes the library register once per process, in the first test that runs. Its
    // result is checked again before each test, so a failed registration stops them all.
    void SetUp() override {
        LibroTest::SetUp();
        static const int registrata =
            com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/TivBarTabacchi.so"), false);
        ASSERT_EQ(registrata, com::registration::Done);
    }
    // Errors raised while starting do not come back to the caller: they are read from the message
    // boxes recorded in `boxes`.
    void lancia(const char* codice) {
        toolkit::lancio::eseguiComando({object.get(), inst().path(), QStringLiteral("base")},
                                       QString::fromLatin1(codice), 1, 1, QString());
    }
    // The value comes first in the arguments because %1 is the print code and %2 the menu code
    // that selects the row.
    void codiceStampa(const char* codice, const char* valore) {
        app::test::sql(inst(), QStringLiteral("parametri/menu.mdb"),
                       QStringLiteral("update estensioni set codicestampe='%1' where codice='%2'")
                           .arg(QLatin1String(valore), QLatin1String(codice)));
    }
    // A contract of the library: its launch values are the library's, which its windows see.
    std::unique_ptr<QObject> contratto() {
        return std::unique_ptr<QObject>(com::createObject(QStringLiteral("TivBarTabacchi.Configura")));
    }
};

TEST_F(AvvioTest, ThePrintCodeChoosesTheWindowInAnyCaseAndAnyOtherOpensNothing) {
    conti();
    // One bar deposit, so that the length of ListaVersamenti tells the windows apart: 1 row in the
    // bar's, 0 in the tobacco one.
    testa(QStringLiteral("BA2"), QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QStringLiteral(", Pos"),
          QStringLiteral(", 50"));
    // The menu code stays BAR in every case, so the window can follow from the print code alone. A
    // null window means that nothing may open, and that no message appears either.
    const std::pair<const char*, const char*> casi[] = {
        {"Bar", "FrmBar"},           {"bAr", "FrmBar"}, {"Tabacchi", "FrmTabacchi"},
        {"TABACCHI", "FrmTabacchi"}, {"", nullptr},     {"Gratta", nullptr}};
    for (const auto& [stampa, finestra] : casi) {
        SCOPED_TRACE(stampa);
        codiceStampa("BAR", stampa);
        lancia("BAR");
        EXPECT_EQ(boxes.texts(), QStringList());
        QWidget* bar = aperta("FrmBar");
        QWidget* tabacchi = aperta("FrmTabacchi");
        if (!finestra) {
            EXPECT_EQ(bar, nullptr);
            EXPECT_EQ(tabacchi, nullptr);
            continue;
        }
        QWidget* w = QByteArray(finestra) == "FrmBar" ? bar : tabacchi;
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(QByteArray(finestra) == "FrmBar" ? tabacchi : bar, nullptr);
        EXPECT_TRUE(w->isMaximized());
        EXPECT_EQ(w->windowTitle(), QByteArray(finestra) == "FrmBar"
                                        ? QStringLiteral("..:: Gestione cassa Bar ::.. ")
                                        : QStringLiteral("..:: Gestione cassa Tabacchi ::.."));
        EXPECT_EQ(w->findChild<QTreeWidget*>(QStringLiteral("ListaVersamenti"))->topLevelItemCount(),
                  QByteArray(finestra) == "FrmBar" ? 1 : 0);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        w->close();
        // Waits until the window is no longer visible, otherwise the next case could find it and
        // take it for its own.
        QTRY_VERIFY(aperta(finestra) == nullptr);
    }
    // the installation's own row
    codiceStampa("BAR", "Bar");
    // The TABACCHI row was not touched by the cases above, so this start runs on the print code it
    // came with.
    lancia("TABACCHI");
    EXPECT_NE(aperta("FrmTabacchi"), nullptr);
}

TEST_F(AvvioTest, ModaleOneMakesStartWaitUntilTheWindowCloses) {
    conti();
    const auto valori = contratto();
    ASSERT_NE(valori, nullptr);
    for (const char* modale : {"1", "0", "", "si"}) {
        SCOPED_TRACE(modale);
        valori->setProperty("Modale", QString::fromLatin1(modale));
        // The timer writes these through references, so it has to fire before the iteration ends;
        // the wait on `vista` below ensures that.
        bool vista = false, modaleVista = false;
        // Set before the start on purpose. If Start waits, its event loop runs the timer and
        // closes the window, which lets Start return; if not, the timer runs later, inside
        // QTRY_VERIFY.
        QTimer::singleShot(100, [&] {
            QWidget* w = aperta("FrmBar");
            vista = w != nullptr;
            modaleVista = w && QApplication::activeModalWidget() == w;
            if (w)
                w->close();
        });
        // the launcher writes no Modale: the library keeps the one it has
        lancia("BAR");
        // Taken before events are processed again: true means the timer already ran inside Start.
        // Of the four values just "1" gives that; "si" and the empty text behave like "0".
        const bool aspettato = vista;
        QTRY_VERIFY(vista);
        EXPECT_EQ(aspettato, QByteArray(modale) == "1") << "Start returned only once the window had closed";
        EXPECT_EQ(modaleVista, QByteArray(modale) == "1");
        QTRY_VERIFY(aperta("FrmBar") == nullptr);
    }
    // The value belongs to the library and outlives this test, so it is emptied for the tests that
    // follow.
    valori->setProperty("Modale", QString());
}

TEST_F(AvvioTest, ASecondStartReplacesAWindowWithAClosingBeingTyped) {
    conti();
    lancia("TABACCHI");
    // QPointer turns null when the widget is destroyed, so the wait further down proves that the
    // old window is gone and not merely hidden.
    QPointer<QWidget> vecchia = aperta("FrmTabacchi");
    ASSERT_NE(vecchia, nullptr);
    lancia("BAR"); // the other kind stays
    QPointer<QWidget> bar = aperta("FrmBar");
    ASSERT_NE(bar, nullptr);
    // Starting a count enables the cash box. The amount typed there is what the second start
    // throws away without asking.
    vecchia->findChild<QPushButton*>(QStringLiteral("CmdNuovoConteggio"))->click();
    QLineEdit* cassa = vecchia->findChild<QLineEdit*>(QStringLiteral("txtCassa"));
    ASSERT_TRUE(cassa->isEnabled());
    cassa->setText(QStringLiteral("12,5"));
    lancia("TABACCHI");
    QTRY_VERIFY(vecchia == nullptr);
    ASSERT_EQ(aperte("FrmTabacchi").size(), 1);
    QWidget* nuova = aperta("FrmTabacchi");
    // A cash box at 0 and disabled shows a window in its initial state, with nothing carried over
    // from the 12,5 typed before.
    EXPECT_EQ(nuova->findChild<QLineEdit*>(QStringLiteral("txtCassa"))->text(), QStringLiteral("0"));
    EXPECT_FALSE(nuova->findChild<QLineEdit*>(QStringLiteral("txtCassa"))->isEnabled());
    EXPECT_NE(bar, nullptr);
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(AvvioTest, WithoutAVenueTheMessageShowsAndTheWindowOpensOnHallOne) {
    conti();
    // The accounts set by conti stay, so the missing venue is the one thing that differs from a
    // normal start.
    run(QStringLiteral("delete from AnagraficaLocali"));
    lancia("BAR");
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.box(0).text,
              QStringLiteral("Attenzione!! Bisogna aver impostato un locale prima di procedere.!"));
    EXPECT_EQ(boxes.box(0).icon, ui::Critical);
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("TivBarTabacchi"));
    // The cast is unchecked and relies on the window named FrmBar being a FrmLibroCassa.
    auto* w = static_cast<librocassa::FrmLibroCassa*>(aperta("FrmBar"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->LocaleCorrente(), QStringLiteral("1"));
}

// conti is not called here, which is what leaves the accounts unassociated.
TEST_F(AvvioTest, WithoutAnAccountAssociationNoWindowOpensAndTheLauncherNamesTheError) {
    for (const char* codice : {"BAR", "TABACCHI"}) {
        SCOPED_TRACE(codice);
        boxes.clear();
        lancia(codice);
        EXPECT_EQ(aperta("FrmBar"), nullptr);
        EXPECT_EQ(aperta("FrmTabacchi"), nullptr);
        // Looks at hidden top-level windows too, which aperta passes over: a window built but
        // never shown would be caught here.
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_NE(w->objectName(), QStringLiteral("FrmTabacchi")) << "the failed window is gone";
        ASSERT_EQ(boxes.boxes().size(), 1);
        // The beginning and the end of the message are checked, the text between them is left
        // free.
        EXPECT_TRUE(boxes.box(0).text.startsWith(QStringLiteral("Si è verificato un errore nella funzione "
                                                                "EseguiComando ->parametri:") +
                                                 QLatin1String(codice)))
            << boxes.box(0).text.toStdString();
        EXPECT_TRUE(boxes.box(0).text.endsWith(QStringLiteral("3021 - ") + Error::standardDescription(3021)))
            << boxes.box(0).text.toStdString();
    }
}

} // namespace
} // namespace tiv::bartabacchi::test
