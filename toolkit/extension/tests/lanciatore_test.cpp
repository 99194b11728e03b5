/*
 * Rows of the menu database are launched and the result is read from a log that the test extension
 * keeps of the properties it receives, its Start and the window it opens. EseguiComando takes the
 * caller's library values and a command code, fills the extension from the row, hands it the
 * application object and calls Start. A failure shows up as a message box recorded by the base
 * fixture, not as an exception. The extension's values and log outlive a launch, so they are reset
 * before each test.
 */
#include "toolkit/extension/lanciatore.h"

#include "appobject/tests/appfixture.h"
#include "platform/com/dispatch.h"
#include "platform/com/objects.h"
#include "platform/com/registry.h"
#include "toolkit/launcher/lancio.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace tiv;

namespace {

const QString Prova = QStringLiteral("TivProvaEstensione.Configura");

// The extension that launches: the values of its library, holding the logged-in application object.
class LanciatoreTest : public app::test::AppTest {
protected:
    void SetUp() override {
        // Must come first: the installation and the application object used below belong to the
        // base fixture.
        AppTest::SetUp();
        ASSERT_EQ(com::registerLibrary(QStringLiteral(TIV_TEST_PLUGIN_DIR "/TivProvaEstensione.so"), false),
                  com::registration::Done);
        login();
        // The installation's own "Acconti" row goes to the advances library: the test extension takes its
        // place.
        app::test::sql(inst(), QString::fromLatin1(tools::menuDatabase),
                       QStringLiteral("delete from estensioni where codice = 'Acconti'"));
        // Three cases: a row with all its columns filled, one whose text columns are null, and one
        // whose print code Guasto makes the extension's window fail.
        app::test::sql(
            inst(), QString::fromLatin1(tools::menuDatabase),
            QStringLiteral("insert into estensioni (codice, esecuzione, programma, codicestampe, "
                           "codiceesportazioni, Parametri) values "
                           "('ProvaAcconti', 1, 'TivProvaEstensione.Configura', 'ACC', 'Anticipi', 'Nome'),"
                           "('Vuota', 1, 'TivProvaEstensione.Configura', null, null, null),"
                           "('Guasta', 1, 'TivProvaEstensione.Configura', 'Guasto', 'x', 'y')"));
        // The fixture keeps ownership of the object; this is the one EseguiComando passes on to
        // the extension.
        chiamante.Applicazione = object.get();
        // The launcher creates an object of its own. This one can still read what that one
        // received, because objects of one library share their values.
        prova.reset(com::createObject(Prova));
        // A fresh launch state: the values stay from one launch to the next within the process.
        for (const char* nome : {"Modale", "CampoRicerca", "Risposta"})
            com::setProperty(prova.get(), QString::fromLatin1(nome), QString());
        // Cleared last, so that nothing the writes above may have logged is left in the list the
        // tests compare.
        com::call(prova.get(), QStringLiteral("AzzeraRegistro"));
    }
    void TearDown() override {
        // Modeless windows stay open after a launch, and one left over would be found by finestra
        // in a later test.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("FrmProva"))
                delete w;
    }

    // Skipping empty parts makes an empty log an empty list; otherwise it would be a list holding
    // one empty text.
    QStringList registro() {
        return com::getProperty(prova.get(), QStringLiteral("Registro"))
            .toString()
            .split(u'\n', Qt::SkipEmptyParts);
    }
    QWidget* finestra() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("FrmProva") && w->isVisible())
                return w;
        return nullptr;
    }

    // The caller has a library name of its own, so its values are kept apart from those of the
    // extension it launches.
    toolkit::ValoriEstensione& chiamante = toolkit::valoriEstensione(QStringLiteral("TivChiamante"));
    std::unique_ptr<QObject> prova;
};

TEST_F(LanciatoreTest, StartsTheExtensionOfTheRowWithTheCodeValueInTheContractOrder) {
    toolkit::EseguiComando(chiamante, QStringLiteral("ProvaAcconti"), 1);
    // The order matters because the window reads the values while Start runs: anything set later
    // would be absent from the last entry. Codice=1 is the third argument of EseguiComando; the
    // other texts come from the row.
    EXPECT_EQ(registro(),
              QStringList({"CodiceStampa=ACC", "CodiceEsportazione=Anticipi", "Codice=1", "Parametri=Nome",
                           "Applicazione", "Start", "Finestra ACC|Anticipi|1|Nome con applicazione"}));
    QWidget* w = finestra();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowModality(), Qt::NonModal);
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(LanciatoreTest, NullColumnsArriveAsEmptyTexts) {
    // This first launch leaves ACC, Anticipi and Nome in the library, so the second one passes
    // only if null columns overwrite them with empty texts instead of being skipped.
    toolkit::EseguiComando(chiamante, QStringLiteral("ProvaAcconti"), 1);
    com::call(prova.get(), QStringLiteral("AzzeraRegistro"));
    toolkit::EseguiComando(chiamante, QStringLiteral("Vuota"), 0);
    EXPECT_EQ(registro().last(), QStringLiteral("Finestra ||0| con applicazione"));
    EXPECT_EQ(com::getProperty(prova.get(), QStringLiteral("Parametri")).toString(), QString());
    EXPECT_EQ(com::getProperty(prova.get(), QStringLiteral("CodiceStampa")).toString(), QString());
}

TEST_F(LanciatoreTest, ALibraryLeftModalByAnEarlierLaunchOpensModallyAgain) {
    // The launcher does not write Modale, as the logged order in the first test shows, so the
    // value set here is still in force when Start runs.
    com::setProperty(prova.get(), QStringLiteral("Modale"), 1);
    bool modale = false;
    // Queued before the launch, since EseguiComando does not return until the modal window closes.
    QTimer::singleShot(50, [&] {
        QWidget* w = finestra();
        ASSERT_NE(w, nullptr);
        modale = w->windowModality() == Qt::ApplicationModal;
        w->close();
    });
    toolkit::EseguiComando(chiamante, QStringLiteral("ProvaAcconti"), 1);
    EXPECT_TRUE(modale);
}

TEST_F(LanciatoreTest, AMissingRowOrAMissingPersonalisationDatabaseDoesNothing) {
    // The first code has no row; the second adds ",0,1" to a code that does have one. In both
    // cases the extension receives nothing and no box appears.
    for (const char* comando : {"Nessuno", "ProvaAcconti,0,1"})
        toolkit::EseguiComando(chiamante, QString::fromLatin1(comando), 1);
    EXPECT_EQ(registro(), QStringList());
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(LanciatoreTest, AFailingStartIsReportedInTheLaunchersWords) {
    toolkit::EseguiComando(chiamante, QStringLiteral("Guasta"), 1);
    // Fatal if the count is wrong, because the lines below read box 0.
    ASSERT_EQ(boxes.boxes().size(), 1);
    // The text names the function and the command, then after two carriage returns gives the
    // error's number and description, here 5 and "Finestra guasta".
    EXPECT_EQ(
        boxes.box(0).text,
        QStringLiteral("Si è verificato un errore nella funzione EseguiComando ->parametri:Guasta\r\r5 - "
                       "Finestra guasta"));
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Tivorex"));
    EXPECT_EQ(boxes.box(0).icon, ui::Critical);
}

TEST_F(LanciatoreTest, TheShellsLauncherStartsTheSameContract) {
    toolkit::lancio::Contesto contesto{object.get(), inst().path(), QStringLiteral("base")};
    // The print and export codes still come from the row, but the text passed here replaces its
    // Nome: Parametri arrives as Apertura, and Codice as 0.
    toolkit::lancio::eseguiComando(contesto, QStringLiteral("ProvaAcconti"), 0, 1,
                                   QStringLiteral("Apertura"));
    EXPECT_EQ(registro(), QStringList({"CodiceStampa=ACC", "CodiceEsportazione=Anticipi", "Codice=0",
                                       "Parametri=Apertura", "Applicazione", "Start",
                                       "Finestra ACC|Anticipi|0|Apertura con applicazione"}));
}

// The library keeps the application object it was given: a launcher may let a temporary one go once Start
// has returned, and the library's windows go on using it.
TEST_F(LanciatoreTest, AnExtensionGivenATemporaryApplicationObjectKeepsWorkingAfterTheCallerLetItGo) {
    // Set on the fixture's object and not on the temporary one, so finding the name later shows
    // that the user is shared between application objects.
    app().setUser(QStringLiteral("Cassiere"));
    {
        // Destroyed at the closing brace, after Start has returned but while the extension's
        // window is still open.
        const std::unique_ptr<QObject> temporaneo(com::createObject(QString::fromLatin1(app::ProgId)));
        com::setProperty(prova.get(), QStringLiteral("Applicazione"), QVariant::fromValue(temporaneo.get()));
        EXPECT_EQ(com::call(prova.get(), QStringLiteral("OggettoApplicazione")).value<QObject*>(),
                  temporaneo.get())
            << "stored as passed";
        com::call(prova.get(), QStringLiteral("Start"));
    }
    // The temporary object is gone by now, yet the library must still answer with an application
    // object, and one that knows the same user.
    EXPECT_NE(com::call(prova.get(), QStringLiteral("OggettoApplicazione")).value<QObject*>(), nullptr);
    EXPECT_EQ(com::call(prova.get(), QStringLiteral("UtenteApplicazione")).toString(),
              QStringLiteral("Cassiere"));
    ASSERT_NE(finestra(), nullptr);
    // The first window is closed so that the second Start has to open another, whose log entry
    // must again report an application object.
    finestra()->close();
    com::call(prova.get(), QStringLiteral("Start"));
    EXPECT_TRUE(registro().last().endsWith(QStringLiteral(" con applicazione")))
        << registro().last().toStdString();
}

} // namespace
