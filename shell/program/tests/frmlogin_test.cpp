/*
 * Drives the login form through its real widgets against a test installation and checks what it
 * leaves behind. Before each test the fixture connects an application object, opens the operators
 * recordset and puts both in the shared state that stato() returns; the form is opened only after
 * that. A test then picks entries, types a password and clicks OK, and reads the result from the
 * recorded message boxes, the shared state, the saved settings and the company database. The last
 * test uses the same setup for the competence date dialog.
 */
#include "shell/program/frmlogin.h"

#include "platform/sys/dates.h"
#include "platform/sys/password.h"
#include "platform/sys/process.h"
#include "platform/sys/settings.h"
#include "platform/ui/scriptedmessages.h"
#include "shell/program/frmdatacompetenza.h"
#include "shell/program/tests/sfondi.h"
#include "shell/shell.h"
#include "toolkit/launcher/tests/shellprova.h"
#include "tools/demo/disegnamenu.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace tiv::shell::test {
using namespace tiv::toolkit::lancio::test;
namespace {

// Path, inside the installation, of the company database whose Operatori table holds the
// passwords. The lists of operators and companies that tests extend are in another file,
// parametri/Tivorex.mdb.
const QString azienda = QStringLiteral("database/base.mdb");

// The shared state keeps plain pointers to the application object owned here, so TearDown has to
// null them before the members are destroyed. Settings, the iteration count and the end-of-program
// callback also live outside the fixture and are set again for each test.
class FrmLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::setProgramTitle(QStringLiteral("Ludora"));
        // The count stays in force beyond this fixture, so TearDown sets it back to 0. It has to
        // be in place before a test calls hashPassword or logs in.
        sys::detail::setPasswordIterations(1000);
        ASSERT_TRUE(inst.valida());
        // Saved settings outlive a test. Without this removal the user and company stored by an
        // earlier login would be preselected, and the tests that expect the form's own defaults
        // would depend on run order.
        sys::UserSettings::remove(QStringLiteral("TivSala"), QStringLiteral("Login"));
        object = nuovaApplicazione();
        Dichiarazioni& s = stato();
        s.applicazione = object.get();
        s.app = app::applicazione(object.get());
        s.PercorsoInstallazione = inst.percorso();
        s.UtenteCorrente.clear();
        s.AziendaCorrente.clear();
        s.app->setPercorso(inst.percorso());
        s.app->Connetti();
        // Opened once the connection exists. A test that inserts an operator afterwards opens the
        // recordset again before it creates the form.
        s.rsOperatori = s.app->OpenRecordSetTivorex(QStringLiteral("select * from operatori"));
        // Replaces the end of the program with a counter, so a test can tell that it was
        // requested, and how many times, while the test process keeps running.
        impostaFineProgramma([this] { ++fini; });
    }
    // Undoes SetUp from the outside in: windows first, then the callback that captured this
    // fixture, then the shared pointers. The application object itself is destroyed after this,
    // with the members.
    void TearDown() override {
        // The guarded pointer is null if the form has already been destroyed, and deleting null
        // does nothing.
        delete login;
        ScaricaFinestra(QStringLiteral("FrmMenuPrincipale"));
        // No event loop runs between tests, so objects queued with deleteLater would otherwise
        // survive into the next test. Here they are destroyed while the application object still
        // exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        impostaFineProgramma({});
        Dichiarazioni& s = stato();
        // The recordset came from the application object, so it is released while that object is
        // still alive.
        s.rsOperatori.reset();
        s.applicazione = nullptr;
        s.app = nullptr;
        sys::detail::setPasswordIterations(0);
    }

    // Overwrites the pointer without destroying the form it held, so a test that opens several
    // forms deletes login before each further call.
    FrmLogin* apri() {
        login = new FrmLogin;
        login->show();
        return login;
    }
    // Finds a control by type and object name. A missing form or control is recorded as a failure
    // with the name and null is returned, so a bare call whose result is dropped already checks
    // that the control exists.
    template <typename T> T* controllo(const char* nome) {
        T* w = login ? login->findChild<T*>(QString::fromLatin1(nome)) : nullptr;
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    // Sets the whole text at once and clicks the real button, so the form's own OK handling runs.
    // The outcome can be read as soon as this returns.
    void accedi(const QString& password) {
        controllo<QLineEdit>("txtPassword")->setText(password);
        QTest::mouseClick(controllo<QPushButton>("cmdOK"), Qt::LeftButton);
    }
    // The value goes into the statement as it stands, so the caller passes a complete SQL literal:
    // 'Vecchia' with its quotes, or NULL without. A failed assertion leaves only this helper, not
    // the test that called it.
    void password(const QString& valore) {
        ASSERT_TRUE(
            inst.sql(azienda, QStringLiteral("update Operatori set txtPassword=%1 where CodiceUtente='%2'")
                                  .arg(valore, QLatin1String(Utente))));
    }
    // Reads the column back as the login left it. A NULL comes out as an empty string.
    QString memorizzata() {
        return inst
            .valore(azienda, QStringLiteral("select txtPassword from Operatori where CodiceUtente='%1'")
                                 .arg(QLatin1String(Utente)))
            .toString();
    }

    // Members are destroyed in reverse order: the application object goes before the installation
    // whose databases it opened, and the message recorder goes last, so it outlives both.
    ui::ScriptedMessages boxes;
    InstallazioneProva inst;
    std::unique_ptr<QObject> object;
    // Becomes null when the form is destroyed, whoever does it. Tests therefore write login &&
    // login->isVisible(), which is false both for a hidden form and for one that is gone.
    QPointer<FrmLogin> login;
    int fini = 0;
};

// Nothing is remembered at this point, so the user and company shown first are the form's own
// choice. The second half follows one login into the application object, the shared state and the
// saved settings.
TEST_F(FrmLoginTest, LogsInWithTheRightPassword) {
    apri();
    auto* utenti = controllo<QComboBox>("txtUserName");
    auto* aziende = controllo<QComboBox>("CmbAzienda");
    EXPECT_EQ(utenti->currentText(), QLatin1String(Utente));
    EXPECT_EQ(aziende->currentText(), QStringLiteral("base"));
    EXPECT_EQ(controllo<QLineEdit>("txtPassword")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(controllo<QDateEdit>("txtData")->date(), sys::Clock::today());
    // The lookup is the whole check: controllo records a failure if the button is missing.
    for (const char* nome : {"CmdTastiera", "cmdCancel"})
        controllo<QPushButton>(nome);
    // A day other than today proves that the login hands over the date in the field. It reaches
    // the application as day/month/year text, 15/03/2024.
    controllo<QDateEdit>("txtData")->setDate(QDate(2024, 3, 15));

    accedi(QString::fromLatin1(PasswordUtente));
    EXPECT_EQ(boxes.texts(), QStringList());
    app::ApplicazioneInterface* app = stato().app;
    EXPECT_EQ(app->User(), QLatin1String(Utente));
    EXPECT_EQ(app->NomeDitta(), QStringLiteral("base"));
    EXPECT_EQ(app->Data(), QStringLiteral("15/03/2024"));
    EXPECT_EQ(stato().UtenteCorrente, QLatin1String(Utente));
    EXPECT_EQ(stato().AziendaCorrente, QStringLiteral("base"));
    // The login stores its user and company, which the next opening of the form uses as its
    // preselection.
    EXPECT_EQ(
        sys::UserSettings::get(QStringLiteral("TivSala"), QStringLiteral("Login"), QStringLiteral("User")),
        QLatin1String(Utente));
    EXPECT_EQ(
        sys::UserSettings::get(QStringLiteral("TivSala"), QStringLiteral("Login"), QStringLiteral("Azienda")),
        QStringLiteral("base"));
    EXPECT_FALSE(login && login->isVisible());
    // Closing the form without a login ends the program, so a successful login has to close it
    // without reaching that callback.
    EXPECT_EQ(fini, 0);
}

// Each row stores a value, attempts a login and looks at the column again. An accepted password
// always leaves a hash behind, while a refused one leaves the stored value in the form it had.
TEST_F(FrmLoginTest, ChecksThePasswordWithoutCaseAndConvertsTypedRows) {
    struct Caso {
        QString memorizzata; // SQL literal
        QString digitata;
        bool accolta;
        bool hashDopo;
    };
    // Wrapped in single quotes because password() expects an SQL literal.
    const QString hash = u'\'' + sys::hashPassword(QStringLiteral("Segreta")) + u'\'';
    // Plain 'Vecchia' with VECCHIA typed is accepted and the row becomes a hash; with nuova typed
    // it is refused and stays plain. NULL accepts the empty password and is then hashed, but
    // refuses x and stays NULL. A stored hash remains a hash in all three of its rows.
    const Caso casi[] = {
        {hash, QStringLiteral("Segreta"), true, true},
        {hash, QStringLiteral("sEGRETA"), true, true},
        {hash, QStringLiteral("Segreto"), false, true},
        {QStringLiteral("'Vecchia'"), QStringLiteral("VECCHIA"), true, true},
        {QStringLiteral("'Vecchia'"), QStringLiteral("nuova"), false, false},
        {QStringLiteral("NULL"), QString(), true, true},
        {QStringLiteral("NULL"), QStringLiteral("x"), false, false},
    };
    // Each case gets a new form and an empty message list, because box(0) has to be the message of
    // this case and an accepted login has closed the form before it.
    for (const Caso& c : casi) {
        password(c.memorizzata);
        boxes.clear();
        delete login;
        apri();
        accedi(c.digitata);
        if (c.accolta) {
            EXPECT_EQ(boxes.texts(), QStringList())
                << c.memorizzata.toStdString() << " " << c.digitata.toStdString();
        } else {
            // Stops the test when no message was shown, so the box(0) reads below have a box to
            // look at.
            ASSERT_EQ(boxes.texts(), QStringList{QStringLiteral("Password non valida. Riprovare.")});
            EXPECT_EQ(boxes.box(0).title, QStringLiteral("Accesso"));
            EXPECT_EQ(boxes.box(0).buttons, ui::OkOnly);
            EXPECT_TRUE(login && login->isVisible());
            // The refused text stays in the field, fully selected, so the next typing replaces it.
            EXPECT_EQ(controllo<QLineEdit>("txtPassword")->selectedText(), c.digitata);
        }
        EXPECT_EQ(sys::isHashed(memorizzata()), c.hashDopo) << c.memorizzata.toStdString();
        if (c.accolta) {
            // Checks the stored hash against what was typed, not against the former spelling:
            // after the VECCHIA case the hash has to accept VECCHIA.
            EXPECT_TRUE(sys::verifyPassword(c.digitata, memorizzata()));
        }
    }
}

// The operator is added to the installation's list but not to the company's own Operatori table.
// The form therefore offers the name, and the refusal comes only when OK looks into the company.
TEST_F(FrmLoginTest, AUserMissingFromTheCompanyIsRefused) {
    ASSERT_TRUE(inst.sql(QStringLiteral("parametri/Tivorex.mdb"),
                         QStringLiteral("insert into operatori (Codiceutente) values ('Ospite')")));
    // SetUp opened this recordset before the new row existed, so it is opened again before the
    // form is created.
    stato().rsOperatori = stato().app->OpenRecordSetTivorex(QStringLiteral("select * from operatori"));
    apri();
    auto* utenti = controllo<QComboBox>("txtUserName");
    // findText gives -1 for a missing entry, and passing that on would clear the selection, so the
    // entry is asserted first.
    ASSERT_GE(utenti->findText(QStringLiteral("Ospite")), 0);
    utenti->setCurrentIndex(utenti->findText(QStringLiteral("Ospite")));
    accedi(QString::fromLatin1(PasswordUtente));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Utente Non Abilitato!!. Richiedere l'autorizzazione "
                                                        "all'amministratore del sistema")});
    EXPECT_EQ(boxes.box(0).icon, ui::Exclamation);
    EXPECT_TRUE(login && login->isVisible());
    EXPECT_TRUE(stato().AziendaCorrente.isEmpty());
}

TEST_F(FrmLoginTest, ACompanyThatDoesNotOpenStopsTheLogin) {
    // Copies the working company row and changes only its code, name and database path. The
    // company is listed like the other one, but its database cannot be opened.
    ASSERT_TRUE(
        inst.sql(QStringLiteral("parametri/Tivorex.mdb"),
                 QStringLiteral("insert into Aziende (codiceazienda, RagioneSociale, connessione, addpath, "
                                "Database, connessione2) select 'rotta', 'Rotta', connessione, addpath, "
                                "'manca/nessuna/rotta.mdb', connessione2 from Aziende where "
                                "codiceazienda='base'")));
    apri();
    auto* aziende = controllo<QComboBox>("CmbAzienda");
    ASSERT_GE(aziende->findText(QStringLiteral("rotta")), 0);
    aziende->setCurrentIndex(aziende->findText(QStringLiteral("rotta")));
    accedi(QString::fromLatin1(PasswordUtente));
    ASSERT_EQ(boxes.texts().size(), 1);
    // Only the beginning of the message is fixed here; the text after the company name is left
    // open.
    EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("Impossibile aprire l'azienda rotta")));
    EXPECT_TRUE(login && login->isVisible());
    EXPECT_TRUE(stato().AziendaCorrente.isEmpty());
    // A company that fails to open leaves the form up for another choice and does not end the
    // program.
    EXPECT_EQ(fini, 0);
}

TEST_F(FrmLoginTest, AStoredChoiceThatNoLongerExistsLeavesItsListUnselected) {
    // A remembered user that is not in the list leaves the index at -1 instead of falling back to
    // the first entry. No company is remembered here, so that list still shows base.
    sys::UserSettings::save(QStringLiteral("TivSala"), QStringLiteral("Login"), QStringLiteral("User"),
                            QStringLiteral("Sparito"));
    apri();
    EXPECT_EQ(controllo<QComboBox>("txtUserName")->currentIndex(), -1);
    EXPECT_EQ(controllo<QComboBox>("CmbAzienda")->currentText(), QStringLiteral("base"));
}

// The company last chosen in another installation is not one of this installation's: the list keeps its
// first company, and the login goes into it.
TEST_F(FrmLoginTest, ARememberedCompanyThisInstallationDoesNotListIsNotChosen) {
    // The second company points to the same database as base, so the login at the end succeeds
    // whichever of the two comes first in the list.
    ASSERT_TRUE(
        inst.sql(QStringLiteral("parametri/Tivorex.mdb"),
                 QStringLiteral("insert into Aziende (codiceazienda, RagioneSociale, connessione, addpath, "
                                "Database, connessione2) select 'zeta', 'Zeta', connessione, addpath, "
                                "Database, connessione2 from Aziende where codiceazienda='base'")));
    // The first two values match no entry and leave the first company selected. The third differs
    // from the listed zeta only in case and does select it, shown in the list's spelling.
    for (const char* ricordata : {"altrove", "", "Zeta"}) {
        SCOPED_TRACE(ricordata);
        sys::UserSettings::save(QStringLiteral("TivSala"), QStringLiteral("Login"), QStringLiteral("Azienda"),
                                QString::fromLatin1(ricordata));
        delete login;
        apri();
        auto* aziende = controllo<QComboBox>("CmbAzienda");
        // The QByteArray makes this a comparison of contents; two plain char pointers would be
        // compared by address.
        const bool elencata = QByteArray(ricordata) == "Zeta";
        EXPECT_EQ(aziende->currentText(), elencata ? QStringLiteral("zeta") : aziende->itemText(0));
        EXPECT_FALSE(aziende->currentText().isEmpty());
    }
    sys::UserSettings::save(QStringLiteral("TivSala"), QStringLiteral("Login"), QStringLiteral("Azienda"),
                            QStringLiteral("altrove"));
    delete login;
    apri();
    // Read before the login, because a successful login closes the form and the control may go
    // with it.
    const QString scelta = controllo<QComboBox>("CmbAzienda")->currentText();
    accedi(QString::fromLatin1(PasswordUtente));
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(stato().AziendaCorrente, scelta);
    EXPECT_FALSE(login && login->isVisible());
}

TEST_F(FrmLoginTest, CancelEndsTheProgram) {
    apri();
    QTest::mouseClick(controllo<QPushButton>("cmdCancel"), Qt::LeftButton);
    // Exactly one: the click and the closing of the window that follows must not both count.
    EXPECT_EQ(fini, 1);
    EXPECT_FALSE(login && login->isVisible());
}

// The first click starts a program and the second one starts another in its place, so only the
// second process may still run. Closing the form has to end that one too.
TEST_F(FrmLoginTest, TheKeyboardIsReplacedAndEndedWithTheForm) {
    const QString tastiera = inst.copiaRegistratore(QStringLiteral("tastiera"));
    // The path is stored inside double quotes. The form reports a program that cannot start
    // without them, as the last keyboard test shows.
    sys::UserSettings::save(sys::UserSettings::Platform, sys::UserSettings::ProgramsSection,
                            QStringLiteral("Tastiera"), u'"' + tastiera + u'"');
    // Set around both clicks so that the two started processes inherit it. It is removed, like the
    // setting, before the first assertion that could leave the test early.
    qputenv("TIV_PROVA_ATTESA", "30000");
    apri();
    QTest::mouseClick(controllo<QPushButton>("CmdTastiera"), Qt::LeftButton);
    const qint64 prima = login->tastiera();
    QTest::mouseClick(controllo<QPushButton>("CmdTastiera"), Qt::LeftButton);
    const qint64 seconda = login->tastiera();
    qunsetenv("TIV_PROVA_ATTESA");
    sys::UserSettings::remove(sys::UserSettings::Platform, sys::UserSettings::ProgramsSection,
                              QStringLiteral("Tastiera"));
    // tastiera() is 0 when no keyboard was started, so both ids are checked before they are used
    // as processes.
    ASSERT_NE(prima, 0);
    ASSERT_NE(seconda, 0);
    EXPECT_NE(prima, seconda);
    EXPECT_FALSE(sys::Processes::isRunning(prima));
    EXPECT_TRUE(sys::Processes::isRunning(seconda));
    login->close();
    EXPECT_FALSE(sys::Processes::isRunning(seconda));
}

TEST_F(FrmLoginTest, TheGrabShowsThePictureTheButtonsColoursAndAStarPerCharacter) {
    // The picture has to be in place before the form is created. If it could not be written a null
    // image comes back, and the size check below stops the test.
    const QImage sfondo = posaSfondo(inst, QStringLiteral("login.png"));
    ASSERT_EQ(sfondo.size(), QSize(FrmLogin::Larghezza, FrmLogin::Altezza));
    apri();
    auto* parola = controllo<QLineEdit>("txtPassword");
    QTest::keyClicks(parola, QStringLiteral("Segreta"));
    EXPECT_EQ(parola->displayText(), QStringLiteral("*******"));
    EXPECT_EQ(parola->text(), QStringLiteral("Segreta"));

    const QImage vista = login->grab().toImage();
    ASSERT_EQ(vista.size(), sfondo.size()); // a fixed size, the picture's own
    // The picture where no control covers it.
    for (const auto& punto : {demo::PuntoBandaLogin, demo::PuntoEmblemaLogin})
        EXPECT_EQ(vista.pixel(punto[0], punto[1]), sfondo.pixel(punto[0], punto[1]))
            << punto[0] << "," << punto[1];
    // OK green and Annulla red over most of their faces.
    struct Colore {
        const char* pulsante;
        QRgb colore;
    };
    for (const Colore& c : {Colore{"cmdOK", 0xff00ff00}, Colore{"cmdCancel", 0xffff0000}}) {
        // Three pixels are cut from each side to leave out the button's border. Asking for more
        // than half of the remaining area leaves room for the caption, which is drawn in another
        // colour.
        const QRect faccia = controllo<QPushButton>(c.pulsante)->geometry().adjusted(3, 3, -3, -3);
        EXPECT_GT(pixelDi(vista, faccia, c.colore), faccia.width() * faccia.height() / 2) << c.pulsante;
    }
    // Seven stars: dark marks inside the box, no more than the stars' own width.
    const QRect casella = parola->geometry().adjusted(4, 4, -4, -4);
    // The bounds start crossed over, so the first dark pixel sets both. If none is found, destra
    // stays left of sinistra and the first check below fails.
    int sinistra = casella.right(), destra = casella.left();
    for (int y = casella.top(); y <= casella.bottom(); ++y)
        for (int x = casella.left(); x <= casella.right(); ++x)
            if (qGray(vista.pixel(x, y)) < 96) {
                sinistra = qMin(sinistra, x);
                destra = qMax(destra, x);
            }
    EXPECT_GT(destra, sinistra);
    // Seven characters were typed and the limit is the width of eight stars, which leaves one star
    // of margin for spacing.
    EXPECT_LT(destra - sinistra, parola->fontMetrics().horizontalAdvance(QStringLiteral("********")));
}

TEST_F(FrmLoginTest, IsAFixedDialogWithACloseButtonOnly) {
    apri();
    const Qt::WindowFlags flags = login->windowFlags();
    // With this flag Qt drops the default title bar buttons and shows only those asked for, so the
    // minimize and maximize flags have to be absent as well.
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes are what keeps the user from resizing the window.
    EXPECT_EQ(login->minimumSize(), login->maximumSize());
    // The window's own close button cancels, as Annulla does.
    login->close();
    EXPECT_EQ(fini, 1);
}

TEST_F(FrmLoginTest, AnAssistiveToolChoosesTheUserAndTheCompany) {
    ASSERT_TRUE(inst.sql(QStringLiteral("parametri/Tivorex.mdb"),
                         QStringLiteral("insert into operatori (Codiceutente) values ('Ospite')")));
    ASSERT_TRUE(inst.sql(QStringLiteral("parametri/Tivorex.mdb"),
                         QStringLiteral("insert into Aziende (codiceazienda, RagioneSociale) values "
                                        "('seconda', 'Seconda')")));
    stato().rsOperatori = stato().app->OpenRecordSetTivorex(QStringLiteral("select * from operatori"));
    apri();
    struct Caso {
        const char* lista;
        const char* nome; // the list's label, as assistive tools read it
        const char* voce;
    };
    // Each row names a combo box, the label tied to it and an entry that is not the default, so
    // the selection has to change for the checks to pass.
    const Caso casi[] = {{"txtUserName", "Nome utente:", "Ospite"}, {"CmbAzienda", "Azienda:", "seconda"}};
    for (const Caso& c : casi) {
        auto* lista = controllo<QComboBox>(c.lista);
        QAccessibleInterface* accessibile = QAccessible::queryAccessibleInterface(lista);
        ASSERT_NE(accessibile, nullptr);
        EXPECT_EQ(accessibile->role(), QAccessible::ComboBox);
        // Exactly one label may be tied to the list, and its accessible name has to be the visible
        // text, colon included.
        const auto etichette = accessibile->relations(QAccessible::Label);
        ASSERT_EQ(etichette.size(), 1) << c.lista;
        EXPECT_EQ(etichette.first().first->text(QAccessible::Name), QLatin1String(c.nome));
        // The first child of the combo box is its list, and the children of that list are the
        // entries, found by name below.
        QAccessibleInterface* voci = accessibile->child(0);
        ASSERT_NE(voci, nullptr);
        QAccessibleInterface* scelta = nullptr;
        for (int i = 0; i < voci->childCount(); ++i)
            if (voci->child(i)->text(QAccessible::Name) == QLatin1String(c.voce))
                scelta = voci->child(i);
        ASSERT_NE(scelta, nullptr) << c.voce;
        ASSERT_NE(scelta->actionInterface(), nullptr);
        // Selects through the accessibility action alone, without mouse or keys. The widget's text
        // and the value reported to assistive tools both have to follow.
        scelta->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        EXPECT_EQ(lista->currentText(), QLatin1String(c.voce));
        EXPECT_EQ(accessibile->text(QAccessible::Value), QLatin1String(c.voce));
    }
    // The choice is what OK takes.
    accedi(QString::fromLatin1(PasswordUtente));
    EXPECT_EQ(stato().UtenteCorrente, QStringLiteral("Ospite"));
}

TEST_F(FrmLoginTest, AccessibleNamesCarryNoBareCarriageReturn) {
    apri();
    // A queue of elements still to visit: each one taken from the front adds its children at the
    // end, so the whole tree under the form is checked level by level.
    QList<QAccessibleInterface*> daVedere{QAccessible::queryAccessibleInterface(login.data())};
    int visti = 0;
    while (!daVedere.isEmpty()) {
        QAccessibleInterface* i = daVedere.takeFirst();
        // Complete \r\n pairs are taken out first, so a \r that is still there stands alone and
        // fails the check.
        for (const QAccessible::Text t : {QAccessible::Name, QAccessible::Description})
            EXPECT_FALSE(QString(i->text(t)).remove(QStringLiteral("\r\n")).contains(u'\r'))
                << i->text(QAccessible::Name).toStdString();
        for (int c = 0; c < i->childCount(); ++c)
            daVedere << i->child(c);
        ++visti;
    }
    // Guards the loop itself: a tree that stopped at the form would pass every check above without
    // having looked at a control.
    EXPECT_GT(visti, 10);
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(controllo<QPushButton>("CmdTastiera"))->text(QAccessible::Name),
        QStringLiteral("Tastiera a video"));
}

TEST_F(FrmLoginTest, AKeyboardThatCannotStartIsReported) {
    sys::UserSettings::save(sys::UserSettings::Platform, sys::UserSettings::ProgramsSection,
                            QStringLiteral("Tastiera"),
                            u'"' + inst.file(QStringLiteral("bin/nessuna-tastiera")) + u'"');
    apri();
    QTest::mouseClick(controllo<QPushButton>("CmdTastiera"), Qt::LeftButton);
    // Removed before the assertions, since a failed one leaves the test and the setting would
    // remain for later tests.
    sys::UserSettings::remove(sys::UserSettings::Platform, sys::UserSettings::ProgramsSection,
                              QStringLiteral("Tastiera"));
    EXPECT_EQ(login->tastiera(), 0);
    ASSERT_EQ(boxes.texts(), QStringList{QStringLiteral("Impossibile avviare la tastiera a video (") +
                                         inst.file(QStringLiteral("bin/nessuna-tastiera")) +
                                         QStringLiteral(").\rVerificare che il programma sia installato.")});
    EXPECT_EQ(boxes.box(0).icon, ui::Exclamation);
    EXPECT_TRUE(login && login->isVisible());
}

// The cases build on each other. The dialog opens on 15/03/2024 and OK sets 01/02/2023; Cancel and
// Escape both discard 31/12/2030; the last OK sets 02/01/2031. The variable mostrata carries the
// date each opening has to show.
TEST_F(FrmLoginTest, TheCompetenceDateDialogSetsTheDateOnOkOnly) {
    app::ApplicazioneInterface* app = stato().app;
    app->setData(QStringLiteral("15/03/2024"));
    struct Caso {
        QDate scelta;
        const char* pulsante; // nullptr: Escape
        const char* attesa;
    };
    const Caso casi[] = {{QDate(2023, 2, 1), "cmdOK", "01/02/2023"},
                         {QDate(2030, 12, 31), "cmdCancel", "01/02/2023"},
                         {QDate(2030, 12, 31), nullptr, "01/02/2023"},
                         {QDate(2031, 1, 2), "cmdOK", "02/01/2031"}};
    QString mostrata = QStringLiteral("15/03/2024");
    for (const Caso& c : casi) {
        QString vista;
        // The dialog call below blocks until the dialog closes, so the steps are queued first and
        // run inside its event loop. Capturing the locals by reference works because they outlive
        // that call.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* d = qobject_cast<FrmDataCompetenza*>(w);
                // The top-level list can hold other windows and hidden dialogs; only the visible
                // one is driven.
                if (!d || !d->isVisible())
                    continue;
                auto* data = d->findChild<QDateEdit*>(QStringLiteral("txtData"));
                vista = data->date().toString(QStringLiteral("dd/MM/yyyy"));
                data->setDate(c.scelta);
                if (c.pulsante)
                    QTest::mouseClick(d->findChild<QPushButton*>(QString::fromLatin1(c.pulsante)),
                                      Qt::LeftButton);
                else
                    QTest::keyClick(d, Qt::Key_Escape);
            }
        });
        MostraFrmDataCompetenza(nullptr);
        EXPECT_EQ(vista, mostrata);
        EXPECT_EQ(app->Data(), QLatin1String(c.attesa));
        mostrata = QLatin1String(c.attesa);
    }
}

} // namespace
} // namespace tiv::shell::test
