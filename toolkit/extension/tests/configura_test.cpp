/*
 * Extension objects are driven here by name only: two plugin libraries are registered, objects are
 * created from a ProgID, and properties and Start are reached through the com functions. The
 * values written to an object belong to its library, so they outlast the object and are seen by
 * the next one created in the process. Start blocks while a modal window is open, so whatever must
 * happen to that window is queued on a timer before the call.
 */
#include "platform/com/dispatch.h"
#include "platform/com/objects.h"
#include "platform/com/registry.h"
#include "platform/sys/error.h"
#include "toolkit/extension/tests/appfinta.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace tiv;

namespace {

// The part before the dot is also the file name of the plugin that registra registers for it.
const QString Prova = QStringLiteral("TivProvaEstensione.Configura");
const QString Colori = QStringLiteral("TivProvaColori.Configura");

// Returns void because ASSERT_EQ needs it. It runs before each test, so registering a library
// again must also answer Done; a failure here keeps the test body from running.
void registra() {
    for (const char* file : {"TivProvaEstensione.so", "TivProvaColori.so"})
        ASSERT_EQ(
            com::registerLibrary(QStringLiteral(TIV_TEST_PLUGIN_DIR "/") + QString::fromLatin1(file), false),
            com::registration::Done);
}

// The caller owns the object. Destroying it leaves the values of its library in place.
std::unique_ptr<QObject> crea(const QString& progId) {
    return std::unique_ptr<QObject>(com::createObject(progId));
}

// Everything is compared as text, so a Modale written as the number 1 reads back as "1".
QString leggi(QObject* o, const char* nome) {
    return com::getProperty(o, QString::fromLatin1(nome)).toString();
}

// An error raised by the property passes through, which the EXPECT_THROW checks rely on.
void scrivi(QObject* o, const char* nome, const QVariant& valore) {
    com::setProperty(o, QString::fromLatin1(nome), valore);
}

// Hidden windows are skipped, so one that has closed but is not yet deleted is not found.
QWidget* finestra(const char* nome) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(nome) && w->isVisible())
            return w;
    return nullptr;
}

// Starts the object; while Start runs, `durante` sees the window open and closes it.
void avviaEChiudi(QObject* o, const char* nomeFinestra, const std::function<void(QWidget*)>& durante) {
    // Together the flags prove that Start blocked: the callback must find tornato still false, and
    // vista must be true once Start is back.
    bool tornato = false;
    bool vista = false;
    // Queued before Start because a modal window runs its own event loop inside that call, and the
    // timer fires there.
    QTimer::singleShot(50, [&] {
        QWidget* w = finestra(nomeFinestra);
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(tornato) << "Start returned before the window closed";
        vista = true;
        durante(w);
        w->close();
    });
    EXPECT_FALSE(com::call(o, QStringLiteral("Start")).isValid());
    tornato = true;
    EXPECT_TRUE(vista);
}

class ConfiguraTest : public ::testing::Test {
protected:
    void SetUp() override { registra(); }
    void TearDown() override {
        // topLevelWidgets returns a list by value, so deleting a window does not change the list
        // being walked.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName().startsWith(QLatin1String("Frm")))
                delete w;
    }
};

TEST_F(ConfiguraTest, AFreshLibraryReadsEmptyTextsAndItsVersion) {
    auto o = crea(Colori);
    for (const char* nome :
         {"CodiceStampa", "CodiceEsportazione", "Codice", "Parametri", "CampoRicerca", "Risposta", "Modale"})
        EXPECT_EQ(com::getProperty(o.get(), QString::fromLatin1(nome)), QVariant(QString())) << nome;
    EXPECT_EQ(leggi(o.get(), "Ver"), QStringLiteral("1.000.068"));
    EXPECT_EQ(leggi(crea(Prova).get(), "ver"), QStringLiteral("2.003.007"));
}

TEST_F(ConfiguraTest, ObjectsOfOneLibraryShareTheValuesAndLibrariesDoNot) {
    auto a = crea(Prova);
    auto b = crea(Prova);
    auto altra = crea(Colori);
    scrivi(a.get(), "CodiceStampa", QStringLiteral("Apparecchi"));
    scrivi(a.get(), "Modale", 1);
    // Written as risposta and read below as Risposta: the case of a member name does not matter.
    // The number 12.5 comes back with the Italian decimal comma.
    scrivi(b.get(), "risposta", 12.5);
    EXPECT_EQ(leggi(b.get(), "CodiceStampa"), QStringLiteral("Apparecchi"));
    EXPECT_EQ(leggi(b.get(), "Modale"), QStringLiteral("1"));
    EXPECT_EQ(leggi(a.get(), "Risposta"), QStringLiteral("12,5"));
    EXPECT_EQ(leggi(altra.get(), "CodiceStampa"), QString());

    // With both objects gone, only the library can still hold the value that the next object
    // reads.
    a.reset();
    b.reset();
    EXPECT_EQ(leggi(crea(Prova).get(), "CodiceStampa"), QStringLiteral("Apparecchi"))
        << "kept between objects";
}

TEST_F(ConfiguraTest, ApplicazioneAndTheColoursAreWriteOnlyAndVerReadOnly) {
    auto o = crea(Colori);
    toolkit::test::AppFinta app;
    // The explicit template argument makes the variant hold a QObject* and not an AppFinta*.
    scrivi(o.get(), "Applicazione", QVariant::fromValue<QObject*>(&app));
    scrivi(o.get(), "BackColor", 255);
    scrivi(o.get(), "ForeColor", 0xFFFFFF);
    for (const char* nome : {"Applicazione", "BackColor", "ForeColor"}) {
        try {
            com::getProperty(o.get(), QString::fromLatin1(nome));
            ADD_FAILURE() << nome << " was read";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), err::MemberNotSupported) << nome;
        }
    }
    EXPECT_THROW(scrivi(o.get(), "Ver", QStringLiteral("9.000.000")), Error);
    EXPECT_THROW(scrivi(crea(Prova).get(), "BackColor", 255), Error) << "only three libraries take colours";

    // Modale is given as text here and as a number in other tests; both open the window modally.
    scrivi(o.get(), "Modale", QStringLiteral("1"));
    avviaEChiudi(o.get(), "FrmColori", [](QWidget* w) {
        EXPECT_EQ(w->property("sfondo").toInt(), 255);
        EXPECT_EQ(w->property("testo").toInt(), 0xFFFFFF);
        EXPECT_TRUE(qobject_cast<QDialog*>(w)->isModal());
    });
}

TEST_F(ConfiguraTest, ModaleOneShowsTheFirstWindowModallyAndRispostaComesBack) {
    auto o = crea(Prova);
    scrivi(o.get(), "CampoRicerca", QStringLiteral("id"));
    scrivi(o.get(), "Modale", 1);
    QPointer<QWidget> vista;
    avviaEChiudi(o.get(), "FrmProva", [&](QWidget* w) {
        vista = w;
        EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
        EXPECT_TRUE(w->isVisible());
    });
    // A deferred deletion waits for the event loop, which does not run here by itself, so it is
    // forced before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(vista.isNull()) << "the window is deleted when it closes";
    EXPECT_EQ(leggi(o.get(), "Risposta"), QStringLiteral("id=42"));
}

TEST_F(ConfiguraTest, AnyOtherModaleShowsItModelessly) {
    auto o = crea(Prova);
    // Only the exact text "1" means modal: " 1" with its leading blank is not trimmed, and "true"
    // does not count.
    for (const char* modale : {"", "0", "si", "true", " 1"}) {
        scrivi(o.get(), "Modale", QString::fromLatin1(modale));
        EXPECT_FALSE(com::call(o.get(), QStringLiteral("Start")).isValid());
        QWidget* w = finestra("FrmProva");
        ASSERT_NE(w, nullptr) << modale;
        EXPECT_TRUE(w->isVisible()) << modale;
        EXPECT_EQ(w->windowModality(), Qt::NonModal) << modale;
        // Removed in each round, or finestra could return the window of the previous value.
        delete w;
    }
}

TEST_F(ConfiguraTest, AnErrorOfTheFirstWindowGoesBackThroughStart) {
    auto o = crea(Prova);
    scrivi(o.get(), "CodiceStampa", QStringLiteral("Guasto"));
    try {
        com::call(o.get(), QStringLiteral("Start"));
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 5);
        EXPECT_EQ(e.description(), QStringLiteral("Finestra guasta"));
    }
    // With this code Start opens no window and still ends without an error.
    scrivi(o.get(), "CodiceStampa", QStringLiteral("Niente"));
    EXPECT_FALSE(com::call(o.get(), QStringLiteral("Start")).isValid());
    EXPECT_EQ(finestra("FrmProva"), nullptr);
}

} // namespace
