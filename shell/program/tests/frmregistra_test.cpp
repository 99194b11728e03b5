/*
 * Runs the start-up form that compares the libraries listed in the versionidll table with what is
 * installed, and registers them where needed. Each test puts the class registration in a known
 * state, writes table rows and lets verifica run the form's timer step once. The messages, the
 * version then found in the registration store and the progress bar tell which path was taken. The
 * store lies outside the fixture, so tests that depend on its content set it themselves.
 */
#include "shell/program/frmregistra.h"

#include "platform/com/objects.h"
#include "platform/com/registry.h"
#include "platform/ui/scriptedmessages.h"
#include "shell/shell.h"
#include "toolkit/launcher/tests/shellprova.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QProgressBar>

namespace tiv::shell::test {
using namespace tiv::toolkit::lancio::test;
namespace {

const QString menu = QStringLiteral("parametri/menu.mdb");
const QStringList classi{QStringLiteral("TivShellProva.Configura"), QStringLiteral("TivShellProva.Guasto")};
// What a registration by the library's own entry records; the tests pre-register with another version.
const QString VersioneLibreria = QStringLiteral("1.0.5");
// Unlike the version the library writes for itself, so the value found after a run tells whether
// the library was registered again (1.0.5) or left alone (0.0.1).
const QString VersioneFinta = QStringLiteral("0.0.1");

// One row of versionidll. An invalid QVariant is written as SQL NULL and an empty string as '',
// which the form treats differently: NULL is an error, while an empty version asks for nothing.
struct Riga {
    const char* nomedll;
    const char* classe;
    QVariant versione;
};

struct Esito {
    QStringList testi;  // messages, in order
    QString registrata; // the version in the registration store afterwards ("" = not registered)
    int barra = 0;
    int massimo = 0;
};

class FrmRegistraTest : public ::testing::Test {
protected:
    // Connects the application as the shell would find it and clears the command line, since the
    // word runtime there changes what the form does.
    void SetUp() override {
        ui::setProgramTitle(QStringLiteral("Ludora"));
        ASSERT_TRUE(inst.valida());
        object = nuovaApplicazione();
        stato().applicazione = object.get();
        stato().app = app::applicazione(object.get());
        stato().PercorsoInstallazione = inst.percorso();
        stato().RigaComando.clear();
        stato().app->setPercorso(inst.percorso());
        stato().app->Connetti();
        libreria = inst.file(QStringLiteral("bin/TivShellProva.so"));
        // Table rows say TivShellProva.dll, but the file the form works on is the .so of the same
        // name in the installation's bin, so the test library is linked there.
        ASSERT_TRUE(QFile::link(pluginProva(), libreria));
    }
    void TearDown() override {
        stato().applicazione = nullptr;
        stato().app = nullptr;
        stato().RigaComando.clear();
    }

    // Pre-registers the test library with a version that its own registration never writes.
    void preRegistra() { ASSERT_TRUE(com::registerClasses(libreria, VersioneFinta, classi)); }
    // Looks up the first of the two classes only and gives an empty string when it is not
    // registered.
    QString registrata() const {
        const auto r = com::findClass(classi.first());
        return r ? r->version : QString();
    }

    // Adds the rows to those already in the table, so a test that calls this in a loop empties the
    // table first. The form is never shown: its timer step is called directly, and everything is
    // read before the form is deleted.
    Esito verifica(const QList<Riga>& righe) {
        for (const Riga& r : righe)
            EXPECT_TRUE(
                inst.sql(menu, QStringLiteral("insert into versionidll (nomedll, classe, Versione) values "
                                              "('%1', '%2', %3)")
                                   .arg(QLatin1String(r.nomedll), QLatin1String(r.classe),
                                        r.versione.isNull() ? QStringLiteral("NULL")
                                                            : u'\'' + r.versione.toString() + u'\'')));
        boxes.clear();
        auto* form = new FrmRegistra;
        // A guarded pointer, so the bar is read only if it still exists after the step; otherwise
        // both counts stay 0.
        QPointer<QProgressBar> barra = form->findChild<QProgressBar*>(QStringLiteral("Bar1"));
        form->Timer1_Timer();
        Esito e;
        e.testi = boxes.texts();
        e.registrata = registrata();
        if (barra) {
            e.barra = barra->value();
            e.massimo = barra->maximum();
        }
        delete form;
        return e;
    }

    // Builds the expected error text: the module path and the numbered error stand on lines
    // separated by \r.
    QString errore(const QString& numero) const {
        return QStringLiteral("Si è verificato un errore durante la registrazione del modulo:\r") + libreria +
               u'\r' + numero;
    }

    ui::ScriptedMessages boxes;
    InstallazioneProva inst;
    std::unique_ptr<QObject> object;
    QString libreria;
};

TEST_F(FrmRegistraTest, AnEmptyTableClosesAtOnce) {
    const Esito e = verifica({});
    EXPECT_EQ(e.testi, QStringList());
    EXPECT_EQ(e.barra, 0);
}

TEST_F(FrmRegistraTest, AnUnregisteredLibraryIsRegisteredWithoutQuestions) {
    // With no registration there is nothing to compare, so the required 9.000.000, far above the
    // library's 1.0.5, brings no message.
    ASSERT_TRUE(com::unregisterClasses(classi));
    const Esito e = verifica({{"TivShellProva.dll", "TivShellProva.Configura", QStringLiteral("9.000.000")}});
    EXPECT_EQ(e.testi, QStringList());
    EXPECT_EQ(e.registrata, VersioneLibreria);
    EXPECT_EQ(e.barra, 1);
    // The maximum is one more than the number of rows: 2 for one row here, and 3 for two rows in
    // the missing file test.
    EXPECT_EQ(e.massimo, 2);
}

TEST_F(FrmRegistraTest, ComparesVersionsAsNumbers) {
    struct Caso {
        QVariant richiesta;
        bool registrata; // registered again after the version message
    };
    // The installed version is 1.000.005. Only a higher requirement, 1.000.010 or 2.000.000,
    // brings the message and a new registration; an equal, lower or empty one leaves the entry as
    // it is.
    const Caso casi[] = {{QStringLiteral("1.000.010"), true},  {QStringLiteral("1.000.005"), false},
                         {QStringLiteral("1.000.004"), false}, {QStringLiteral("0.999.999"), false},
                         {QStringLiteral("2.000.000"), true},  {QStringLiteral(""), false}};
    for (const Caso& c : casi) {
        // Puts the old version back, since an earlier case may have replaced it, and the deletion
        // leaves only this case's row in the table.
        preRegistra();
        ASSERT_TRUE(inst.sql(menu, QStringLiteral("delete from versionidll")));
        const Esito e = verifica({{"TivShellProva.dll", "TivShellProva.Configura", c.richiesta}});
        // The installed version in the message is 1.000.005 although the store holds 0.0.1, so it
        // is not taken from the store.
        const QString messaggio =
            QStringLiteral(
                "Versione File TivShellProva.dll\r\rAttualmente installata: 1.000.005\rVersione minima "
                "richiesta: ") +
            c.richiesta.toString() +
            QStringLiteral(
                "\r\rRiavviare il computer per risolvere il problema, se l'errore persiste segnalare il "
                "problema all'assistenza tecnica.");
        EXPECT_EQ(e.testi, c.registrata ? QStringList{messaggio} : QStringList())
            << c.richiesta.toString().toStdString();
        // Unregistered, then registered: the library's own entry wrote its version last.
        EXPECT_EQ(e.registrata, c.registrata ? VersioneLibreria : VersioneFinta)
            << c.richiesta.toString().toStdString();
        EXPECT_EQ(e.barra, 1);
        if (c.registrata) {
            EXPECT_EQ(boxes.box(0).icon, ui::Information);
        }
    }
}

TEST_F(FrmRegistraTest, TheVersionMessageComesBeforeTheNewRegistration) {
    preRegistra();
    QString durante;
    // The box is shown while the old registration is still in place.
    struct Spia : ui::MessageBackend {
        std::function<void()> f;
        int showMessage(const ui::MessageRequest& r) override {
            f();
            return r.defaultAnswer;
        }
        QString askInput(const ui::InputRequest&) override { return {}; }
    } spia;
    spia.f = [&] { durante = registrata(); };
    // The previous backend is kept and put back, because spia is a local object and must not be
    // called after this test.
    ui::MessageBackend* prima = ui::setMessageBackend(&spia);
    verifica({{"TivShellProva.dll", "TivShellProva.Configura", QStringLiteral("1.000.010")}});
    ui::setMessageBackend(prima);
    EXPECT_EQ(durante, VersioneFinta);
    EXPECT_EQ(registrata(), VersioneLibreria);
}

// With runtime on the command line the table gives way instead of the library: the row goes from
// 9.000.000 to 1.000.005, and nothing is asked or registered.
TEST_F(FrmRegistraTest, UnderRuntimeTheInstalledVersionBecomesTheRequiredOne) {
    preRegistra();
    stato().RigaComando = QStringLiteral("runtime");
    const Esito e = verifica({{"TivShellProva.dll", "TivShellProva.Configura", QStringLiteral("9.000.000")}});
    EXPECT_EQ(e.testi, QStringList());
    EXPECT_EQ(e.registrata, VersioneFinta);
    EXPECT_EQ(inst.valore(menu, QStringLiteral("select Versione from versionidll")).toString(),
              QStringLiteral("1.000.005"));
}

TEST_F(FrmRegistraTest, ControlsAreRegisteredEveryTimeWithoutMovingTheBar) {
    preRegistra();
    // The lowest possible requirement would leave a .dll alone, but an .ocx row is registered
    // regardless. The row counts towards the maximum, yet the bar stays at 0.
    const Esito e = verifica({{"TivShellProva.ocx", "", QStringLiteral("0.000.000")}});
    EXPECT_EQ(e.testi, QStringList());
    EXPECT_EQ(e.registrata, VersioneLibreria);
    EXPECT_EQ(e.barra, 0);
    EXPECT_EQ(e.massimo, 2);
}

TEST_F(FrmRegistraTest, ANullRequiredVersionIsReportedAndLeftAlone) {
    preRegistra();
    const Esito e = verifica({{"TivShellProva.dll", "TivShellProva.Configura", QVariant()}});
    EXPECT_EQ(e.testi, QStringList{errore(QStringLiteral("94 - Uso non valido di Null"))});
    EXPECT_EQ(boxes.box(0).icon, ui::Critical);
    EXPECT_EQ(e.registrata, VersioneFinta);
    // A row that fails still moves the bar on, while the registration keeps its old version.
    EXPECT_EQ(e.barra, 1);
}

TEST_F(FrmRegistraTest, ARequiredVersionThatIsNotANumberIsReportedAndLeftAlone) {
    struct Caso {
        const char* richiesta;
        const char* errore;
    };
    // A letter in a group, a plain word and commas in place of dots are type mismatches. The last
    // value has the right form but is too large, so it is reported as an overflow.
    const Caso casi[] = {{"9.000.00x", "13 - Tipo non corrispondente"},
                         {"nuova", "13 - Tipo non corrispondente"},
                         {"9,000,000", "13 - Tipo non corrispondente"},
                         {"99999999999999.000.000", "6 - Overflow"}};
    for (const Caso& c : casi) {
        preRegistra();
        ASSERT_TRUE(inst.sql(menu, QStringLiteral("delete from versionidll")));
        const Esito e =
            verifica({{"TivShellProva.dll", "TivShellProva.Configura", QString::fromLatin1(c.richiesta)}});
        EXPECT_EQ(e.testi, QStringList{errore(QString::fromLatin1(c.errore))}) << c.richiesta;
        EXPECT_EQ(e.registrata, VersioneFinta) << c.richiesta;
        EXPECT_EQ(e.barra, 1);
    }
}

TEST_F(FrmRegistraTest, AMissingFileIsReportedAndTheWalkGoesOn) {
    ASSERT_TRUE(com::unregisterClasses(classi));
    // The missing file comes first, so the registration of the second library proves that the walk
    // continued after the message.
    const Esito e = verifica({{"Mancante.dll", "Mancante.Configura", QStringLiteral("1.000.000")},
                              {"TivShellProva.dll", "TivShellProva.Configura", QStringLiteral("1.000.000")}});
    EXPECT_EQ(e.testi, QStringList{QStringLiteral("Attenzione! problema registrando il file: \r") +
                                   inst.file(QStringLiteral("bin/Mancante.so")) +
                                   QStringLiteral("\rFile inesistente o danneggiato")});
    EXPECT_EQ(e.registrata, VersioneLibreria);
    // Both rows moved the bar, the failed one included.
    EXPECT_EQ(e.barra, 2);
    EXPECT_EQ(e.massimo, 3);
}

TEST_F(FrmRegistraTest, UnknownOperationsAreRefused) {
    // Called directly, without the form, with an operation it does not know: the answer is a plain
    // message with no icon.
    RegistraLibreria(libreria, QStringLiteral("X"));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Unknown command handle")});
    EXPECT_EQ(boxes.box(0).icon, 0);
}

} // namespace
} // namespace tiv::shell::test
