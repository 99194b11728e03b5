// A company laid by tivinstall on a MariaDB server set up as a hall may already run it (MariaDB's own
// defaults but lower_case_table_names=1): the shell's login lists it and logs in, and a withdrawal started
// through the launcher posts on it. A server whose table names tell the cases apart is refused before
// anything is written.

#include "platform/com/objects.h"
#include "platform/com/registry.h"
#include "platform/sys/settings.h"
#include "platform/ui/scriptedmessages.h"
#include "shell/program/frmlogin.h"
#include "shell/shell.h"
#include "tests/support/mariadbdefaults.h"
#include "tests/support/ritiroguidato.h"
#include "toolkit/launcher/lancio.h"
#include "toolkit/launcher/tests/shellprova.h"
#include "tools/installation.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>

namespace tiv::shell::test {
using namespace tiv::toolkit::lancio::test;
namespace {

// Passed to tivinstall as --ditta and used again as the codiceazienda key in Aziende, as the entry
// to pick in the login's combo and as the venue name the first test expects.
const QString Ditta = QStringLiteral("sala");
// The name is the same on every run, so each test drops the database before calling tivinstall.
const QString Database = QStringLiteral("tiv_sala_predefinita");

// A codice of -1 covers a program that did not start, did not finish in time or crashed, so it
// matches neither the 0 nor the 1 the tests expect.
struct Esito {
    int codice = -1;
    QString uscita;
};

// The built tivinstall with these arguments and the server's password on its standard input.
Esito tivinstall(const QStringList& argomenti, const QString& password) {
    QProcess p;
    p.start(QStringLiteral(TIV_BUILD_DIR "/bin/tivinstall"), argomenti);
    if (!p.waitForStarted(10000))
        return {};
    // The password goes in as one line on standard input, never among the arguments. Closing the
    // channel afterwards gives the child an end of input, so it cannot wait for more.
    p.write((password + u'\n').toUtf8());
    p.closeWriteChannel();
    // After two minutes the default Esito is returned, and the QProcess destructor kills the child
    // still running.
    if (!p.waitForFinished(120000))
        return {};
    Esito e;
    // exitCode() means something only after a normal exit, so a crash is mapped to -1.
    e.codice = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // All of standard output comes first and then all of standard error, so the text does not show
    // in which order the two were written.
    e.uscita = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return e;
}

// Leaves the password out: tivinstall gets it separately on standard input. For a server h on port
// 3306 and user u the result is host=h;port=3306;user=u;database=tiv_sala_predefinita. User and
// database are filled in by one arg() call, so a percent sign in the user name is not taken for a
// placeholder.
QString descrizione(const tiv::test::MariaDbServer& server, const QString& database) {
    return QStringLiteral("host=%1;port=%2;user=%3;database=%4")
        .arg(server.host)
        .arg(server.port)
        .arg(server.user, database);
}

// A statement on the server (database empty: none chosen); the first value of its first row, or the error.
QString sulServer(const tiv::test::MariaDbServer& server, const QString& database, const QString& sql) {
    // A fresh connection name per call keeps this connection apart from those the shell opens in
    // the same process.
    const QString nome = QUuid::createUuid().toString();
    QString risposta;
    {
        // The inner block destroys db and the query before removeDatabase() runs; Qt warns that
        // the connection is still in use if either is alive then.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMARIADB"), nome);
        db.setHostName(server.host);
        db.setPort(server.port);
        db.setUserName(server.user);
        db.setPassword(server.password);
        db.setDatabaseName(database);
        if (!db.open()) {
            // The prefix keeps a failure from passing for a value. A statement that gives no row,
            // such as a drop or an insert, returns an empty string, so comparing with QString()
            // checks that it succeeded.
            risposta = QStringLiteral("<errore> ") + db.lastError().text();
        } else {
            QSqlQuery q(db);
            if (!q.exec(sql))
                risposta = QStringLiteral("<errore> ") + q.lastError().text();
            else if (q.next())
                risposta = q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(nome);
    return risposta;
}

// Hidden windows with the same name are passed over, so a null result means that no such window is
// showing now.
QWidget* aperta(const char* nome) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(nome) && w->isVisible())
            return w;
    return nullptr;
}

// A failed ASSERT here returns from this function only; the caller goes on, with the failure
// recorded against the test.
void premi(QWidget* w, const QString& nome) {
    auto* b = w->findChild<QPushButton*>(nome);
    ASSERT_NE(b, nullptr) << nome.toStdString();
    ASSERT_TRUE(b->isEnabled()) << nome.toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
}

// Gives each test its own installation in a temporary folder. The shell's state is global, so
// TearDown has to take it apart in a fixed order before the next test.
class AziendaMariaDb : public ::testing::Test {
protected:
    void SetUp() override {
        ui::setProgramTitle(QStringLiteral("Ludora"));
        ASSERT_TRUE(cartella.isValid());
        tools::InstallationOptions opzioni;
        opzioni.folder = cartella.path();
        QString errore;
        const auto fatta = tools::makeInstallation(opzioni, &errore);
        ASSERT_TRUE(fatta) << errore.toStdString();
        percorso = fatta->folder;
        // Values kept under this key would otherwise carry over from an earlier run into the login
        // window.
        sys::UserSettings::remove(QStringLiteral("TivSala"), QStringLiteral("Login"));
    }
    // Goes from the windows down to the application object: windows first, then the recordset and
    // the global state, and the object they were built on last.
    void TearDown() override {
        delete login;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("FrmArchivi") ||
                w->objectName() == QLatin1String("FrmRitiro"))
                delete w;
        ScaricaFinestra(QStringLiteral("FrmMenuPrincipale"));
        // No event loop runs at this point, so deletions still posted are carried out here, while
        // the state and the application object exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Dichiarazioni& s = stato();
        // The recordset was opened through s.app, so it is released before the state is cleared
        // and the application object destroyed.
        s.rsOperatori.reset();
        s = Dichiarazioni{};
        object.reset();
    }
    // The Aziende row of the company, "connessione|Database|connessione2", or nothing.
    QString rigaAziende() {
        // Works as sulServer does: a unique connection name, and an inner block that ends before
        // the connection is removed.
        const QString nome = QUuid::createUuid().toString();
        QString riga;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
            db.setDatabaseName(percorso + QLatin1String(tools::mainDatabase));
            if (db.open()) {
                QSqlQuery q(db);
                q.prepare(QStringLiteral(
                    "select connessione, \"Database\", connessione2 from Aziende where codiceazienda = ?"));
                q.addBindValue(Ditta);
                // The result stays empty when the database does not open, when the query fails and
                // when no row has this company code.
                if (q.exec() && q.next())
                    riga =
                        q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + q.value(2).toString();
            }
        }
        QSqlDatabase::removeDatabase(nome);
        return riga;
    }

    ui::ScriptedMessages boxes;
    QTemporaryDir cartella;
    QString percorso;
    // Owns the application; the global state holds only plain pointers to it, so they must be
    // cleared before it goes.
    std::unique_ptr<QObject> object;
    // Turns null if the window is destroyed on its own, so the delete in TearDown is harmless
    // then.
    QPointer<FrmLogin> login;
};

TEST_F(AziendaMariaDb, LaidByTivinstallTheShellLogsInAndAWithdrawalPosts) {
    const auto server = tiv::test::findDefaultsServer(true);
    ASSERT_TRUE(server) << "the server with MariaDB's defaults is not running";
    // The condition evaluates to 1 or 0. With 0, a backslash inside a string literal acts as an
    // escape character, and the statements of the installation and of the withdrawal have to cope
    // with that.
    ASSERT_EQ(
        sulServer(*server, QString(), QStringLiteral("select @@sql_mode like '%NO_BACKSLASH_ESCAPES%'")),
        QStringLiteral("0"))
        << "the server keeps MariaDB's own sql_mode";
    // Starts from no database, so the counts of 1 below can only come from this run.
    ASSERT_EQ(sulServer(*server, QString(), QStringLiteral("drop database if exists ") + Database),
              QString());

    const Esito fatto = tivinstall({QStringLiteral("--ditta"), Ditta, QStringLiteral("--mariadb"),
                                    descrizione(*server, Database), percorso},
                                   server->password);
    ASSERT_EQ(fatto.codice, 0) << fatto.uscita.toStdString();
    EXPECT_FALSE(fatto.uscita.contains(server->password)) << "the server's password is never shown";
    // Takes the run of non-blank characters after the label. Without a match captured(1) is empty,
    // which the next assertion reports together with the whole output. The login further down
    // types this password.
    const QString password = QRegularExpression(QStringLiteral("Utente: Administrator Password: (\\S+)"))
                                 .match(fatto.uscita)
                                 .captured(1);
    ASSERT_FALSE(password.isEmpty()) << fatto.uscita.toStdString();

    // The company's first rows, as the demo's company gets them: the lock row, the account association row
    // with its fixed codes, the venue.
    for (const auto& [sql, atteso] :
         {std::pair{QStringLiteral("select count(*) from BloccoRegistrazioni"), QStringLiteral("1")},
          std::pair{QStringLiteral("select count(*) from TabAssociazioneConti"), QStringLiteral("1")},
          std::pair{
              QStringLiteral("select concat_ws(',', CassaLudora, CassaAcconti, CassaCaveau, Banca) from "
                             "TabAssociazioneConti"),
              QStringLiteral("01.01.01,01.01.11,01.01.14,01.01.20")},
          std::pair{QStringLiteral("select concat(codlocale, ' ', insegna) from AnagraficaLocali"),
                    QStringLiteral("1 sala")}})
        EXPECT_EQ(sulServer(*server, Database, sql), atteso) << sql.toStdString();
    // Field 1, counting from 0, is the Database column: from a|tiv_sala_predefinita|b it takes the
    // middle part.
    EXPECT_EQ(rigaAziende().section(u'|', 1, 1), Database);

    // Laid again: nothing doubled, and the administrator keeps the password printed the first time.
    const Esito ancora = tivinstall({QStringLiteral("--ditta"), Ditta, QStringLiteral("--mariadb"),
                                     descrizione(*server, Database), percorso},
                                    server->password);
    ASSERT_EQ(ancora.codice, 0) << ancora.uscita.toStdString();
    EXPECT_FALSE(ancora.uscita.contains(QStringLiteral("Password:"))) << ancora.uscita.toStdString();
    // Each of these tables had one row after the first run; a second insert would make it 2.
    for (const char* tabella :
         {"BloccoRegistrazioni", "TabAssociazioneConti", "AnagraficaLocali", "Operatori"})
        EXPECT_EQ(
            sulServer(*server, Database, QStringLiteral("select count(*) from ") + QLatin1String(tabella)),
            QStringLiteral("1"))
            << tabella;

    // A machine of the hall, for the withdrawal.
    ASSERT_EQ(
        sulServer(*server, Database,
                  QStringLiteral("insert into Apparecchi (idscheda, Idapparecchio, NomeScheda, NomeMobile, "
                                 "CodiceInterno, CodiceAAMS, TipologiaIncasso, OrdineIncasso, Categoria, "
                                 "CodLocale, attiva) values (101, 5001, 'Slot 1', 'Mobile 1', 'M1', "
                                 "'AAMS1', 6, 1, 'AWP', '1', 1)")),
        QString());

    // The login lists the company and logs in on it.
    static const int manutenzione =
        com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/TivManutenzione.so"), false);
    // The registration result is kept in a static, so the library is registered once per process
    // even if the test is repeated.
    ASSERT_EQ(manutenzione, com::registration::Done);
    object = nuovaApplicazione();
    Dichiarazioni& s = stato();
    s.applicazione = object.get();
    // s.app is the application interface of the object that the fixture owns. The path is set
    // before Connetti, and the operators are read through that connection before the login window
    // is created.
    s.app = app::applicazione(object.get());
    s.PercorsoInstallazione = percorso;
    s.app->setPercorso(percorso);
    s.app->Connetti();
    s.rsOperatori = s.app->OpenRecordSetTivorex(QStringLiteral("select * from operatori"));
    login = new FrmLogin;
    login->show();
    auto* aziende = login->findChild<QComboBox*>(QStringLiteral("CmbAzienda"));
    ASSERT_NE(aziende, nullptr);
    // findText() gives -1 for a missing entry, so this is the check that the login lists the
    // company.
    ASSERT_GE(aziende->findText(Ditta), 0);
    aziende->setCurrentIndex(aziende->findText(Ditta));
    login->findChild<QComboBox*>(QStringLiteral("txtUserName"))
        ->setCurrentText(QStringLiteral("Administrator"));
    login->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(password);
    QTest::mouseClick(login->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    // A refused login would have shown a message; the empty list also means that the texts checked
    // at the end belong to the withdrawal alone.
    ASSERT_EQ(boxes.texts(), QStringList());
    ASSERT_EQ(s.AziendaCorrente, Ditta);
    ASSERT_EQ(s.app->NomeDitta(), Ditta);
    // The main window's opening question is not this test's.
    if (QWidget* principale = aperta("FrmMenuPrincipale"))
        if (auto* timer = principale->findChild<QTimer*>(QStringLiteral("Timer1")))
            timer->stop();

    // A withdrawal from the maintenance menu, started as its menu entry starts it.
    boxes.answer({ui::Yes, ui::Ok});
    // Set as the last step of the inner callback. An ASSERT failing inside a callback leaves only
    // that callback, so the flag then stays false.
    bool guidato = false;
    // Queued before the command starts, so it runs even if eseguiComando does not return while the
    // menu is open. The inner timer is queued before the click on CmdAltro for the same reason: it
    // finds FrmRitiro even if the click returns only when that window closes.
    QTimer::singleShot(0, [&] {
        QWidget* menu = aperta("FrmArchivi");
        ASSERT_NE(menu, nullptr);
        QTimer::singleShot(0, [&] {
            QWidget* ritiro = aperta("FrmRitiro");
            ASSERT_NE(ritiro, nullptr);
            tiv::test::digitaRitiro(ritiro);
            // Leads to the two boxes answered in advance: Yes to the question about saving, Ok to
            // the message of success.
            premi(ritiro, QStringLiteral("CmdAvanti1"));
            guidato = true;
        });
        premi(menu, QStringLiteral("CmdAltro"));
    });
    toolkit::lancio::eseguiComando({object.get(), percorso, Ditta}, QStringLiteral("MANUTENZIONE"), 0, 0,
                                   QString());
    // Waiting here keeps processing events, so the callbacks still run if eseguiComando returned
    // before them.
    QTRY_VERIFY_WITH_TIMEOUT(guidato, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(aperta("FrmRitiro") == nullptr, 10000);
    ASSERT_EQ(boxes.texts(), QStringList({"Confermi il salvataggio?", "Ritiro effettuato con successo"}));
    // The machine's row under each of the two headers.
    EXPECT_EQ(sulServer(*server, Database, QStringLiteral("select count(*) from NoteIncassi")),
              QStringLiteral("2"));
    // Counting distinct codes gives 2 only if both ACC and HOP are there; two headers with the
    // same code would give 1.
    EXPECT_EQ(sulServer(*server, Database,
                        QStringLiteral("select count(distinct CodCausale) from NoteTeste where CodCausale in "
                                       "('ACC', 'HOP')")),
              QStringLiteral("2"));
}

TEST_F(AziendaMariaDb, AServerWhoseTableNamesTellTheCasesApartIsRefusedBeforeAnythingIsWritten) {
    // With lower_case_table_names=0 the server compares table names by case, so NoteTeste and
    // noteteste would be two tables.
    const auto server = tiv::test::findDefaultsServer(false);
    ASSERT_TRUE(server) << "the server with lower_case_table_names=0 is not running";
    ASSERT_EQ(sulServer(*server, QString(), QStringLiteral("drop database if exists ") + Database),
              QString());

    const Esito rifiutato = tivinstall({QStringLiteral("--ditta"), Ditta, QStringLiteral("--mariadb"),
                                        descrizione(*server, Database), percorso},
                                       server->password);
    // Exactly 1 means that tivinstall ended by itself with a refusal; a crash or a timeout would
    // give -1.
    EXPECT_EQ(rifiutato.codice, 1);
    EXPECT_TRUE(rifiutato.uscita.contains(QStringLiteral("lower_case_table_names=0")))
        << rifiutato.uscita.toStdString();
    EXPECT_FALSE(rifiutato.uscita.contains(server->password));
    // The database was dropped above, so a count of 1 would mean that tivinstall created it before
    // refusing.
    EXPECT_EQ(
        sulServer(*server, QString(),
                  QStringLiteral("select count(*) from information_schema.schemata where schema_name = '") +
                      Database + u'\''),
        QStringLiteral("0"));
    // The installation's own database must be untouched too, not just the server.
    EXPECT_EQ(rigaAziende(), QString()) << "the login does not list it";
}

} // namespace
} // namespace tiv::shell::test
