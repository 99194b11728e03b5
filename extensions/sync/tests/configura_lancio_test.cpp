// End to end: the launcher's "Configura" (the ribbon's "Parametri Connessione") and the real settings
// window of the plugin: the empty table, new rows of every kind of head-office database with the strings
// they store and show, the checks of the save, the keys, the close, the load by Parametri, a save the
// database refuses, and the print codes that Start reads. Built twice: over an SQLite company and over a
// company of the test MariaDB.

#include "appobject/tests/appfixture.h"
#include "extensions/sync/tests/dittafixture.h"
#include "platform/com/dispatch.h"
#include "platform/com/objects.h"
#include "platform/data/connection.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/twips.h"
#include "toolkit/apparecchi/tests/operatorericerca.h"
#include "toolkit/launcher/lancio.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// GoogleTest finds this by the argument's namespace, so it has to stand in the global one, where
// QString lives; inside the test namespace failures would not print QStrings as text.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tiv::clientsala::test {
namespace {

// Hidden windows are left out, so a closed FrmConfigura stops counting whether or not it has been
// deleted.
QList<QWidget*> finestre() {
    QList<QWidget*> w;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->objectName() == QLatin1String("FrmConfigura") && t->isVisible())
            w << t;
    return w;
}

// Every test starts from an empty TabConfigurazioni and an empty list of boxes, opens real windows
// through apri() and reads them by object name. Message boxes do not wait for a user: boxes
// records each one and gives the queued answer, or the box's default when none is queued, which is
// No for the questions asked here.
class ConfiguraLancio : public app::test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Both plugins are loaded from the build folder by file name, so they have to be built
        // before the test runs; one that does not register stops the setup here.
        for (const char* libreria : {"TivClientSala", "TivUpRicerca"})
            ASSERT_EQ(com::registerLibrary(
                          QStringLiteral(TIV_BUILD_DIR "/bin/%1.so").arg(QLatin1String(libreria)), false),
                      com::registration::Done);
#ifdef TIV_CLIENTSALA_SU_MARIADB
        TIV_REQUIRE_MARIADB(s);
        server_ = s;
        // A fatal failure inside loginMariaDb() returns only from that call; the wrapper makes it
        // end SetUp() as well.
        ASSERT_NO_FATAL_FAILURE(loginMariaDb(s, QStringLiteral("tiv_clientsala")));
#else
        login();
#endif
        // Rows left in the table would change the record counts, the row shown first and what
        // righe() returns.
        ASSERT_TRUE(app().Execute(QStringLiteral("delete from TabConfigurazioni")));
        // The library's values outlive a test: no positioning left over from another one.
        std::unique_ptr<QObject> contratto(com::createObject(QStringLiteral("TivClientSala.Configura")));
        ASSERT_NE(contratto, nullptr);
        for (const char* valore : {"CampoRicerca", "Risposta", "Modale"})
            com::setProperty(contratto.get(), QString::fromLatin1(valore), QString());
        boxes.clear();
    }
    void TearDown() override {
        // A window left in edit mode asks before it drops the changes, as
        // EscEChiusuraDuranteLaModifica shows; the queued Yes lets it go.
        boxes.answer({ui::Yes, ui::Yes, ui::Yes});
        // Deleting one window may take others with it: each is deleted only while it lives.
        QList<QPointer<QWidget>> aperte;
        // Unlike finestre(), this takes hidden windows too, so that a closed but living one does
        // not reach the next test.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("FrmConfigura"))
                aperte << w;
        for (const QPointer<QWidget>& w : aperte)
            delete w.data();
        AppTest::TearDown();
    }
    // A statement on the company database as it is, past the application object (a trigger's body).
    void sulDatabase(const QString& sqlite, const QString& mariadb) {
        // Both texts are passed every time since trigger syntax differs between the two databases;
        // server_ is filled only in the MariaDB build.
        sullaDitta(inst(), server_, QStringLiteral("tiv_clientsala"), sqlite, mariadb);
    }

    // The window that the launcher's "Configura" opened, with `codice` and `parametri` passed by the caller.
    QWidget* apri(const QVariant& codice = {}, const QString& parametri = {}) {
        // The windows seen before the command tell the new one from those already open: the first
        // not in this list is returned, and nullptr means that nothing opened.
        const QList<QWidget*> prima = finestre();
        toolkit::lancio::eseguiComando({object.get(), inst().path(), QStringLiteral("base")},
                                       QStringLiteral("Configura"), codice, parametri.isEmpty() ? 0 : 1,
                                       parametri);
        for (QWidget* w : finestre())
            if (!prima.contains(w))
                return w;
        return nullptr;
    }
    // Fails the test with the missing name but still returns null: GoogleTest's ASSERT_ macros
    // need a function returning void, so EXPECT_ is used here.
    template <typename T = QWidget> static T* c(QWidget* form, const char* nome) {
        T* w = form->findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    static QLineEdit* t(QWidget* form, const char* nome) {
        return c<QLineEdit>(form, nome);
    }
    static QString stato(QWidget* form) {
        return c<QLabel>(form, "Panel1")->text();
    }
    // findText() gives -1 for a text not in the list, and index -1 clears the choice; passing ""
    // thus leaves no kind chosen.
    static void scegli(QWidget* form, const char* combo, const QString& testo) {
        auto* cb = c<QComboBox>(form, combo);
        cb->setCurrentIndex(cb->findText(testo));
    }
    // INS, the hall's code and the head office's fields typed, the kind chosen ("" for none), F12 answered
    // with `risposta` when it asks.
    void nuova(QWidget* form, const QString& codice, const QString& tipo, const QString& server,
               const QString& database, const QString& utente, const QString& password,
               const QString& porta = {}) {
        // Insert has to come first: in browse mode the fields are disabled and typed keys would
        // not reach them. The row stays unsaved until salva() presses F12.
        QTest::keyClick(form, Qt::Key_Insert);
        QTest::keyClicks(t(form, "txtCodiceSala"), codice);
        QTest::keyClicks(t(form, "txtPasswordSala"), QStringLiteral("chiave"));
        QTest::keyClicks(t(form, "txtIndirizzoServer"), server);
        QTest::keyClicks(t(form, "txtPortaServer"), porta);
        QTest::keyClicks(t(form, "txtAzienda"), database);
        QTest::keyClicks(t(form, "txtUteServer"), utente);
        QTest::keyClicks(t(form, "txtPwdServer"), password);
        scegli(form, "cmbTipoDatabase", tipo);
    }
    static void salva(QWidget* form) {
        QTest::keyClick(t(form, "txtCodiceSala"), Qt::Key_F12);
    }
    // One string per row, the columns joined by a bar, in the order of the ids; a column without a
    // value comes out empty, as in "V||0|".
    QStringList righe() {
        return AppTest::righe(QStringLiteral("select codicesala, TipoDatabase, modalita, stringaconnessione "
                                             "from TabConfigurazioni order by id"));
    }

    tiv::test::MariaDbServer server_;
};

// The window is looked at twice: in browse mode over an empty table, where the fields and
// CmdChiudi are off, and after Insert, where the fields open and the toolbar changes with them.
TEST_F(ConfiguraLancio, UnaTabellaVuotaSiApreSenzaRigheEConLaCorniceDelModulo) {
    QWidget* form = apri();
    ASSERT_NE(form, nullptr) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("..:: Parametri ::.."));
    // The form's measures are in twips; converting them with ui::pixels() keeps the check valid at
    // another screen scale.
    EXPECT_EQ(form->size(), QSize(ui::pixels(10290), ui::pixels(6195)));
    EXPECT_EQ(stato(form), QStringLiteral("Totale record selezionati 0"));
    EXPECT_EQ(c<QLabel>(form, "EtiId")->text(), QStringLiteral("0"));
    auto* barra = c<ui::ToolBar>(form, "BarraBase");
    // No "nuovo", "trova", "taglia", "stampa" nor "configura", whatever the rights; Insert adds the first
    // row.
    for (int p : {1, 7, 9, 10, 16, 18})
        EXPECT_FALSE(barra->isButtonEnabled(p)) << p;
    for (int p : {2, 8, 12, 13, 14, 15, 17, 20})
        EXPECT_TRUE(barra->isButtonEnabled(p)) << p;
    QStringList etichette;
    for (int i = 0; i < 10; ++i)
        etichette << form->findChild<QLabel*>(QStringLiteral("Label(%1)").arg(i))->text();
    EXPECT_EQ(etichette, QStringList({"Codice Sala", "Password", "Indirizzo server", "Porta",
                                      "Nome Database Remoto", "Utente server", "Password server", "Modalita",
                                      "Tipo Database", "Stringa Connessione"}));
    for (const char* nome : {"txtCodiceSala", "txtPasswordSala", "txtIndirizzoServer", "txtPortaServer",
                             "txtAzienda", "txtUteServer", "txtPwdServer", "txtStringaConnessione"}) {
        EXPECT_TRUE(t(form, nome)->text().isEmpty()) << nome;
        EXPECT_FALSE(t(form, nome)->isEnabled()) << nome << " in browse mode";
    }
    // The two tags act differently at the save: an empty "obbligatorio" field blocks it, while
    // empty "required" ones are only counted in a question that can be answered Yes. The server
    // address may stay empty without a question, as the Access row of a later test does.
    EXPECT_EQ(t(form, "txtCodiceSala")->property("Tag").toString(), QStringLiteral("obbligatorio"));
    for (const char* nome : {"txtPasswordSala", "txtAzienda", "txtUteServer", "txtPwdServer"})
        EXPECT_EQ(t(form, nome)->property("Tag").toString(), QStringLiteral("required")) << nome;
    EXPECT_EQ(t(form, "txtPwdServer")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(t(form, "txtPasswordSala")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(t(form, "txtAzienda")->maxLength(), 40);
    auto* modalita = c<QComboBox>(form, "CmiModalita");
    ASSERT_EQ(modalita->count(), 2);
    // Each text is followed by its stored value: SqlServer is 0, Autonoma 1. FrmSincro takes a
    // modalita of 0 for direct mode and 1 for the socket client.
    EXPECT_EQ(modalita->itemText(0) + modalita->itemData(0).toString() + modalita->itemText(1) +
                  modalita->itemData(1).toString(),
              QStringLiteral("SqlServer0Autonoma1"));
    auto* tipo = c<QComboBox>(form, "cmbTipoDatabase");
    ASSERT_EQ(tipo->count(), 3);
    EXPECT_EQ(QStringList({tipo->itemText(0), tipo->itemText(1), tipo->itemText(2)}),
              QStringList({"SQL", "Access", "mySQL"}));
    EXPECT_EQ(c<QPushButton>(form, "CmdTastiera")->toolTip(), QStringLiteral("Abilita Tastiera"));
    EXPECT_EQ(c<QPushButton>(form, "CmAnnulla")->text(), QStringLiteral("Annulla"));
    EXPECT_EQ(c<QPushButton>(form, "CmdChiudi")->text(), QStringLiteral("Chiudi"));
    EXPECT_FALSE(c<QPushButton>(form, "CmdChiudi")->isEnabled()) << "browse mode";
    fotografa(form, QStringLiteral("FrmConfigura_vuota"));
    QTest::keyClick(form, Qt::Key_Insert);
    EXPECT_TRUE(t(form, "txtCodiceSala")->isEnabled());
    EXPECT_EQ(tipo->currentText(), QStringLiteral("SQL")) << "a new row starts on SQL";
    // Button 4 is the save; it and button 2 trade places between browsing and editing.
    EXPECT_TRUE(barra->isButtonEnabled(4));
    EXPECT_FALSE(barra->isButtonEnabled(2));
}

// One window goes through three saves of the same row: a new row with a question, an edit that
// adds the password, and an edit without a kind.
TEST_F(ConfiguraLancio, UnaRigaSqlConLaPasswordVuotaChiedeEPoiSalvaLaStringa) {
    QWidget* form = apri();
    ASSERT_NE(form, nullptr);
    nuova(form, QStringLiteral("SALA1"), QStringLiteral("SQL"), QStringLiteral("srv"), QStringLiteral("hall"),
          QStringLiteral("sa"), QString());
    salva(form);
    ASSERT_EQ(boxes.boxes().size(), 1);
    // Of the four "required" fields only txtPwdServer is empty, since nuova() types "chiave" into
    // txtPasswordSala, hence ( 1 ). The port is empty too and is not counted.
    EXPECT_EQ(boxes.box(0).text,
              QStringLiteral("Alcuni campi di natura importante se pur non obbligatori "
                             "risultano non compilati ( 1 ) \rSi desidera procedere comunque?"));
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Conferma"));
    EXPECT_EQ(righe(), QStringList()) << "the default No saves nothing";
    EXPECT_TRUE(t(form, "txtCodiceSala")->isEnabled()) << "still editing";

    boxes.clear();
    boxes.answer(ui::Yes);
    // The typed fields are still there after the No, so the same row is saved by pressing F12
    // again.
    salva(form);
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(righe(), QStringList({"SALA1|SQL|0|Provider=SqlOleDb;Data Source=srv;Initial Catalog=hall;User "
                                    "id=sa;Password=;Persist Security Info=true;"}));
    EXPECT_EQ(valore(QStringLiteral("select iddata from TabConfigurazioni")),
              QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"));
    EXPECT_EQ(valore(QStringLiteral("select idoperatore from TabConfigurazioni")),
              QStringLiteral("Administrator"));
    EXPECT_EQ(valore(QStringLiteral("select passwordsala from TabConfigurazioni")), QStringLiteral("chiave"));
    EXPECT_FALSE(t(form, "txtCodiceSala")->isEnabled()) << "browse mode again";
    EXPECT_EQ(stato(form), QStringLiteral("Banca 1 di 1"));
    EXPECT_EQ(c<QLabel>(form, "EtiId")->text(), valore(QStringLiteral("select id from TabConfigurazioni")));
    EXPECT_EQ(t(form, "txtCodiceSala")->maxLength(), 20) << "as long as its column";

    // Edited with a password: shown masked, in its box and in the string.
    boxes.clear();
    // Ctrl+Insert edits the row shown, while Insert alone adds one.
    QTest::keyClick(form, Qt::Key_Insert, Qt::ControlModifier);
    QTest::keyClicks(t(form, "txtPwdServer"), QStringLiteral("segreta"));
    salva(form);
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(
        valore(QStringLiteral("select stringaconnessione from TabConfigurazioni")),
        QStringLiteral("Provider=SqlOleDb;Data Source=srv;Initial Catalog=hall;User id=sa;Password=segreta;"
                       "Persist Security Info=true;"));
    // The box shows one star for each character: "segreta" gives seven, while the column above
    // holds the password itself.
    EXPECT_EQ(
        t(form, "txtStringaConnessione")->text(),
        QStringLiteral("Provider=SqlOleDb;Data Source=srv;Initial Catalog=hall;User id=sa;Password=*******;"
                       "Persist Security Info=true;"));
    EXPECT_EQ(t(form, "txtPwdServer")->text(), QStringLiteral("segreta"));
    // text() returns what was typed whatever the echo mode; displayText() is what the screen
    // shows.
    EXPECT_FALSE(t(form, "txtPwdServer")->displayText().contains(QStringLiteral("segreta")));
    fotografa(form, QStringLiteral("FrmConfigura_sql"));

    // Another kind left unchosen on an edit keeps the stored string, not the masked one shown.
    QTest::keyClick(form, Qt::Key_Insert, Qt::ControlModifier);
    c<QComboBox>(form, "cmbTipoDatabase")->setCurrentIndex(-1);
    t(form, "txtIndirizzoServer")->setText(QStringLiteral("altro"));
    salva(form);
    // The address changes to "altro" but the string keeps "srv": without a kind the window has
    // nothing to build a string from, and saving the masked text instead would lose the password.
    EXPECT_EQ(
        valore(QStringLiteral("select stringaconnessione from TabConfigurazioni")),
        QStringLiteral("Provider=SqlOleDb;Data Source=srv;Initial Catalog=hall;User id=sa;Password=segreta;"
                       "Persist Security Info=true;"));
    EXPECT_EQ(valore(QStringLiteral("select indirizzoserver from TabConfigurazioni")),
              QStringLiteral("altro"));
    EXPECT_EQ(valore(QStringLiteral("select TipoDatabase from TabConfigurazioni")), QString());
}

// Four rows are saved from one window, each getting its string in another way: built for Access,
// built for MySQL, typed by hand, and left out. The three answers are queued only as a reserve;
// the empty box list further down proves that none was needed.
TEST_F(ConfiguraLancio, AccessMySqlENessunTipoDannoLeLoroStringhe) {
    QWidget* form = apri();
    ASSERT_NE(form, nullptr);
    boxes.answer({ui::Yes, ui::Yes, ui::Yes});
    nuova(form, QStringLiteral("A"), QStringLiteral("Access"), QString(), QStringLiteral("sede\\hall.mdb"),
          QStringLiteral("u"), QStringLiteral("p"));
    salva(form);
    nuova(form, QStringLiteral("M"), QStringLiteral("mySQL"), QStringLiteral("srv"), QStringLiteral("hall"),
          QStringLiteral("u"), QStringLiteral("pw"), QStringLiteral("3307"));
    scegli(form, "CmiModalita", QStringLiteral("Autonoma"));
    salva(form);
    EXPECT_EQ(
        t(form, "txtStringaConnessione")->text(),
        QStringLiteral("Driver={MySQL ODBC 3.51 Driver};Server=srv;Port=3307;Database=hall;Uid=u;Pwd=**;"));
    // No kind: the string typed.
    nuova(form, QStringLiteral("N"), QString(), QStringLiteral("srv"), QStringLiteral("hall"),
          QStringLiteral("u"), QStringLiteral("p"));
    c<QComboBox>(form, "cmbTipoDatabase")->setCurrentIndex(-1);
    // The blanks at both ends are typed on purpose: row N is expected without them.
    QTest::keyClicks(t(form, "txtStringaConnessione"),
                     QStringLiteral("  Provider=SqlOleDb;Data Source=x;  "));
    salva(form);
    // No kind and nothing typed: no string.
    nuova(form, QStringLiteral("V"), QString(), QStringLiteral("srv"), QStringLiteral("hall"),
          QStringLiteral("u"), QStringLiteral("p"));
    c<QComboBox>(form, "cmbTipoDatabase")->setCurrentIndex(-1);
    salva(form);
    EXPECT_EQ(boxes.texts(), QStringList());
    // Row A shows that the Access string takes only the path: user "u" and password "p" were
    // typed, yet Uid=Admin and an empty Pwd are stored. Row M carries modalita 1 from "Autonoma",
    // the others 0.
    EXPECT_EQ(
        righe(),
        QStringList(
            {"A|Access|0|Driver={Microsoft Access Driver (*.mdb)};Dbq=sede\\hall.mdb;Uid=Admin;Pwd=;",
             "M|mySQL|1|Driver={MySQL ODBC 3.51 Driver};Server=srv;Port=3307;Database=hall;Uid=u;Pwd=pw;",
             "N||0|Provider=SqlOleDb;Data Source=x;", "V||0|"}));
    EXPECT_EQ(stato(form), QStringLiteral("Banca 4 di 4"));

    // A row whose modalita is Null shows "SqlServer"; the one saved as "Autonoma" shows it again.
    sulDatabase(QStringLiteral("update TabConfigurazioni set modalita=null where codicesala='A'"),
                QStringLiteral("update TabConfigurazioni set modalita=null where codicesala='A'"));
    QWidget* altra = apri();
    ASSERT_NE(altra, form) << "a new window at every start";
    EXPECT_EQ(finestre().size(), 2);
    EXPECT_EQ(t(altra, "txtCodiceSala")->text(), QStringLiteral("A"));
    EXPECT_EQ(c<QComboBox>(altra, "CmiModalita")->currentText(), QStringLiteral("SqlServer"));
    EXPECT_EQ(c<QComboBox>(altra, "cmbTipoDatabase")->currentText(), QStringLiteral("Access"));
    // Button 14 goes to the next row, here from A to M.
    c<ui::ToolBar>(altra, "BarraBase")->click(14);
    EXPECT_EQ(t(altra, "txtCodiceSala")->text(), QStringLiteral("M"));
    EXPECT_EQ(c<QComboBox>(altra, "CmiModalita")->currentText(), QStringLiteral("Autonoma"));
    EXPECT_EQ(t(altra, "txtPortaServer")->maxLength(), 10);
    fotografa(altra, QStringLiteral("FrmConfigura_mysql"));
}

// An empty mandatory field stops the save: nothing is stored, the field turns red, and the rest of
// the typing stays for the next try.
TEST_F(ConfiguraLancio, UnCodiceSalaVuotoBloccaIlSalvataggio) {
    QWidget* form = apri();
    ASSERT_NE(form, nullptr);
    nuova(form, QString(), QStringLiteral("SQL"), QStringLiteral("srv"), QStringLiteral("hall"),
          QStringLiteral("sa"), QStringLiteral("pw"));
    salva(form);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.box(0).text,
              QStringLiteral("Attenzione!: i campi evidenziati in rosso devono essere compilati."));
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Campi obbligatori non compilati"));
    EXPECT_EQ(righe(), QStringList());
    EXPECT_TRUE(t(form, "txtCodiceSala")->isEnabled());
    EXPECT_EQ(t(form, "txtCodiceSala")->palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_EQ(t(form, "txtIndirizzoServer")->text(), QStringLiteral("srv"));
    fotografa(form, QStringLiteral("FrmConfigura_obbligatorio"));
}

// Two ways out of an edit, Esc and close(), each with its own question. No answer is queued at
// first, so both get the default No and the edit has to survive; only the last close() is answered
// Yes.
TEST_F(ConfiguraLancio, EscEChiusuraDuranteLaModifica) {
    QWidget* form = apri();
    ASSERT_NE(form, nullptr);
    QTest::keyClick(form, Qt::Key_Escape);
    EXPECT_EQ(boxes.texts(), QStringList()) << "Esc while browsing does nothing";

    QTest::keyClick(form, Qt::Key_Insert);
    QTest::keyClicks(t(form, "txtCodiceSala"), QStringLiteral("S"));
    QTest::keyClick(t(form, "txtCodiceSala"), Qt::Key_Escape);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.box(0).text, QStringLiteral("Confermi l'annullamento delle modifiche?"));
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Richiesta"));
    EXPECT_EQ(t(form, "txtCodiceSala")->text(), QStringLiteral("S")) << "No keeps the edit";

    boxes.clear();
    form->close();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.box(0).text, QStringLiteral("Modifica in corso non salvata!\rAnnulli le modifiche?"));
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Avviso"));
    EXPECT_TRUE(form->isVisible()) << "No keeps the window";
    EXPECT_TRUE(t(form, "txtCodiceSala")->isEnabled());

    boxes.clear();
    boxes.answer(ui::Yes);
    form->close();
    EXPECT_TRUE(finestre().isEmpty());
    EXPECT_EQ(righe(), QStringList());
}

// Parametri gives the column and Codice the start of the value: "O'Ne" finds "O'Neill" and not
// "Altra". The apostrophe checks that the value reaches the query properly quoted.
TEST_F(ConfiguraLancio, ParametriNominaUnaColonnaECodiceEUnValore) {
    for (const char* sala : {"O'Neill", "Altra"})
        ASSERT_TRUE(app().Execute(QStringLiteral("insert into TabConfigurazioni (codicesala) values ('%1')")
                                      .arg(QString::fromUtf8(sala).replace(u'\'', QStringLiteral("''")))));
    QWidget* form = apri(QStringLiteral("O'Ne"), QStringLiteral("codicesala"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("..:: codicesala -> O'Ne ::.."));
    EXPECT_EQ(stato(form), QStringLiteral("Totale record selezionati 1"));
    EXPECT_EQ(t(form, "txtCodiceSala")->text(), QStringLiteral("O'Neill"));

    // A text of the menu row that is no column of the table is never run.
    boxes.clear();
    // As a condition this text would hold for both rows, so an error box, empty fields and an
    // empty status show that it was not used.
    QWidget* rifiutata = apri(QStringLiteral("x"), QStringLiteral("1=1 or codicesala"));
    ASSERT_NE(rifiutata, nullptr);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_TRUE(boxes.box(0).text.startsWith(
        QStringLiteral("Si è verificato un errore durante l'apertura del recordset\r")))
        << boxes.box(0).text.toStdString();
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("TivClientSala"));
    EXPECT_TRUE(t(rifiutata, "txtCodiceSala")->text().isEmpty());
    EXPECT_EQ(stato(rifiutata), QString());
    // The first window keeps its own row.
    c<ui::ToolBar>(form, "BarraBase")->click(15);
    // The window holds only the one row found, so it stays there whichever way button 15 moves;
    // the status changes from the total to the position once a move is made.
    EXPECT_EQ(t(form, "txtCodiceSala")->text(), QStringLiteral("O'Neill"));
    EXPECT_EQ(stato(form), QStringLiteral("Banca 1 di 1"));
}

// The trigger makes the database itself refuse the insert, on either engine with the same text, so
// that the text can be looked for in the box.
TEST_F(ConfiguraLancio, UnSalvataggioRifiutatoTieneLaModificaENonScriveNulla) {
    sulDatabase(QStringLiteral("create trigger rifiuta before insert on TabConfigurazioni begin "
                               "select raise(abort, 'sede rifiutata'); end"),
                QStringLiteral("create trigger rifiuta before insert on TabConfigurazioni for each row "
                               "signal sqlstate '45000' set message_text = 'sede rifiutata'"));
    QWidget* form = apri();
    ASSERT_NE(form, nullptr);
    nuova(form, QStringLiteral("SALA1"), QStringLiteral("SQL"), QStringLiteral("srv"), QStringLiteral("hall"),
          QStringLiteral("sa"), QStringLiteral("pw"));
    salva(form);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_TRUE(boxes.box(0).text.startsWith(QStringLiteral("Errore durante il salvataggio!\r")))
        << boxes.box(0).text.toStdString();
    EXPECT_TRUE(boxes.box(0).text.contains(QStringLiteral("sede rifiutata")))
        << boxes.box(0).text.toStdString();
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("errore Salvataggio"));
    EXPECT_EQ(righe(), QStringList());
    // A refused save has to leave the window as it was before F12, with the fields open, the
    // typing kept and the save button on; the second part of the test relies on this to save
    // without typing again.
    EXPECT_TRUE(t(form, "txtCodiceSala")->isEnabled()) << "still editing";
    EXPECT_EQ(t(form, "txtCodiceSala")->text(), QStringLiteral("SALA1"));
    EXPECT_EQ(t(form, "txtPwdServer")->text(), QStringLiteral("pw"));
    EXPECT_TRUE(c<ui::ToolBar>(form, "BarraBase")->isButtonEnabled(4)) << "Salva still offered";
    fotografa(form, QStringLiteral("FrmConfigura_rifiutata"));

    // Once the database takes it, the same typed row is saved.
    sulDatabase(QStringLiteral("drop trigger rifiuta"), QStringLiteral("drop trigger rifiuta"));
    boxes.clear();
    salva(form);
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(righe().size(), 1);
}

// Codice without Parametri is matched against the id: one row comes up instead of three.
TEST_F(ConfiguraLancio, CodiceApreUnaRigaEF2CercaTraLeRighe) {
    for (const char* sala : {"A", "B", "C"})
        ASSERT_TRUE(app().Execute(QStringLiteral("insert into TabConfigurazioni (codicesala) values ('%1')")
                                      .arg(QLatin1String(sala))));
    // The id is read back because deleting the rows of earlier tests need not restart the
    // numbering.
    const QString idB = valore(QStringLiteral("select id from TabConfigurazioni where codicesala='B'"));
    QWidget* una = apri(idB);
    ASSERT_NE(una, nullptr);
    EXPECT_EQ(stato(una), QStringLiteral("Totale record selezionati 1"));
    EXPECT_EQ(t(una, "txtCodiceSala")->text(), QStringLiteral("B"));
    EXPECT_EQ(c<QLabel>(una, "EtiId")->text(), idB);

    // All rows; F2 shows them in the real search window, and its third row is shown.
    QWidget* tutte = apri();
    ASSERT_NE(tutte, nullptr);
    EXPECT_EQ(stato(tutte), QStringLiteral("Totale record selezionati 3"));
    QStringList visti;
    // Set up before the key press, because F2 does not return until the search window is closed.
    // Index 2 counts from zero and picks the third row, C.
    toolkit::apparecchi::test::scegliNellaRicerca(2, visti);
    QTest::keyClick(tutte, Qt::Key_F2);
    ASSERT_EQ(visti.size(), 2);
    EXPECT_EQ(visti.at(0), QStringLiteral("Anagrafica Banche"));
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(t(tutte, "txtCodiceSala")->text(), QStringLiteral("C"));
    EXPECT_EQ(stato(tutte), QStringLiteral("Banca 3 di 3"));
    EXPECT_EQ(t(una, "txtCodiceSala")->text(), QStringLiteral("B")) << "the other window keeps its row";
}

// Start by print code, on the contract made by its class name.
class ConfiguraStart : public ConfiguraLancio {
protected:
    // Makes a contract and fills it before Start is called. The library's values outlive one
    // contract, so Codice and Parametri are emptied here or an earlier test's filter would still
    // apply; the caller keeps the object for as long as it calls it.
    std::unique_ptr<QObject> contratto(const char* codice, const char* modale = "") {
        std::unique_ptr<QObject> o(com::createObject(QStringLiteral("TivClientSala.Configura")));
        com::setProperty(o.get(), QStringLiteral("CodiceStampa"), QString::fromLatin1(codice));
        com::setProperty(o.get(), QStringLiteral("Modale"), QString::fromLatin1(modale));
        com::setProperty(o.get(), QStringLiteral("Codice"), QString());
        com::setProperty(o.get(), QStringLiteral("Parametri"), QString());
        com::call(o.get(), QStringLiteral("Applicazione"), {QVariant::fromValue(object.get())});
        return o;
    }
};

// "Configur" and "Configura2" show that the code is compared whole, not by its beginning, and the
// second loop that case does not matter.
TEST_F(ConfiguraStart, OgniCodiceConfiguraApreUnaFinestraNuovaGliAltriNulla) {
    for (const char* codice : {"", "X", "Configur", "Configura2"}) {
        auto o = contratto(codice);
        com::call(o.get(), QStringLiteral("Start"));
        EXPECT_TRUE(finestre().isEmpty()) << codice;
    }
    EXPECT_EQ(boxes.texts(), QStringList());
    int n = 0;
    for (const char* codice : {"configura", "CONFIGURA", "Configura"}) {
        auto o = contratto(codice);
        com::call(o.get(), QStringLiteral("Start"));
        // The windows of earlier rounds stay open although their contract is deleted at the end of
        // each round, so the count grows 1, 2, 3.
        EXPECT_EQ(finestre().size(), ++n) << codice;
    }
    EXPECT_EQ(boxes.texts(), QStringList());
    // The library declares 1.0.0; the property gives the second and third number three digits.
    EXPECT_EQ(com::getProperty(contratto("Configura").get(), QStringLiteral("Ver")).toString(),
              QStringLiteral("1.000.000"));
}

// CampoRicerca and Risposta place the window on a row without filtering: B is shown while all
// three rows are loaded, where Codice and Parametri would load only the matching ones.
TEST_F(ConfiguraStart, IlCaricamentoSiPosizionaSuRispostaCheSegueLaRigaMostrata) {
    for (const char* sala : {"A", "B", "C"})
        ASSERT_TRUE(app().Execute(QStringLiteral("insert into TabConfigurazioni (codicesala) values ('%1')")
                                      .arg(QLatin1String(sala))));
    auto o = contratto("Configura");
    com::setProperty(o.get(), QStringLiteral("CampoRicerca"), QStringLiteral("codicesala"));
    com::setProperty(o.get(), QStringLiteral("Risposta"), QStringLiteral("B"));
    com::call(o.get(), QStringLiteral("Start"));
    ASSERT_EQ(finestre().size(), 1);
    QWidget* form = finestre().at(0);
    EXPECT_EQ(t(form, "txtCodiceSala")->text(), QStringLiteral("B"));
    EXPECT_EQ(stato(form), QStringLiteral("Totale record selezionati 3"));
    c<ui::ToolBar>(form, "BarraBase")->click(14);
    EXPECT_EQ(com::getProperty(o.get(), QStringLiteral("Risposta")).toString(), QStringLiteral("C"));
}

// Start blocks when Modale is "1", so the checks and the close are queued beforehand and run
// inside its event loop. Without the close() in the timer the call would not come back.
TEST_F(ConfiguraStart, ModaleUnoTornaSoloQuandoLaFinestraSiChiude) {
    auto o = contratto("Configura", "1");
    bool chiusa = false;
    QTimer::singleShot(200, [&] {
        const QList<QWidget*> w = finestre();
        ASSERT_EQ(w.size(), 1);
        EXPECT_TRUE(w.at(0)->isModal());
        chiusa = true;
        w.at(0)->close();
    });
    com::call(o.get(), QStringLiteral("Start"));
    // chiusa is set in the timer just before the close, so finding it true here means Start
    // waited.
    EXPECT_TRUE(chiusa) << "Start returned before the window closed";
    EXPECT_TRUE(finestre().isEmpty());

    auto senza = contratto("Configura", "0");
    // With "0" Start returns while the window is still open; TearDown() deletes it.
    com::call(senza.get(), QStringLiteral("Start"));
    ASSERT_EQ(finestre().size(), 1);
    EXPECT_FALSE(finestre().at(0)->isModal());
}

} // namespace
} // namespace tiv::clientsala::test
