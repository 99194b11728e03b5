// The users form: opened from the shell's launcher and the registry menu, a new user saved with its hash and
// its rights and then accepted by the real login; the stored password and its confirmation; the main
// database's user list; the load modes; and the refusals (no administrator, the last administrator, a new
// user without password, a mismatch, a blank code, a failing main database), each writing nothing it must
// not. Built twice: over an SQLite company and over a company of the test MariaDB.

#include "extensions/registry/frmarchivi.h"
#include "extensions/registry/frmoperatori.h"

#include "appobject/tests/appfixture.h"
#include "extensions/registry/tests/archiviprova.h"
#include "platform/com/objects.h"
#include "platform/data/recordset.h"
#include "platform/sys/password.h"
#include "platform/sys/runtime.h"
#include "platform/ui/toolbar.h"
#include "shell/program/frmlogin.h"
#include "shell/shell.h"
#include "toolkit/extension/moduloform.h"
#include "toolkit/launcher/lancio.h"
#include "tools/installation.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

// GoogleTest finds this printer through the namespace of its argument. QString lives in the global
// one, so the function must stand outside the test's namespaces; failures then show the text in
// quotes.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tiv::archivi::test {
namespace {

// Without its first three letters each name is the column of its right, for example ChkStampa and
// Stampa. The order is that of the boxes on the page from top to bottom, which the first test
// checks, so a new entry has to go in its visual place.
const char* const NomiDiritti[] = {"ChkRicerchePers", "ChkInterfacciaPers", "chkInserimento",
                                   "ChkModifica",     "ChkStampa",          "ChkCancellazione",
                                   "ChkEsportazione", "ChkRicerca",         "ChkAmministratore"};

class FrmOperatoriTest : public app::test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // A fatal failure inside a called function only leaves that function. The macro makes
        // SetUp stop as well.
        ASSERT_NO_FATAL_FAILURE(registraLibrerie());
#ifdef TIV_OPERATORI_SU_MARIADB
        TIV_REQUIRE_MARIADB(server);
        ASSERT_NO_FATAL_FAILURE(loginMariaDb(server, QStringLiteral("tiv_operatori")));
#else
        login();
#endif
        // A low count makes the many hashes of these tests quick. It has to come before the hash
        // of the second user is made below, and because the setting lives outside the fixture
        // TearDown sets it again.
        sys::detail::setPasswordIterations(1000);
        valori.libreria = QString::fromLatin1(Libreria);
        valori.Applicazione = object.get();
        valori.InModifica = false;
        // A second user without rights.
        ASSERT_TRUE(app().Execute(QStringLiteral("insert into Operatori (CodiceUtente, txtPassword, "
                                                 "Amministratore, CodiceDitta) values ('Cassa', "
                                                 "'%1', 0, 'base')")
                                      .arg(sys::hashPassword(QStringLiteral("cassa")))));
        // The same code goes into the main database's list, because `accede` hands that list to
        // the login. With Administrator both tables now hold two users, the number the tests below
        // count from.
        ASSERT_TRUE(app().ExecuteTivorex(QStringLiteral(
            "insert into operatori (Codiceutente, CodiceAziendaPredefinita) values ('Cassa', 'base')")));
        // Drops whatever was shown while setting up, so that the texts a test compares are its
        // own.
        boxes.clear();
    }
    void TearDown() override {
        // Null when the form has already gone with its menu or was deleted by the test; the delete
        // then does nothing.
        delete form.data();
        // More than one window can bear the same name, hence the inner loop, which deletes until
        // none is found.
        for (const char* nome : {"FrmOperatori", "FrmArchivi", "FrmMenuPrincipale"})
            while (QWidget* w = finestra(nome))
                delete w;
        shell::ScaricaFinestra(QStringLiteral("FrmMenuPrincipale"));
        // Pending deletions are carried out before the base class tears down, while what the
        // windows refer to is still there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        sys::detail::setPasswordIterations(0);
        AppTest::TearDown();
    }

    // For tests that expect the opening to succeed, since the form is used straight away. A
    // refused opening gives null and is tested by calling apriFrmOperatori directly.
    FrmOperatori& apri() {
        QWidget* w = apriFrmOperatori(valori);
        form = qobject_cast<FrmOperatori*>(w);
        EXPECT_NE(form, nullptr) << boxes.texts().join(u'|').toStdString();
        form->show();
        // A widget has the keyboard focus only while its window is active, so the focus checks and
        // the test on leaving the confirmation depend on this wait.
        form->activateWindow();
        (void)QTest::qWaitForWindowActive(form);
        return *form;
    }
    // The type defaults to a line edit and is named for other widgets. A missing child is reported
    // with its name, but the test goes on and gets null.
    template <typename T = QLineEdit> T* c(const char* nome) {
        T* w = form->findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    QString stato() {
        return c<QLabel>("Panel1")->text();
    }
    // The button is found by its key and not by a fixed index, so the tests do not depend on the
    // order of the bar.
    void premi(const char* chiave) {
        auto* barra = c<ui::ToolBar>("BarraBase");
        barra->click(barra->position(QLatin1String(chiave)));
    }
    // Shows the row of that user code by the status bar's navigation.
    void vaiA(const QString& codice) {
        // Starts from the first row and goes forward ten steps at most. An unknown code therefore
        // ends in the assertion below and not in an endless loop.
        premi("primo");
        for (int i = 0; i < 10 && c("txtCodiceUtente")->text() != codice; ++i)
            premi("avanti");
        ASSERT_EQ(c("txtCodiceUtente")->text(), codice);
    }
    // A new user typed into the form and saved with F12.
    void nuovo(const QString& codice, const QString& password, const QString& conferma) {
        // Insert alone begins a new row; with Control, as used further down, it edits the current
        // one. The texts are then set without moving the focus through the fields, so a wrong
        // confirmation is left for the save to find.
        QTest::keyClick(form, Qt::Key_Insert);
        c("txtCodiceUtente")->setText(codice);
        c("txttxtPassword")->setText(password);
        c("txConfermaP")->setText(conferma);
        QTest::keyClick(c("txtCodiceUtente"), Qt::Key_F12);
    }
    // The code is escaped for use inside the quotes, so one such as O'Neil does not end the
    // literal early.
    app::RecordsetPtr riga(const QString& codice) {
        return app().OpenRecordSet(
            QStringLiteral("select * from Operatori where CodiceUtente='%1'").arg(sys::quoteSql(codice)));
    }
    qint64 righe() {
        return app().OpenRecordSet(QStringLiteral("select * from Operatori"))->RecordCount();
    }
    // This reads the main database's user list, while `riga` reads the company's table of nearly
    // the same name. Many tests compare the two.
    app::RecordsetPtr principali(const QString& codice) {
        return app().OpenRecordSetTivorex(
            QStringLiteral("select * from operatori where Codiceutente='%1'").arg(sys::quoteSql(codice)));
    }
    qint64 righePrincipali() {
        return app().OpenRecordSetTivorex(QStringLiteral("select * from operatori"))->RecordCount();
    }
    // Writes the right straight into the table, past the form and its checks. That lets a test
    // change it while the form is open.
    void amministratore(const char* codice, bool on) {
        ASSERT_TRUE(
            app().Execute(QStringLiteral("update Operatori set Amministratore=%1 where CodiceUtente='%2'")
                              .arg(on ? -1 : 0)
                              .arg(QLatin1StringView(codice))));
    }
    // What the two databases hold, to show that a refused step wrote nothing.
    QString istantanea() {
        // Company rows are taken with all their columns, main rows with code and default company.
        // Both are sorted by id, so equal contents give equal strings and two snapshots can simply
        // be compared.
        QStringList s;
        auto rs = app().OpenRecordSet(QStringLiteral("select * from Operatori order by Id"));
        for (; !rs->isEOF(); rs->MoveNext()) {
            QStringList r;
            for (const QString& f : rs->fieldNames())
                r << rs->value(f).toString();
            s << r.join(u',');
        }
        auto p = app().OpenRecordSetTivorex(QStringLiteral("select * from operatori order by id"));
        for (; !p->isEOF(); p->MoveNext())
            s << p->value(QStringLiteral("Codiceutente")).toString() + u'/' +
                     p->value(QStringLiteral("CodiceAziendaPredefinita")).toString();
        return s.join(u'\n');
    }

    toolkit::ValoriEstensione valori;
    QPointer<FrmOperatori> form;
};

// The real login of the shell on this installation: true when it accepts the user with that password.
bool accede(app::ApplicazioneInterface& a, QObject* oggetto, const QString& percorso, const QString& utente,
            const QString& password) {
    // The shell keeps its state in one shared object. What the login needs is put in here and
    // taken out again before returning, so that no pointer to this test's application stays
    // behind.
    shell::Dichiarazioni& s = shell::stato();
    s.applicazione = oggetto;
    s.app = &a;
    s.PercorsoInstallazione = percorso;
    s.rsOperatori = a.OpenRecordSetTivorex(QStringLiteral("select * from operatori"));
    // While the login runs, the end of the program is an action that does nothing. An empty
    // function takes its place at the end.
    shell::impostaFineProgramma([] {});
    // The login may be deleted in the course of being accepted, so it is watched through a
    // QPointer.
    QPointer<shell::FrmLogin> login = new shell::FrmLogin;
    login->show();
    auto* utenti = login->findChild<QComboBox*>(QStringLiteral("txtUserName"));
    // findText gives -1 for a user missing from the list, which leaves the box without a
    // selection.
    utenti->setCurrentIndex(utenti->findText(utente));
    auto* aziende = login->findChild<QComboBox*>(QStringLiteral("CmbAzienda"));
    aziende->setCurrentIndex(aziende->findText(QStringLiteral("base")));
    login->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(password);
    QTest::mouseClick(login->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    // A login that is gone or hidden counts as accepted, one still on screen as refused. This must
    // be read before the delete below, after which the pointer is null in both cases.
    const bool accettato = login.isNull() || !login->isVisible();
    delete login.data();
    shell::ScaricaFinestra(QStringLiteral("FrmMenuPrincipale"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The recordset came from the application under test and is released before that goes away.
    s.rsOperatori.reset();
    s.applicazione = nullptr;
    s.app = nullptr;
    shell::impostaFineProgramma({});
    return accettato;
}

TEST_F(FrmOperatoriTest, FromTheLauncherAnAdministratorAddsAUserThatTheRealLoginThenAccepts) {
    toolkit::lancio::eseguiComando({object.get(), inst().path(), QStringLiteral("base")},
                                   QStringLiteral("ARCHIVI"), 0, 0, {});
    QWidget* menu = finestra("FrmArchivi");
    ASSERT_NE(menu, nullptr) << boxes.texts().join(u'|').toStdString();
    QTest::mouseClick(menu->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    // The window is picked by its object name and the cast checks nothing. A null result passes
    // through it and is caught by the assertion below.
    form = static_cast<FrmOperatori*>(finestra("FrmOperatori"));
    ASSERT_FALSE(form.isNull()) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(form->parentWidget(), menu);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("..:: Anagrafica Operatori ::.."));
    // Administrator and the user Cassa added in SetUp.
    EXPECT_EQ(stato(), QStringLiteral("Totale record selezionati 2"));
    ASSERT_EQ(form->Tab1->count(), 2);
    EXPECT_EQ(form->Tab1->tabText(0), QStringLiteral("&Anagafica Operatori"));
    EXPECT_EQ(form->Tab1->tabText(1), QStringLiteral("Abilitazioni"));
    // The Tag sets how an empty field is met on saving. Later tests show an empty code refused in
    // red, and an empty password of an existing user merely leading to a question.
    EXPECT_EQ(c("txtCodiceUtente")->property("Tag").toString(), QStringLiteral("obbligatorio"));
    EXPECT_EQ(c("txttxtPassword")->property("Tag").toString(), QStringLiteral("required"));
    EXPECT_EQ(c("txConfermaP")->property("Tag").toString(), QStringLiteral("required"));
    EXPECT_EQ(c("txttxtPassword")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(c("txConfermaP")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(c("txttxtPassword")->text(), QString()) << "the stored hash is never shown";
    EXPECT_EQ(c("txtCodiceUtente")->maxLength(), 50);
    EXPECT_EQ(c<QPushButton>("CmAnnulla")->text(), QStringLiteral("Annulla"));
    EXPECT_EQ(c<QPushButton>("CmdChiudi")->text(), QStringLiteral("Chiudi"));
    // The result is not needed: the helper itself fails the test when the button is missing.
    c<QPushButton>("CmdTastiera");
    QStringList didascalie;
    for (const char* n : NomiDiritti)
        didascalie << c<QCheckBox>(n)->text();
    EXPECT_EQ(didascalie, QStringList({QStringLiteral("Possibilità di personalizzare le ricerche"),
                                       QStringLiteral("Possibilità di personalizzare l'interfaccia"),
                                       QStringLiteral("Possibilità di Inserire nuovi record"),
                                       QStringLiteral("Possibilità di Modificare dati gia inseriti"),
                                       QStringLiteral("Possibilità di stampare "),
                                       QStringLiteral("Possibilità di Cancellare i dati esistenti"),
                                       QStringLiteral("Possibilità di esportare i dati"),
                                       QStringLiteral("Possibilità di ricercare i dati"),
                                       QStringLiteral("Amministratore ")}));
    for (int i = 1; i < 9; ++i)
        EXPECT_LT(c<QCheckBox>(NomiDiritti[i - 1])->y(), c<QCheckBox>(NomiDiritti[i])->y());
    EXPECT_FALSE(c("txConfermaP")->isEnabled()) << "browsing";

    QTest::keyClick(form, Qt::Key_Insert);
    EXPECT_TRUE(c("txConfermaP")->isEnabled()) << "editing: the confirmation follows the edit flag";
    EXPECT_EQ(c<QLabel>("EtiId")->text(), QString());
    // The blanks around the code must be gone in the saved row, which is looked up below as
    // O'Neil. The apostrophe also tries the quoting of each statement the code goes into.
    QTest::keyClicks(c("txtCodiceUtente"), QStringLiteral("  O'Neil "));
    // The password has blanks around it and the confirmation is in capitals. Both come down to
    // SEGRETO once trimmed and upper-cased, so they must agree.
    QTest::keyClicks(c("txttxtPassword"), QStringLiteral(" segreto "));
    QTest::keyClicks(c("txConfermaP"), QStringLiteral("SEGRETO"));
    // Tab moves the focus away, and leaving the confirmation is what starts its check.
    QTest::keyClick(c("txConfermaP"), Qt::Key_Tab);
    EXPECT_EQ(boxes.texts(), QStringList()) << "the confirmation agrees";
    form->Tab1->setCurrentIndex(1);
    // The point lies 6 pixels from the left edge, on the box itself. The default would be the
    // middle of the widget, which can fall beyond the end of the caption, where a check box does
    // not react.
    for (const char* n : {"chkInserimento", "ChkStampa", "ChkRicerca"})
        QTest::mouseClick(c<QCheckBox>(n), Qt::LeftButton, {}, QPoint(6, c<QCheckBox>(n)->height() / 2));
    EXPECT_TRUE(form->grab().save(QStringLiteral(TIV_BUILD_DIR "/tests/frmoperatori_diritti.png")));
    form->Tab1->setCurrentIndex(0);
    // One second early, as the lower limit for the time stamp of the row saved next.
    const QDateTime prima = QDateTime::currentDateTime().addSecs(-1);
    QTest::keyClick(c("txtCodiceUtente"), Qt::Key_F12);
    EXPECT_EQ(boxes.texts(), QStringList());

    auto r = riga(QStringLiteral("O'Neil"));
    ASSERT_EQ(r->RecordCount(), 1);
    EXPECT_EQ(r->value(QStringLiteral("CodiceUtente")).toString(), QStringLiteral("O'Neil"));
    const QString memorizzata = r->value(QStringLiteral("txtPassword")).toString();
    EXPECT_TRUE(sys::isHashed(memorizzata)) << memorizzata.toStdString();
    // Compared without regard to case, so neither the typed text nor its upper-cased form may
    // appear in what is stored.
    EXPECT_FALSE(memorizzata.contains(QLatin1String("egreto"), Qt::CaseInsensitive));
    for (const char* n : NomiDiritti) {
        // Cuts the prefix off: chkInserimento becomes Inserimento, the name of the column. Only
        // the three boxes clicked above are expected to be set.
        const QString col = QString::fromLatin1(n).mid(3);
        const bool atteso = col == QLatin1String("Inserimento") || col == QLatin1String("Stampa") ||
                            col == QLatin1String("Ricerca");
        // Compared with zero and not with 1, because a true value may be stored as -1, as
        // `amministratore` does.
        EXPECT_EQ(r->value(col).toInt() != 0, atteso) << n;
    }
    const QDateTime iddata = r->value(QStringLiteral("iddata")).toDateTime();
    // The milliseconds are taken off the limit in case the column keeps whole seconds. With a save
    // begun at 10:15:30.640, `prima` is 10:15:29.640 and the limit 10:15:29.000.
    EXPECT_GE(iddata, prima.addMSecs(-prima.time().msec()));
    EXPECT_LE(iddata, QDateTime::currentDateTime());
    // The row bears the user who saved it, the one logged in, and not the user it describes.
    EXPECT_EQ(r->value(QStringLiteral("idoperatore")).toString(), QStringLiteral("Administrator"));
    EXPECT_EQ(principali(QStringLiteral("O'Neil"))->RecordCount(), 1);
    EXPECT_EQ(c<QLabel>("EtiId")->text(), r->value(QStringLiteral("Id")).toString());
    EXPECT_EQ(c("txttxtPassword")->text(), QString());
    EXPECT_EQ(c("txConfermaP")->text(), QString());
    // The form stays on the new row, which is the third after the two of SetUp.
    EXPECT_EQ(stato(), QStringLiteral("Banca 3 di 3"));
    EXPECT_TRUE(form->grab().save(QStringLiteral(TIV_BUILD_DIR "/tests/frmoperatori.png")));
    // The menu is the parent of the form, so both are out of the way before the login opens.
    // `form` is a QPointer and turns null when its form is deleted.
    delete menu;

    // The real login.
    EXPECT_FALSE(
        accede(app(), object.get(), inst().path(), QStringLiteral("O'Neil"), QStringLiteral("segret")));
    // The password tried was "segret", one letter short. This message shows that the refusal came
    // from the password and not from a missing user or company.
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Password non valida. Riprovare.")}));
    boxes.clear();
    // Capitals in one case and a trailing blank in the other: the login must treat the typed text
    // as the form did before hashing it.
    for (const char* password : {"SEGRETO", "segreto "}) {
        EXPECT_TRUE(accede(app(), object.get(), inst().path(), QStringLiteral("O'Neil"),
                           QString::fromLatin1(password)))
            << password << boxes.texts().join(u'|').toStdString();
        EXPECT_FALSE(boxes.texts().contains(QStringLiteral("Password non valida. Riprovare.")));
    }
}

TEST_F(FrmOperatoriTest, TheStoredPasswordIsASaltedHashOfTheTrimmedUpperCasedText) {
    apri();
    // Both users get the same password and differ only in how the confirmation is written, so a
    // difference between the stored values cannot come from the password.
    nuovo(QStringLiteral("Uno"), QStringLiteral(" secret "), QStringLiteral("SECRET"));
    nuovo(QStringLiteral("Due"), QStringLiteral(" secret "), QStringLiteral("secret"));
    ASSERT_EQ(boxes.texts(), QStringList());
    const QVariant uno = riga(QStringLiteral("Uno"))->value(QStringLiteral("txtPassword"));
    const QVariant due = riga(QStringLiteral("Due"))->value(QStringLiteral("txtPassword"));
    EXPECT_NE(uno.toString(), due.toString()) << "a salt per password";
    const struct {
        const char* digitata;
        bool accettata;
    } casi[] = {{"SECRET", true}, {"secret", true}, {" Secret", true}, {"secre", false}, {"", false}};
    // Each text is tried against both hashes. " Secret" becomes SECRET and passes; "secre" lacks a
    // letter and the empty text has nothing to match, so both fail.
    for (const auto& caso : casi)
        for (const QVariant& m : {uno, due})
            EXPECT_EQ(sys::verifyPassword(QString::fromLatin1(caso.digitata), m), caso.accettata)
                << caso.digitata;
}

TEST_F(FrmOperatoriTest, ChangingOnlyTheRightsAsksForTheEmptyPasswordAndKeepsTheHash) {
    apri();
    vaiA(QStringLiteral("Cassa"));
    const QString hash = riga(QStringLiteral("Cassa"))->value(QStringLiteral("txtPassword")).toString();
    QTest::keyClick(form, Qt::Key_Insert, Qt::ControlModifier);
    c<QCheckBox>("ChkModifica")->setChecked(true);
    // The answer is prepared before F12 because the question comes up while the key is being
    // handled.
    boxes.answer(ui::Yes);
    QTest::keyClick(c("txtCodiceUtente"), Qt::Key_F12);
    ASSERT_EQ(boxes.texts(), QStringList({QStringLiteral("Alcuni campi di natura importante se pur non "
                                                         "obbligatori risultano non compilati ( 1 ) \rSi "
                                                         "desidera procedere comunque?")}));
    auto r = riga(QStringLiteral("Cassa"));
    // An empty password box on an existing user means no change. Had the empty text been hashed,
    // the user could no longer log in.
    EXPECT_EQ(r->value(QStringLiteral("txtPassword")).toString(), hash);
    EXPECT_NE(r->value(QStringLiteral("Modifica")).toInt(), 0);
    EXPECT_EQ(righePrincipali(), 2) << "Administrator and Cassa were there already";
}

TEST_F(FrmOperatoriTest, TheMainUserListGetsMissingCodesOnlyAndIsNeverChangedOrDeleted) {
    ASSERT_TRUE(app().ExecuteTivorex(QStringLiteral(
        "insert into operatori (Codiceutente, CodiceAziendaPredefinita) values ('Luca', 'altra')")));
    apri();
    // Differs from the 'Luca' already in the main list only by the case of its first letter, so no
    // second row may be entered there.
    nuovo(QStringLiteral("luca"), QStringLiteral("pw"), QStringLiteral("pw"));
    ASSERT_EQ(boxes.texts(), QStringList());
    auto p = principali(QStringLiteral("Luca"));
    ASSERT_EQ(p->RecordCount(), 1) << "the code is matched as the login matches it";
    // Still 'altra': a save from the company 'base' would have written that name had it touched
    // the row.
    EXPECT_EQ(p->value(QStringLiteral("CodiceAziendaPredefinita")).toString(), QStringLiteral("altra"));

    // A changed code enters the new one and leaves the old.
    vaiA(QStringLiteral("Cassa"));
    QTest::keyClick(form, Qt::Key_Insert, Qt::ControlModifier);
    c("txtCodiceUtente")->setText(QStringLiteral("Cassa2"));
    // Yes to the question about the password, which is left empty again.
    boxes.answer(ui::Yes);
    QTest::keyClick(c("txtCodiceUtente"), Qt::Key_F12);
    EXPECT_EQ(principali(QStringLiteral("Cassa"))->RecordCount(), 1);
    auto nuova = principali(QStringLiteral("Cassa2"));
    ASSERT_EQ(nuova->RecordCount(), 1);
    // A code entered by the form gets the current company as its default.
    EXPECT_EQ(nuova->value(QStringLiteral("CodiceAziendaPredefinita")).toString(), QStringLiteral("base"));

    // Deleting a user removes the company row only.
    const qint64 principaliPrima = righePrincipali();
    boxes.clear();
    boxes.answer(ui::Yes);
    // The form still stands on Cassa2, so that is the row deleted.
    QTest::keyClick(form, Qt::Key_Delete);
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Confermi l'eliminazione?")}));
    EXPECT_EQ(riga(QStringLiteral("Cassa2"))->RecordCount(), 0);
    EXPECT_EQ(righePrincipali(), principaliPrima);
}

TEST_F(FrmOperatoriTest, LeavingTheConfirmationChecksItAgainstThePassword) {
    apri();
    QTest::keyClick(form, Qt::Key_Insert);
    // "Alfa" and "aLFA" are equal once upper-cased. An empty confirmation is refused next to a
    // password, but two empty fields agree, which is what an edit of the rights alone needs.
    const struct {
        const char* password;
        const char* conferma;
        bool rifiutata;
    } casi[] = {{"Alfa", "Beta", true}, {"Alfa", "aLFA", false}, {"Alfa", "", true}, {"", "", false}};
    for (const auto& caso : casi) {
        boxes.clear();
        c("txttxtPassword")->setText(QString::fromLatin1(caso.password));
        c("txConfermaP")->setText(QString::fromLatin1(caso.conferma));
        // The field must have the focus first, or Tab would not count as leaving it.
        c("txConfermaP")->setFocus();
        QTest::keyClick(c("txConfermaP"), Qt::Key_Tab);
        SCOPED_TRACE(caso.conferma);
        if (caso.rifiutata) {
            EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Password non inserita correttamente")}));
            EXPECT_EQ(boxes.box(0).title, QString::fromLatin1(Libreria));
            // A refusal empties the password and puts the cursor there, while the confirmation
            // keeps its text.
            EXPECT_EQ(c("txttxtPassword")->text(), QString());
            EXPECT_TRUE(c("txttxtPassword")->hasFocus());
            EXPECT_EQ(c("txConfermaP")->text(), QString::fromLatin1(caso.conferma));
        } else {
            EXPECT_EQ(boxes.texts(), QStringList());
            EXPECT_EQ(c("txttxtPassword")->text(), QString::fromLatin1(caso.password));
        }
    }
    // The cancel empties every control, the confirmation too.
    c("txConfermaP")->setText(QStringLiteral("x"));
    boxes.clear();
    boxes.answer(ui::Yes);
    QTest::keyClick(form, Qt::Key_Escape);
    // The single text also shows that cancelling does not run the check of the confirmation, which
    // holds an x beside an empty password at this point.
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Confermi l'annullamento delle modifiche?")}));
    EXPECT_EQ(c("txConfermaP")->text(), QString());
    EXPECT_FALSE(c("txConfermaP")->isEnabled());
    // Cancelling a new row returns to the row shown before it was begun.
    EXPECT_EQ(c("txtCodiceUtente")->text(), QStringLiteral("Administrator"));
}

TEST_F(FrmOperatoriTest, TheLoadOpensById_AllRowsOrTheEmptySelection) {
    const qint64 cassa = riga(QStringLiteral("Cassa"))->value(QStringLiteral("Id")).toLongLong();
    // A number in Codice selects by Id, so one row is loaded.
    valori.Codice = QString::number(cassa);
    apri();
    EXPECT_EQ(stato(), QStringLiteral("Totale record selezionati 1"));
    EXPECT_EQ(c("txtCodiceUtente")->text(), QStringLiteral("Cassa"));
    delete form.data();
    // Text that is no number selects nothing in particular, and both users are loaded.
    valori.Codice = QStringLiteral("abc");
    apri();
    EXPECT_EQ(stato(), QStringLiteral("Totale record selezionati 2"));
    premi("ultimo");
    EXPECT_EQ(stato(), QStringLiteral("Banca 2 di 2"));
    delete form.data();

    // An empty table: the form itself loads without a message.
    ASSERT_TRUE(app().Execute(QStringLiteral("delete from Operatori")));
    valori.Codice.clear();
    boxes.clear();
    // With no users left nobody is an administrator, and the normal opening would refuse. The form
    // is therefore made and loaded directly.
    form = new FrmOperatori(valori);
    form->Form_Load();
    EXPECT_EQ(stato(), QStringLiteral("Totale record selezionati 0"));
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(c("txtCodiceUtente")->text(), QString());
}

TEST_F(FrmOperatoriTest, ANullRightShowsUntickedAndSavesFalse) {
    // The model's yes/no columns take no Null: a column of an older database that does.
#ifdef TIV_OPERATORI_SU_MARIADB
    ASSERT_TRUE(app().Execute(QStringLiteral("alter table Operatori modify Stampa SMALLINT NULL DEFAULT 0")));
#else
    const QString ditta = QStringLiteral("database/base.mdb");
    // The table's own create statement is read back and altered, so the rebuilt table differs from
    // the real one in this column only.
    QString tabella =
        app::test::sqlValue(inst(), ditta,
                            QStringLiteral("select sql from sqlite_master where name='Operatori'"))
            .toString();
    // The `\W*` allows for a quote or bracket closing the column name: [Stampa] YESNO NOT NULL
    // becomes [Stampa] YESNO NULL.
    tabella.replace(QRegularExpression(QStringLiteral("(Stampa\\W*\\s+YESNO) NOT NULL")),
                    QStringLiteral("\\1 NULL"));
    // A pattern that matched nothing would leave the text as it was, and the test would then prove
    // nothing.
    ASSERT_TRUE(tabella.contains(QLatin1String("YESNO NULL"))) << tabella.toStdString();
    // SQLite cannot drop NOT NULL from an existing column in place, so the table is renamed, made
    // anew, filled and the old one dropped. The statement was read before the renaming and still
    // creates Operatori; the columns keep their order, which `select *` relies on.
    for (const QString& passo : {QStringLiteral("alter table Operatori rename to OperatoriPrima"), tabella,
                                 QStringLiteral("insert into Operatori select * from OperatoriPrima"),
                                 QStringLiteral("drop table OperatoriPrima")})
        ASSERT_NO_FATAL_FAILURE(app::test::sql(inst(), ditta, passo));
#endif
    ASSERT_TRUE(app().Execute(QStringLiteral("update Operatori set Stampa=NULL where CodiceUtente='Cassa'")));
    apri();
    vaiA(QStringLiteral("Cassa"));
    EXPECT_FALSE(c<QCheckBox>("ChkStampa")->isChecked());
    QTest::keyClick(form, Qt::Key_Insert, Qt::ControlModifier);
    boxes.answer(ui::Yes);
    QTest::keyClick(c("txtCodiceUtente"), Qt::Key_F12);
    const QVariant stampa = riga(QStringLiteral("Cassa"))->value(QStringLiteral("Stampa"));
    // The edit did not touch this box, yet the save writes its unticked state, turning Null into
    // 0.
    EXPECT_FALSE(stampa.isNull());
    EXPECT_EQ(stampa.toInt(), 0);
}

TEST_F(FrmOperatoriTest, BadAndHugeInputThroughTheForm) {
    apri();
    // A code that looks like SQL is a value; a huge code is cut at the column's size, a huge password too.
    const QString sql = QStringLiteral("x'); delete from operatori; --");
    nuovo(sql, QStringLiteral("pw"), QStringLiteral("PW"));
    ASSERT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(riga(sql)->RecordCount(), 1);
    EXPECT_EQ(principali(sql)->RecordCount(), 1);
    // The two users of SetUp and this one. Had the text run as a statement, the main list would be
    // empty.
    EXPECT_EQ(righePrincipali(), 3);
    const QString lunga(100000, u'p');
    // Setting a text longer than the box's limit cuts it, so the code arrives as 50 characters,
    // the limit checked in the first test.
    nuovo(QString(100000, u'x'), lunga, lunga);
    ASSERT_EQ(boxes.texts(), QStringList());
    auto r = riga(QString(50, u'x'));
    ASSERT_EQ(r->RecordCount(), 1);
    // The password is cut as well: 255 letters match the hash of the 100000 typed.
    EXPECT_TRUE(sys::verifyPassword(QString(255, u'p'), r->value(QStringLiteral("txtPassword"))));
    delete form.data();

    // Before any row was shown the box takes any length: a code beyond the column is refused unwritten.
    valori.Codice = QStringLiteral("zzz");
    valori.Parametri = QStringLiteral("CodiceUtente");
    apri();
    boxes.clear();
    const QString prima = istantanea();
    // 60 characters against a column of 50. With no limit on the box yet, the excess reaches the
    // save, which has to refuse it.
    nuovo(QString(60, u'y'), QStringLiteral("pw"), QStringLiteral("pw"));
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().at(0).startsWith(QStringLiteral("Errore durante il salvataggio!\r6 - ")));
    EXPECT_EQ(istantanea(), prima);
}

TEST_F(FrmOperatoriTest, OnlyAnAdministratorOpensSavesOrDeletes) {
    // The right moves to Cassa and is not simply removed, so the refusal must come from the rights
    // of the logged-in user and not from the lack of an administrator.
    amministratore("Administrator", false);
    amministratore("Cassa", true);
    // Built without a `registri` of test forms, so the click goes to the real users form.
    FrmArchivi menu(valori);
    menu.show();
    QTest::mouseClick(menu.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Funzione riservata agli amministratori.")}));
    EXPECT_EQ(finestra("FrmOperatori"), nullptr);
    EXPECT_EQ(apriFrmOperatori(valori), nullptr) << "the opening itself checks";

    // The right taken away after the form opened.
    amministratore("Administrator", true);
    apri();
    QTest::keyClick(form, Qt::Key_Insert);
    c("txtCodiceUtente")->setText(QStringLiteral("Nuovo"));
    c("txttxtPassword")->setText(QStringLiteral("pw"));
    c("txConfermaP")->setText(QStringLiteral("pw"));
    // Taken away in the middle of the edit, so the save has to read the right again and cannot
    // rely on the check made at opening.
    amministratore("Administrator", false);
    // Taken after the right was changed, as that update alters the table too.
    const QString prima = istantanea();
    boxes.clear();
    QTest::keyClick(c("txtCodiceUtente"), Qt::Key_F12);
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Funzione riservata agli amministratori.")}));
    EXPECT_TRUE(c("txtCodiceUtente")->isEnabled()) << "still editing";
    boxes.clear();
    boxes.answer(ui::Yes);
    // Leaves the edit, so that Delete is tried on a row being browsed.
    QTest::keyClick(form, Qt::Key_Escape);
    boxes.clear();
    QTest::keyClick(form, Qt::Key_Delete);
    // The refusal is the only text: the question whether to delete is not even asked.
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Funzione riservata agli amministratori.")}));
    EXPECT_EQ(istantanea(), prima);
}

TEST_F(FrmOperatoriTest, TheLastAdministratorStays) {
    apri();
    const QString prima = istantanea();
    vaiA(QStringLiteral("Administrator"));
    QTest::keyClick(form, Qt::Key_Insert, Qt::ControlModifier);
    c<QCheckBox>("ChkAmministratore")->setChecked(false);
    boxes.answer(ui::Yes);
    QTest::keyClick(c("txtCodiceUtente"), Qt::Key_F12);
    // First the question about the empty password, answered with Yes, then the refusal. The check
    // on administrators comes after the questions of the save.
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_EQ(boxes.texts().at(1), QStringLiteral("Deve rimanere almeno un amministratore."));
    EXPECT_EQ(istantanea(), prima);
    boxes.clear();
    boxes.answer(ui::Yes);
    QTest::keyClick(form, Qt::Key_Escape);

    boxes.clear();
    QTest::keyClick(form, Qt::Key_Delete);
    // On deleting, the check comes first and no confirmation is asked.
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Deve rimanere almeno un amministratore.")}));
    EXPECT_EQ(istantanea(), prima);

    // With a second administrator the first may give the right up.
    amministratore("Cassa", true);
    QTest::keyClick(form, Qt::Key_Insert, Qt::ControlModifier);
    c<QCheckBox>("ChkAmministratore")->setChecked(false);
    boxes.clear();
    boxes.answer(ui::Yes);
    QTest::keyClick(c("txtCodiceUtente"), Qt::Key_F12);
    // The question about the password alone; no refusal follows it this time.
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(riga(QStringLiteral("Administrator"))->value(QStringLiteral("Amministratore")).toInt(), 0);
}

TEST_F(FrmOperatoriTest, RefusedSavesWriteNothing) {
    apri();
    // One snapshot serves all the cases, since none of them may change anything.
    const QString prima = istantanea();
    const QString rosso =
        QStringLiteral("Attenzione!: i campi evidenziati in rosso devono essere compilati.");
    const struct {
        const char* codice;
        const char* password;
        const char* conferma;
        const char* messaggio; // nullptr: the red-field message
    } casi[] = {
        {"Nuovo", "", "", nullptr},       // a new user needs a password
        {"Nuovo", "   ", "   ", nullptr}, // blanks are no password
        {"   ", "pw", "pw", nullptr},     // blanks are no code
        {"", "pw", "pw", nullptr},        // no code
        {"Nuovo", "pw", "px", "Password non inserita correttamente"},
        {"Nuovo", "pw", "", "Password non inserita correttamente"},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(std::string(caso.codice) + "/" + caso.password + "/" + caso.conferma);
        boxes.clear();
        nuovo(QString::fromLatin1(caso.codice), QString::fromLatin1(caso.password),
              QString::fromLatin1(caso.conferma));
        ASSERT_EQ(boxes.texts().size(), 1) << boxes.texts().join(u'|').toStdString();
        EXPECT_EQ(boxes.texts().at(0), caso.messaggio ? QString::fromLatin1(caso.messaggio) : rosso);
        if (!caso.messaggio) {
            // The field expected in red is the code when it is blank, otherwise the password. For
            // "   " with "pw" it is the code, for "Nuovo" with "   " the password.
            QLineEdit* vuota = QString::fromLatin1(caso.codice).trimmed().isEmpty() ? c("txtCodiceUtente")
                                                                                    : c("txttxtPassword");
            EXPECT_EQ(vuota->palette().color(QPalette::Base), QColor(Qt::red));
        } else {
            // The same outcome as on leaving the confirmation, here reached through the save.
            EXPECT_EQ(c("txttxtPassword")->text(), QString());
            EXPECT_TRUE(c("txttxtPassword")->hasFocus());
        }
        EXPECT_TRUE(c("txtCodiceUtente")->isEnabled()) << "still editing";
        EXPECT_EQ(istantanea(), prima);
        boxes.clear();
        boxes.answer(ui::Yes);
        // A refused save leaves the form editing. The cancel brings it back to browsing, so that
        // the next case starts with a new row.
        QTest::keyClick(form, Qt::Key_Escape);
    }
}

TEST_F(FrmOperatoriTest, AFailingMainDatabaseIsReportedAfterTheCompanyRowIsSaved) {
    // The trigger makes inserts into the main list fail and leaves reading alone, so the form
    // opens and the rows can still be counted.
    ASSERT_NO_FATAL_FAILURE(
        app::test::sql(inst(), QString::fromLatin1(tools::mainDatabase),
                       QStringLiteral("create trigger guasto before insert on operatori "
                                      "begin select raise(abort, 'archivio guasto'); end")));
    apri();
    const qint64 principaliPrima = righePrincipali();
    nuovo(QStringLiteral("Nuovo"), QStringLiteral("pw"), QStringLiteral("pw"));
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().at(0).startsWith(QStringLiteral("Errore durante il salvataggio!\r")));
    EXPECT_TRUE(boxes.texts().at(0).contains(QStringLiteral("archivio principale")));
    // The database's own text must reach the user along with the name of the archive that failed.
    EXPECT_TRUE(boxes.texts().at(0).contains(QStringLiteral("archivio guasto")));
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("errore Salvataggio"));
    // The company row is written first and stays when the main list fails, so the user exists in
    // one place and not in the other.
    EXPECT_EQ(riga(QStringLiteral("Nuovo"))->RecordCount(), 1);
    EXPECT_EQ(righePrincipali(), principaliPrima);
    EXPECT_FALSE(c("txtCodiceUtente")->isEnabled()) << "the company row is saved: browsing";
}

} // namespace
} // namespace tiv::archivi::test
