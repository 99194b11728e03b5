// The look-up control as a host form reaches it: an installation laid with the programs, whose start-up check
// registers bin/txtTivRicerca.so; the control created by its ProgID and placed in a host window, given the
// real application object, opening the real search component; on SQLite, and on the test MariaDB when built
// for it. An operator stand-in answers every window that opens: the search window and the test extension.

#include "appobject/tests/appfixture.h"
#include "platform/com/dispatch.h"
#include "platform/com/objects.h"
#include "platform/com/registry.h"
#include "platform/data/recordset.h"
#include "platform/ui/grid/datacontrol.h"
#include "platform/ui/grid/datagrid.h"
#include "shell/program/frmregistra.h"
#include "shell/shell.h"
#include "tests/support/installationcache.h"
#include "tests/support/mariadbserver.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <deque>
#include <functional>
#include <memory>

// It stands in the global namespace because GoogleTest finds PrintTo by argument-dependent lookup
// and QString belongs there. With it a failed comparison prints the readable text between quotes.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tiv::txtricerca::test {
namespace {

// The condition keeps the suspended row '4' (sospeso -1) out of the searches, so of the five rows
// laid by SetUp the codes 1, 2, 3 and 5 can be found.
const QString Query = QStringLiteral("select * from Anagraficalocali where sospeso=0");

// What the operator saw of one search window.
struct Finestra {
    QString titolo;
    // The two flags start at the opposite of what the tests expect, so a window whose bars were
    // not read fails the check instead of passing by default.
    bool barraVisibile = true;
    bool statoVisibile = false;
    QStringList insegne; // the rows shown, by Insegna
};

// Answers every window that opens while the control waits in it: a search window gets the next queued action
// (Esc when none is queued), the test extension's window the next queued one (closed as it stands when none
// is). What each window showed is kept.
class Operatore {
public:
    using Azione = std::function<void(QDialog&)>;

    // The control's call does not return while its window is open, so the test body cannot act on
    // that window. The timer keeps firing inside the window's own event loop, and giro() answers
    // from there, at most about 10 ms after the window shows.
    Operatore() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { giro(); });
        timer_.start();
    }

    // Actions are taken from the front, one for each window. They must be queued before the key
    // press or click that opens the window, because that call returns only after the window has
    // closed.
    std::deque<Azione> suRicerca;
    std::deque<Azione> suModulo;
    // One entry is added for each search window, and it stays until a test clears the list. Tests
    // that count windows in several steps therefore clear it between the steps; azzera() does not.
    QList<Finestra> ricerche;
    QStringList registriModulo;

    static void esc(QDialog& f) { QTest::keyClick(&f, Qt::Key_Escape); }
    // The row is counted from zero in the order shown: with "Bar Centrale" and "Bar Sport" listed,
    // doppioClic(1) takes "Bar Sport". visualRect gives viewport coordinates, so the click goes to
    // the viewport and not to the grid itself.
    static Azione doppioClic(int riga) {
        return [riga](QDialog& f) {
            auto* griglia = f.findChild<ui::DataGrid*>(QStringLiteral("Griglia"));
            const QRect r = griglia->visualRect(griglia->model()->index(riga, 1));
            QTest::mouseDClick(griglia->viewport(), Qt::LeftButton, {}, r.center());
        };
    }
    // The code is written before accept(), because the extension copies the box into its Risposta
    // as soon as its exec() returns.
    static Azione risponde(const QString& codice) {
        return [codice](QDialog& f) {
            f.findChild<QLineEdit*>(QStringLiteral("Risposta"))->setText(codice);
            f.accept();
        };
    }

private:
    // An action can let events run, and the timer may then fire in the middle of it; occupato_
    // makes that inner tick return at once. It follows that a modal window opened from within an
    // action would get no answer, so actions must not open one.
    void giro() {
        if (occupato_)
            return;
        occupato_ = true;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* f = qobject_cast<QDialog*>(w);
            // A window already answered is skipped even while it is still visible, since closing
            // it may take longer than one tick and a second answer would use up another queued
            // action.
            if (!f || !f->isVisible() || visti_.contains(f))
                continue;
            if (f->objectName() == QLatin1String("FrmRicerca")) {
                visti_ << f;
                // The contents are read before the action runs, because the action usually closes
                // the window and its rows could no longer be read.
                ricerche << leggi(*f);
                prossima(suRicerca, esc)(*f);
            } else if (f->objectName() == QLatin1String("FrmConfigura")) {
                // The search opens the view configurator first when its base layout is missing: the
                // operator closes it and the search goes on.
                visti_ << f;
                f->reject();
            } else if (f->objectName() == QLatin1String("FrmProvaModulo")) {
                visti_ << f;
                // The record is complete by now: the extension builds the label after noting
                // "Start", and nothing is added to it while the window is open.
                registriModulo << f->findChild<QLabel*>(QStringLiteral("Registro"))->text();
                prossima(suModulo, [](QDialog& d) { d.accept(); })(*f);
            }
        }
        occupato_ = false;
    }
    // With an empty queue the default is returned and nothing is consumed. Otherwise the front
    // action is copied out before pop_front() destroys it, and so it can be run only once.
    static Azione prossima(std::deque<Azione>& coda, const Azione& altrimenti) {
        if (coda.empty())
            return altrimenti;
        Azione a = coda.front();
        coda.pop_front();
        return a;
    }
    // The rows come from the recordset behind the grid, not from painted cells, so rows scrolled
    // out of sight count too and the columns chosen for display make no difference. The children
    // are found by object name, which must stay as the search window sets them.
    static Finestra leggi(QDialog& f) {
        Finestra r;
        r.titolo = f.windowTitle();
        r.barraVisibile = f.findChild<QWidget*>(QStringLiteral("BarraBase"))->isVisible();
        r.statoVisibile = f.findChild<QWidget*>(QStringLiteral("StatusBar"))->isVisible();
        const auto rs = f.findChild<ui::DataControl*>(QStringLiteral("DBRicerca"))->recordset();
        const int insegna = rs->fieldNames().indexOf(QStringLiteral("insegna"));
        for (qint64 i = 0; i < rs->RecordCount(); ++i)
            r.insegne << rs->valueAt(i, insegna).toString();
        return r;
    }

    QTimer timer_;
    bool occupato_ = false;
    // A QPointer turns null when its dialog is destroyed. A later dialog created at the same
    // address, which is likely for the extension's window as it lives on the stack, is therefore
    // not mistaken for one already answered.
    QList<QPointer<QDialog>> visti_;
};

// GoogleTest builds a new fixture for each test, so properties, queues and counts start afresh.
// The control is handled as a plain QWidget, through its object names and its properties by name,
// as a host that does not know its class would do.
class LookupTest : public app::test::AppTest {
protected:
    // The order matters: the installation must be laid before the company is opened, the rows need
    // the open company, and the start-up check must register the control before nuovo() can create
    // it by its ProgID.
    void SetUp() override {
        AppTest::SetUp();
        tools::CompanyOptions ditta{QStringLiteral("base"),
                                    QStringLiteral("Sala"),
                                    {},
                                    {},
                                    {{QStringLiteral("Administrator"), QStringLiteral("x")}}};
#ifdef TIV_TXTRICERCA_SU_MARIADB
        TIV_REQUIRE_MARIADB(server);
        const QString database = QStringLiteral("tiv_txtricerca");
        QString errore;
        // The tests share one database name on the server, so it is recreated here; otherwise the
        // rows inserted by one test would still be there for the next.
        ASSERT_TRUE(server.recreateDatabase(database, &errore)) << errore.toStdString();
        ditta.connectionString = server.connectionString(database);
#endif
        tools::InstallationOptions opzioni;
        opzioni.folder = inst().path();
        opzioni.buildDir = QStringLiteral(TIV_BUILD_DIR);
        opzioni.companies = {ditta};
        QString errore2;
        ASSERT_TRUE(tiv::test::layInstallation(opzioni, &errore2)) << errore2.toStdString();
        connect();
        app().setUser(QStringLiteral("Administrator"));
        ASSERT_TRUE(app().ApriDitta(QStringLiteral("base")));
        // The date literals put the month first: #03/05/2024# is 5 March, which a later test finds
        // with the code "05/03/2024". Row 4 is suspended, and row 5 has a quote in its name and no
        // city, for the escaping and null cases.
        for (const char* riga :
             {"'1', 'Bar Centrale', 'Roma', #03/05/2024#, 0", "'2', 'Bar Sport', 'Milano', #03/06/2024#, 0",
              "'3', 'Edicola', 'Milano 2', #03/07/2024#, 0", "'4', 'Bar Chiuso', 'Roma', #03/05/2024#, -1",
              "'5', 'O''Hara Pub', Null, #03/08/2024#, 0"})
            ASSERT_TRUE(app().Execute(
                QStringLiteral(
                    "insert into AnagraficaLocali (codlocale, insegna, citta, iddata, sospeso) values (") +
                QString::fromLatin1(riga) + u')'));
        // This entry links the code 'AnagLocali', given below as the control's Modulo, to the test
        // extension. The two codes 'StampaLocali' and 'EsportaLocali' are the ones the extension
        // must later record as received.
        app::test::sql(
            inst(), QStringLiteral("parametri/menu.mdb"),
            QStringLiteral("insert into estensioni (codice, esecuzione, programma, codicestampe, "
                           "codiceesportazioni) values ('AnagLocali', 1, 'TivProvaModulo.Configura', "
                           "'StampaLocali', 'EsportaLocali')"));
        // The extension's library is registered by hand, since the start-up check is being tested
        // on the control's library. Without this the program named in the entry above could not be
        // created.
        ASSERT_EQ(com::registerLibrary(QStringLiteral(TIV_PROVA_MODULO), false), com::registration::Done);
        avvio();
        ASSERT_EQ(boxes.texts(), QStringList());

        host = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(host.get());
        // A second widget that accepts the focus, so that a test can make the focus leave the
        // control's box.
        altro = new QLineEdit(host.get());
        altro->setObjectName(QStringLiteral("altro"));
        layout->addWidget(altro);
        ASSERT_NO_FATAL_FAILURE(ctl = nuovo());
        // Adding the control to the layout makes the host its parent, so the host deletes it and
        // ctl is a plain pointer that must not be deleted.
        layout->addWidget(ctl);
        host->resize(400, 80);
        host->show();
        host->activateWindow();
        // Qt delivers real focus changes only inside the active window, and several tests depend
        // on the box gaining and losing the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        imposta("Query", Query);
        imposta("Visualizza", QStringLiteral("Insegna,citta"));
        imposta("CampoRicerca", QStringLiteral("codLocale"));
        imposta("NomeVista", QStringLiteral("AnagLocali"));
        imposta("Modulo", QStringLiteral("AnagLocali"));
        imposta("Applicazione", QVariant::fromValue(object.get()));
        // The spy is created after the properties are set, so nothing raised during the setup is
        // counted. The signal is named by text because the control's class is not known here.
        selezionato = std::make_unique<QSignalSpy>(ctl, SIGNAL(Selezionato()));
    }
    // The host goes first, and the control with it, while the application object it was given
    // still exists. The shell's state is then emptied because it points to objects that belong to
    // the base fixture.
    void TearDown() override {
        host.reset();
        shell::stato() = shell::Dichiarazioni{};
        AppTest::TearDown();
    }

    // The start-up's component check, as the shell runs it.
    void avvio() {
        shell::Dichiarazioni& s = shell::stato();
        s.applicazione = object.get();
        s.app = &app();
        s.PercorsoInstallazione = inst().path();
        auto* form = new shell::FrmRegistra;
        // The timer's handler is called directly, so the check runs to its end here and needs no
        // event loop.
        form->Timer1_Timer();
        delete form;
    }

    // The widget returned has no parent: the caller must give it to a layout or hold it in a
    // unique_ptr. The check is an EXPECT because a GoogleTest ASSERT cannot be used in a function
    // that returns a value.
    QWidget* nuovo() {
        auto* w = qobject_cast<QWidget*>(com::createObject(QStringLiteral("txtTivRicerca.TivRicerca")));
        EXPECT_NE(w, nullptr);
        return w;
    }

    QLineEdit* casella() const {
        return ctl->findChild<QLineEdit*>(QStringLiteral("TxtRisultato"));
    }
    // Button 0 carries the text "..." and button 1 the picture. The property Stile decides which
    // of the two is visible, and both occupy the same place.
    QPushButton* bottone(int i) const {
        return ctl->findChild<QPushButton*>(QStringLiteral("CmdRicerca(%1)").arg(i));
    }
    QVariant leggi(const char* nome) const {
        return com::getProperty(ctl, QString::fromLatin1(nome));
    }
    void imposta(const char* nome, const QVariant& v) {
        com::setProperty(ctl, QString::fromLatin1(nome), v);
    }

    // The box emptied and the code cleared, then the text typed and Enter pressed.
    void digita(const QString& testo, bool conInvio = true) {
        azzera();
        casella()->setFocus();
        QTest::keyClicks(casella(), testo);
        // Without Enter the typed text stays unresolved in the box, which is the starting point
        // for the tests where another key or the loss of the focus must act on it.
        if (conInvio)
            QTest::keyClick(casella(), Qt::Key_Return);
    }
    void azzera() {
        // The host is active again after the windows the last step opened, so the box takes the focus.
        host->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(host.get()));
        // Both the code and the box are emptied, because the box can hold typed text with no code
        // behind it, as after a search closed with Esc. The signal count and the messages are
        // cleared last, so that whatever these two steps raise is not counted against the test.
        imposta("Text", QString());
        casella()->clear();
        selezionato->clear();
        boxes.clear();
    }

    std::unique_ptr<QWidget> host;
    QLineEdit* altro = nullptr;
    QWidget* ctl = nullptr;
    std::unique_ptr<QSignalSpy> selezionato;
    Operatore operatore;
};

// The library is expected to be the one inside the laid installation, not the one in the build
// folder. Canonical paths are compared so that a symbolic link in the path does not make equal
// files look different.
TEST_F(LookupTest, TheStartUpRegistersTheControlFromTheInstallation) {
    const auto registrata = com::findClass(QStringLiteral("txtTivRicerca.TivRicerca"));
    ASSERT_TRUE(registrata.has_value());
    EXPECT_EQ(QFileInfo(registrata->library).canonicalFilePath(),
              QFileInfo(inst().file(QStringLiteral("bin/txtTivRicerca.so"))).canonicalFilePath());
    EXPECT_EQ(casella()->toolTip(), QStringLiteral("[F4]->Elenco    [Shift F4]->Modulo"));
    EXPECT_TRUE(bottone(1)->isVisible());
    EXPECT_FALSE(bottone(0)->isVisible());
    EXPECT_EQ(bottone(0)->text(), QStringLiteral("..."));
    EXPECT_FALSE(bottone(1)->icon().isNull());
}

// One typed text and its outcome. An empty azione also means that no window may open; the last
// three fields are the code, the box text and the number of Selezionato signals afterwards.
struct Caso {
    const char* digitato;
    std::function<void(QDialog&)> azione; // on the search window; none expected when empty
    QStringList righe;                    // the rows the window showed
    const char* codice;
    const char* casella;
    int selezionato;
};

// One matching row is taken at once, while none or several open the window. "Bar" lists two rows
// because "Bar Chiuso" is suspended, and for the same reason "Roma" matches only row 1. The match
// looks in both displayed columns, ignores case and the spaces around the text, and treats a quote
// as text.
TEST_F(LookupTest, ATypedTextResolvesOrOpensTheSearchWindowOnTheMatchingRows) {
    // With two columns the box shows each value followed by a space, so row 5, whose city is null,
    // ends in two spaces. Selezionato comes once for a row taken directly, twice for a row
    // double-clicked in the window, and not at all after Esc, which also leaves the typed text in
    // place.
    const Caso casi[] = {
        {"Centr", {}, {}, "1", "Bar Centrale Roma ", 1},
        {"Bar", Operatore::doppioClic(1), {"Bar Centrale", "Bar Sport"}, "2", "Bar Sport Milano ", 2},
        {"bar", Operatore::esc, {"Bar Centrale", "Bar Sport"}, "", "bar", 0},
        {"Roma", {}, {}, "1", "Bar Centrale Roma ", 1},
        {"milano", Operatore::esc, {"Bar Sport", "Edicola"}, "", "milano", 0},
        {"Zzz", Operatore::esc, {}, "", "Zzz", 0},
        {"O'Hara", {}, {}, "5", "O'Hara Pub  ", 1},
        {"'", {}, {}, "5", "O'Hara Pub  ", 1},
        {"  Edic  ", {}, {}, "3", "Edicola Milano 2 ", 1},
    };
    for (const Caso& c : casi) {
        operatore.ricerche.clear();
        // An action is queued only where a window is expected, so a text that resolves directly
        // leaves nothing behind for the next case.
        if (c.azione)
            operatore.suRicerca.push_back(c.azione);
        digita(QString::fromUtf8(c.digitato));
        const QString cosa = QString::fromUtf8(c.digitato);
        // This must stop the test on failure, since the checks below read element 0 of the list.
        ASSERT_EQ(operatore.ricerche.size(), c.azione ? 1 : 0) << cosa.toStdString();
        if (c.azione) {
            EXPECT_EQ(operatore.ricerche[0].insegne, c.righe) << cosa.toStdString();
            EXPECT_EQ(operatore.ricerche[0].titolo, QStringLiteral("Ricerca"));
            EXPECT_FALSE(operatore.ricerche[0].barraVisibile) << "no toolbar";
            EXPECT_TRUE(operatore.ricerche[0].statoVisibile) << "a status bar";
        }
        EXPECT_EQ(leggi("Text").toString(), QString::fromUtf8(c.codice)) << cosa.toStdString();
        EXPECT_EQ(leggi("TextTxe").toString(), QString::fromUtf8(c.casella)) << cosa.toStdString();
        EXPECT_EQ(selezionato->count(), c.selezionato) << cosa.toStdString();
        EXPECT_EQ(boxes.texts(), QStringList()) << cosa.toStdString();
    }
}

TEST_F(LookupTest, TheRowTakenIsTheRowShownAlsoWhenItsCodeIsNotUnique) {
    ASSERT_TRUE(app().Execute(QStringLiteral("insert into AnagraficaLocali (codlocale, insegna, citta, "
                                             "sospeso) values ('2', 'Tabaccheria', 'Napoli', 0)")));
    // Code '2' now belongs to both "Bar Sport" and "Tabaccheria". A control that took the code and
    // then looked its row up again could show "Bar Sport", so the box text is what tells the two
    // ways apart.
    digita(QStringLiteral("Tabac"));
    EXPECT_EQ(leggi("Text").toString(), QStringLiteral("2"));
    EXPECT_EQ(casella()->text(), QStringLiteral("Tabaccheria Napoli "));
    EXPECT_EQ(selezionato->count(), 1);
}

// The box holds "Bar Centrale Roma ", but the search uses "Bar" and so lists two rows. With no
// action queued the window gets Esc: the code 1 stays, no signal is raised, and the box comes back
// without its final space.
TEST_F(LookupTest, EnterOnAShownRowResolvesOnlyItsFirstWord) {
    imposta("Text", QStringLiteral("1"));
    ASSERT_EQ(casella()->text(), QStringLiteral("Bar Centrale Roma "));
    selezionato->clear();
    casella()->setFocus();
    QTest::keyClick(casella(), Qt::Key_Return);
    ASSERT_EQ(operatore.ricerche.size(), 1);
    EXPECT_EQ(operatore.ricerche[0].insegne, (QStringList{"Bar Centrale", "Bar Sport"}));
    EXPECT_EQ(leggi("Text").toString(), QStringLiteral("1"));
    EXPECT_EQ(casella()->text(), QStringLiteral("Bar Centrale Roma"));
    EXPECT_EQ(selezionato->count(), 0);
}

// With the numeric id first, the typed number is a lower bound: "3" lists ids 3 and 5, as 4 is
// suspended. "2,5" is read with a decimal comma and gives the same two rows. "5" matches a single
// row and still opens the window, unlike a text search.
TEST_F(LookupTest, ANumericFirstColumnFiltersFromTheTypedNumberAndAlwaysOpensTheWindow) {
    imposta("Visualizza", QStringLiteral("id,Insegna"));
    const std::pair<const char*, QStringList> casi[] = {
        {"3", {"Edicola", "O'Hara Pub"}},
        {"2,5", {"Edicola", "O'Hara Pub"}},
        {"5", {"O'Hara Pub"}},
        {"99", {}},
    };
    for (const auto& [digitato, righe] : casi) {
        operatore.ricerche.clear();
        digita(QString::fromLatin1(digitato));
        ASSERT_EQ(operatore.ricerche.size(), 1) << digitato;
        EXPECT_EQ(operatore.ricerche[0].insegne, righe) << digitato;
        EXPECT_EQ(leggi("Text").toString(), QString()) << digitato;
        EXPECT_EQ(boxes.texts(), QStringList()) << digitato;
    }
    operatore.ricerche.clear();
    // Neither text gives a usable number, as "1e999" is beyond the range of a double. Both must
    // end in the type mismatch message, error 13, with no window opened.
    for (const char* digitato : {"abc", "1e999"}) {
        digita(QString::fromLatin1(digitato));
        EXPECT_EQ(operatore.ricerche.size(), 0) << digitato;
        ASSERT_EQ(boxes.boxes().size(), 1) << digitato;
        EXPECT_EQ(boxes.box(0).text,
                  QStringLiteral("Si è verificato un errore nella funzione AttivaRicerca.\r13 - ") +
                      Error::standardDescription(13))
            << digitato;
        EXPECT_EQ(boxes.box(0).icon, ui::Critical);
        EXPECT_EQ(boxes.box(0).title, QStringLiteral("txtTivRicerca"));
    }
}

TEST_F(LookupTest, F4TheButtonsAndTheFocusLeavingTheBoxSearch) {
    // Leaves "Bar" typed with no code chosen, the state in which each of the ways below has a
    // search to start.
    const auto bar = [this] {
        azzera();
        casella()->setFocus();
        QTest::keyClicks(casella(), QStringLiteral("Bar"));
    };
    const std::pair<const char*, std::function<void()>> modi[] = {
        {"F4", [this] { QTest::keyClick(casella(), Qt::Key_F4); }},
        {"button", [this] { QTest::mouseClick(bottone(1), Qt::LeftButton); }},
        {"focus out", [this] { altro->setFocus(); }},
    };
    for (const auto& [modo, agisci] : modi) {
        operatore.ricerche.clear();
        bar();
        agisci();
        // Exactly one window is required. Some ways may also move the focus out of the box, and
        // that must not add a second search to the one already started.
        EXPECT_EQ(operatore.ricerche.size(), 1) << modo;
    }
    // F4 released on a button: the control's own keys, wherever the focus is.
    operatore.ricerche.clear();
    // The focus is moved away before the text is set, so the searches counted below can come only
    // from the two F4 presses and not from the box losing the focus.
    altro->setFocus();
    casella()->setText(QStringLiteral("Bar"));
    for (QWidget* dove : {static_cast<QWidget*>(bottone(1)), ctl}) {
        QTest::keyClick(dove, Qt::Key_F4);
    }
    EXPECT_EQ(operatore.ricerche.size(), 2);
    // Ctrl+F4 does nothing, nor does the focus leaving a box whose code is already chosen.
    operatore.ricerche.clear();
    bar();
    QTest::keyClick(casella(), Qt::Key_F4, Qt::ControlModifier);
    // Setting Text chooses a code, and replacing the box text from the program keeps it. The focus
    // then leaves a box that reads "Bar", the same text that started a search above when no code
    // was chosen.
    imposta("Text", QStringLiteral("1"));
    casella()->setText(QStringLiteral("Bar"));
    altro->setFocus();
    EXPECT_EQ(operatore.ricerche.size(), 0);
    // A typed text that matches one row is taken when the focus leaves the box.
    digita(QStringLiteral("Centr"), false);
    altro->setFocus();
    EXPECT_EQ(leggi("Text").toString(), QStringLiteral("1"));
    EXPECT_EQ(selezionato->count(), 1);
}

TEST_F(LookupTest, TheFocusLeavingTheBoxWhileTheSearchWindowIsOpenStartsNoSecondSearch) {
    // Holding both recordsets in shared pointers keeps the first one alive, so a new recordset
    // could not reuse its address and look like the same one.
    std::shared_ptr<data::Recordset> primo, dopo;
    operatore.suRicerca.push_back([&](QDialog& f) {
        auto* dati = f.findChild<ui::DataControl*>(QStringLiteral("DBRicerca"));
        primo = dati->recordset();
        // The event is sent straight to the box, so the test does not depend on the window system
        // reporting the loss of focus when the search window opens.
        QFocusEvent via(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(casella(), &via);
        dopo = dati->recordset();
        Operatore::esc(f);
    });
    digita(QStringLiteral("Bar"));
    ASSERT_EQ(operatore.ricerche.size(), 1);
    // Without this check two null pointers would compare equal below and the test would pass
    // without having seen a recordset.
    EXPECT_NE(primo, nullptr);
    EXPECT_EQ(dopo, primo);
}

// The control gets its query and fields but no Applicazione. Each way to start a search must then
// do nothing, without a message: a Text that is set is stored and read back, while the box keeps
// what was typed.
TEST_F(LookupTest, BeforeTheApplicationObjectNothingIsLookedUp) {
    // The unique_ptr deletes this control at the end of the test, before TearDown destroys the
    // host. A QWidget leaves its parent when deleted, so the host does not delete it again.
    std::unique_ptr<QWidget> senza(nuovo());
    host->layout()->addWidget(senza.get());
    for (const auto& [nome, v] :
         {std::pair{"Query", Query}, std::pair{"Visualizza", QStringLiteral("Insegna")},
          std::pair{"CampoRicerca", QStringLiteral("codLocale")}})
        com::setProperty(senza.get(), QString::fromLatin1(nome), v);
    QSignalSpy spia(senza.get(), SIGNAL(Selezionato()));
    auto* box = senza->findChild<QLineEdit*>(QStringLiteral("TxtRisultato"));
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("Bar"));
    QTest::keyClick(box, Qt::Key_F4);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::mouseClick(senza->findChild<QPushButton*>(QStringLiteral("CmdRicerca(1)")), Qt::LeftButton);
    com::setProperty(senza.get(), QStringLiteral("Text"), QStringLiteral("2"));
    com::call(senza.get(), QStringLiteral("VerificaRicerca"));
    EXPECT_EQ(operatore.ricerche.size(), 0);
    EXPECT_EQ(com::getProperty(senza.get(), QStringLiteral("Text")).toString(), QStringLiteral("2"));
    EXPECT_EQ(box->text(), QStringLiteral("Bar"));
    EXPECT_EQ(spia.count(), 0);
    EXPECT_EQ(boxes.texts(), QStringList());
}

// The text is removed with real key presses, as an operator would do it. The code must go as soon
// as the box is empty, with no Enter and no loss of focus, and without a search.
TEST_F(LookupTest, EmptyingTheBoxClearsTheCode) {
    digita(QStringLiteral("Centr"));
    ASSERT_EQ(leggi("Text").toString(), QStringLiteral("1"));
    QTest::keyClick(casella(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(casella(), Qt::Key_Backspace);
    EXPECT_EQ(leggi("Text").toString(), QString());
    EXPECT_EQ(operatore.ricerche.size(), 0);
}

TEST_F(LookupTest, TextShowsTheRowOfTheCodeByTheKeysTypeClass) {
    // One code looked up through a given key column. messaggio is the start of the expected error
    // text, or null when no message may appear.
    struct Mostra {
        const char* campo;
        const char* visualizza;
        const char* codice;
        const char* casella;
        int selezionato;
        const char* messaggio;
    };
    // The key column's type decides how the code is read. A text key takes a quote as it is; a
    // numeric key refuses "x" with error 13; a date key reads "05/03/2024" as 5 March and row 1,
    // accepts the year-first form too, and treats "abc" as not found, without a message. A display
    // column that is not in the query gives error 3265.
    const Mostra casi[] = {
        {"codLocale", "Insegna,citta", "2", "Bar Sport Milano ", 1, nullptr},
        {"codLocale", "Insegna", "2", "Bar Sport", 1, nullptr},
        {"codLocale", "Insegna,citta", "5", "O'Hara Pub  ", 1, nullptr},
        {"codLocale", "Insegna,citta", "L'1", "", 0, nullptr},
        {"codLocale", "Insegna,citta", "4", "", 0, nullptr}, // suspended: not in the query
        {"id", "Insegna,citta", "3", "Edicola Milano 2 ", 1, nullptr},
        {"id", "Insegna,citta", "x", "", 0, "13 - "},
        {"iddata", "Insegna,citta", "05/03/2024", "Bar Centrale Roma ", 1, nullptr},
        {"iddata", "Insegna,citta", "2024-03-06 00:00:00", "Bar Sport Milano ", 1, nullptr},
        {"iddata", "Insegna,citta", "09/03/2024", "", 0, nullptr},
        {"iddata", "Insegna,citta", "abc", "", 0, nullptr},
        {"codLocale", "nessuna", "2", "", 0, "3265 - "},
    };
    for (const Mostra& c : casi) {
        azzera();
        // The box starts with a text of its own, so the cases that expect it empty prove that a
        // failed look-up clears it and does not merely leave it alone.
        casella()->setText(QStringLiteral("prima"));
        // The key and the columns are set before Text, because setting Text performs the look-up
        // with the values in force at that moment.
        imposta("CampoRicerca", QString::fromLatin1(c.campo));
        imposta("Visualizza", QString::fromLatin1(c.visualizza));
        imposta("Text", QString::fromUtf8(c.codice));
        const std::string cosa = std::string(c.campo) + " " + c.codice;
        // The code is kept as given even when no row has it or the look-up fails; only the box
        // shows that nothing was found.
        EXPECT_EQ(leggi("Text").toString(), QString::fromUtf8(c.codice)) << cosa;
        EXPECT_EQ(casella()->text(), QString::fromUtf8(c.casella)) << cosa;
        EXPECT_EQ(selezionato->count(), c.selezionato) << cosa;
        if (c.messaggio) {
            ASSERT_EQ(boxes.boxes().size(), 1) << cosa;
            EXPECT_TRUE(boxes.box(0).text.startsWith(QLatin1String(c.messaggio))) << cosa;
            EXPECT_EQ(boxes.box(0).icon, ui::Critical);
        } else {
            EXPECT_EQ(boxes.texts(), QStringList()) << cosa;
        }
    }
    // An empty code empties the box.
    imposta("CampoRicerca", QStringLiteral("codLocale"));
    imposta("Text", QStringLiteral("1"));
    imposta("Text", QString());
    EXPECT_EQ(casella()->text(), QString());
}

TEST_F(LookupTest, BadAndHugeInputThroughTheBox) {
    // A text far longer than any description (pasted, then one more key typed) opens an empty list, and the
    // host goes on.
    azzera();
    casella()->setFocus();
    // QLineEdit holds 32767 characters by default, so the 30000 set here and the two typed after
    // them fit without being cut, which the length check of 30002 confirms.
    casella()->setText(QString(30000, u'x'));
    QTest::keyClicks(casella(), QStringLiteral("yz"));
    QTest::keyClick(casella(), Qt::Key_Return);
    ASSERT_EQ(operatore.ricerche.size(), 1);
    EXPECT_EQ(operatore.ricerche[0].insegne, QStringList());
    EXPECT_EQ(casella()->text().size(), 30002);
    // Quotes, wildcards of other dialects, brackets and letters of other scripts are only text.
    for (const QString& testo : {QStringLiteral("x' OR '1'='1"), QStringLiteral("[Bar]"),
                                 QStringLiteral("#1#"), QStringLiteral("ñ€ 東京")}) {
        operatore.ricerche.clear();
        azzera();
        casella()->setFocus();
        // insert() is used because QTest's key functions work through Latin-1 characters and could
        // not type the last of these texts.
        casella()->insert(testo);
        QTest::keyClick(casella(), Qt::Key_Return);
        ASSERT_EQ(operatore.ricerche.size(), 1) << testo.toStdString();
        // The empty list is the proof that the text is taken literally. If the quotes in "x' OR
        // '1'='1" ended the SQL literal, the condition would hold for rows that do not contain the
        // text, and they would be listed.
        EXPECT_EQ(operatore.ricerche[0].insegne, QStringList()) << testo.toStdString();
        EXPECT_EQ(boxes.texts(), QStringList()) << testo.toStdString();
    }
    // A huge code shows nothing.
    azzera();
    // The key is a text column here, so even 100000 digits are compared as text: no number is
    // formed that could overflow, and the outcome is a code not found, without a message.
    imposta("Text", QString(100000, u'9'));
    EXPECT_EQ(casella()->text(), QString());
    EXPECT_EQ(boxes.texts(), QStringList());
    // And the control still resolves.
    digita(QStringLiteral("Centr"));
    EXPECT_EQ(leggi("Text").toString(), QStringLiteral("1"));
}

// ---- Shift+F4 ----

TEST_F(LookupTest, ShiftF4StartsTheLinkedExtensionAndTakesBackItsCode) {
    imposta("Codice", QStringLiteral("C7"));
    imposta("Parametri", QStringLiteral("P1"));
    imposta("Text", QStringLiteral("1"));
    // Setting Text to "1" has raised the signal already; it is cleared so that the count below
    // belongs to the code that comes back from the extension.
    selezionato->clear();
    operatore.suModulo.push_back(Operatore::risponde(QStringLiteral("3")));
    casella()->setFocus();
    QTest::keyClick(casella(), Qt::Key_F4, Qt::ShiftModifier);
    ASSERT_EQ(operatore.registriModulo.size(), 1);
    // The record fixes the order as well as the values. The current code arrives as Risposta and
    // Modale as "1" before Start, because Start reads both: the first fills its box, the second
    // decides whether the window is shown.
    EXPECT_EQ(
        operatore.registriModulo[0],
        QStringLiteral("CodiceStampa=StampaLocali|CodiceEsportazione=EsportaLocali|Codice=C7|Parametri=P1|"
                       "Applicazione|CampoRicerca=codLocale|Risposta=1|Modale=1|Start"));
    EXPECT_EQ(leggi("Text").toString(), QStringLiteral("3"));
    EXPECT_EQ(casella()->text(), QStringLiteral("Edicola Milano 2 "));
    // The returned code is looked up like one set from outside, which refreshes the box and raises
    // the signal once.
    EXPECT_EQ(selezionato->count(), 1);
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(LookupTest, ADisabledBoxOpensTheExtensionByF4OrTheButtonOnlyWithACode) {
    imposta("Text", QStringLiteral("1"));
    imposta("enabled", false);
    EXPECT_FALSE(casella()->isEnabled());
    // Disabling affects the box alone. If the widget itself were disabled, Qt would pass no click
    // or key to its buttons and the extension could not be opened.
    EXPECT_TRUE(ctl->isEnabled());
    EXPECT_FALSE(leggi("ENABLED").toBool());
    // The button can be reached with Tab while the box is disabled, since the box cannot take the
    // focus then; enabling the box takes this away again, as the end of the test checks.
    EXPECT_EQ(bottone(1)->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    selezionato->clear();
    operatore.suModulo.push_back(Operatore::risponde(QStringLiteral("3")));
    QTest::mouseClick(bottone(1), Qt::LeftButton);
    ASSERT_EQ(operatore.registriModulo.size(), 1);
    // The code comes back; a disabled box is not refreshed.
    EXPECT_EQ(leggi("Text").toString(), QStringLiteral("3"));
    EXPECT_EQ(casella()->text(), QStringLiteral("Bar Centrale Roma "));
    EXPECT_EQ(selezionato->count(), 0);
    bottone(1)->setFocus();
    // Ctrl+F4 opens the extension when the box is disabled, whereas it does nothing on an enabled
    // one. No answer is queued for this second window, so it is accepted as it stands.
    QTest::keyClick(bottone(1), Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(operatore.registriModulo.size(), 2);
    // Without a code nothing opens.
    imposta("Enabled", true);
    imposta("Text", QString());
    imposta("Enabled", false);
    QTest::mouseClick(bottone(1), Qt::LeftButton);
    // The count stays at the two windows opened earlier. The search window must not open in place
    // of the extension either.
    EXPECT_EQ(operatore.registriModulo.size(), 2);
    EXPECT_EQ(operatore.ricerche.size(), 0);
    imposta("Enabled", true);
    EXPECT_EQ(bottone(1)->focusPolicy() & Qt::TabFocus, 0);
}

// "Bar" is typed without a code, so the loss of focus would normally start a search. While the
// extension's window is open it must not, and the code returned by the extension then replaces the
// typed text.
TEST_F(LookupTest, AFocusOutWhileTheExtensionIsOpenStartsNothing) {
    digita(QStringLiteral("Bar"), false);
    operatore.suModulo.push_back([this](QDialog& d) {
        QFocusEvent via(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(casella(), &via);
        Operatore::risponde(QStringLiteral("2"))(d);
    });
    QTest::keyClick(casella(), Qt::Key_F4, Qt::ShiftModifier);
    EXPECT_EQ(operatore.registriModulo.size(), 1);
    EXPECT_EQ(operatore.ricerche.size(), 0);
    EXPECT_EQ(leggi("Text").toString(), QStringLiteral("2"));
    EXPECT_EQ(casella()->text(), QStringLiteral("Bar Sport Milano "));
}

TEST_F(LookupTest, AMissingOrFailingExtensionLeavesTheControlWorking) {
    // An entry that exists but names a program that is not registered, so the failure comes from
    // creating the object and not from finding the entry.
    app::test::sql(
        inst(), QStringLiteral("parametri/menu.mdb"),
        QStringLiteral("insert into estensioni (codice, esecuzione, programma) values ('Assente', 1, "
                       "'TivNessuna.Configura')"));
    struct Guasto {
        const char* modulo;
        const char* parametri;
        QString messaggio;
        int icona;
    };
    // The three cases fail at different steps: no entry for the module, which gives a plain
    // message without an icon; an error raised inside Start; and an object that cannot be created,
    // error 429.
    const Guasto casi[] = {
        {"XYZ", "", QStringLiteral("Modulo non trovato ->XYZ"), 0},
        {"AnagLocali", "Guasto", QStringLiteral("5 - Avvio della prova non riuscito"), ui::Critical},
        {"Assente", "", QStringLiteral("429 - "), ui::Critical},
    };
    for (const Guasto& c : casi) {
        azzera();
        imposta("Modulo", QString::fromLatin1(c.modulo));
        imposta("Parametri", QString::fromLatin1(c.parametri));
        casella()->setFocus();
        QTest::keyClick(casella(), Qt::Key_F4, Qt::ShiftModifier);
        ASSERT_EQ(boxes.boxes().size(), 1) << c.modulo;
        EXPECT_TRUE(boxes.box(0).text.startsWith(c.messaggio)) << boxes.box(0).text.toStdString();
        EXPECT_EQ(boxes.box(0).icon, c.icona) << c.modulo;
        EXPECT_EQ(boxes.box(0).buttons, ui::OkOnly) << c.modulo;
        EXPECT_EQ(boxes.box(0).title, QStringLiteral("txtTivRicerca")) << c.modulo;
        // Still able to resolve and to search.
        digita(QStringLiteral("Centr"));
        EXPECT_EQ(leggi("Text").toString(), QStringLiteral("1")) << c.modulo;
        operatore.ricerche.clear();
        digita(QStringLiteral("Bar"));
        EXPECT_EQ(operatore.ricerche.size(), 1) << c.modulo;
    }
    // No window of the extension was seen: with "Guasto" Start throws before it creates its
    // dialog, and the other two cases do not get as far as Start.
    EXPECT_EQ(operatore.registriModulo.size(), 0);
}

// ---- design values, layout, picture ----

TEST_F(LookupTest, DesignValuesLoadThroughTheirSettersOrStoredAndSaveOnlyWhatDiffers) {
    std::unique_ptr<QWidget> nuovoCtl(nuovo());
    // A new control has nothing but defaults, so nothing is written.
    EXPECT_EQ(com::call(nuovoCtl.get(), QStringLiteral("saveDesignValues")).toMap(), QVariantMap());
    // Each value here differs from its default, so saving must give back the whole map; a property
    // missing from either the loading or the saving would show up in the comparison below.
    const QVariantMap valori{{"Query", Query},   {"Stile", false},
                             {"Text", "2"},      {"Visualizza", "Insegna"},
                             {"Parametri", "P"}, {"NomeVista", "V"},
                             {"Modulo", "M"},    {"Enabled", false},
                             {"Codice", "C"},    {"CampoRicerca", "codLocale"},
                             {"BackColor", 255}, {"Alignment", false}};
    com::call(ctl, QStringLiteral("loadDesignValues"), {valori});
    EXPECT_EQ(leggi("Text").toString(), QStringLiteral("2"));
    EXPECT_EQ(casella()->text(), QString()) << "a loaded Text is not shown";
    EXPECT_EQ(selezionato->count(), 0);
    EXPECT_FALSE(casella()->isEnabled());
    EXPECT_FALSE(leggi("Stile").toBool());
    EXPECT_TRUE(bottone(0)->isVisible());
    EXPECT_FALSE(bottone(1)->isVisible());
    // The lowest byte of the colour number is the red part, so 255 is pure red; blue would be the
    // highest of the three bytes.
    EXPECT_EQ(casella()->palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_EQ(com::call(ctl, QStringLiteral("saveDesignValues")).toMap(), valori);
    // Missing values load as their defaults.
    com::call(ctl, QStringLiteral("loadDesignValues"), {QVariantMap{}});
    // Loading an empty map must bring the earlier values back to their defaults, not leave them as
    // they are, so nothing remains to be saved.
    EXPECT_EQ(com::call(ctl, QStringLiteral("saveDesignValues")).toMap(), QVariantMap());
    EXPECT_TRUE(leggi("Enabled").toBool());
    EXPECT_TRUE(leggi("Alignment").toBool());
    // The number does not fit a signed 32-bit integer and would turn negative there, so it is
    // compared as a 64-bit one.
    EXPECT_EQ(leggi("BackColor").toLongLong(), 0x80000005LL);
}

TEST_F(LookupTest, TheButtonIsSquareAndSitsLeftOrRightByAlignment) {
    // The control is taken out of the host's layout, which would otherwise set its own size over
    // the geometry given here.
    host->layout()->removeWidget(ctl);
    ctl->setGeometry(0, 0, 300, 24);
    for (bool sinistra : {true, false}) {
        imposta("Alignment", sinistra);
        // The button's side is the control's height, 24, so on the right it starts at 300 - 24 =
        // 276. The box gets the rest less a gap of 2: 300 - 24 - 2 = 274 wide, starting at 26 when
        // the button is on the left.
        EXPECT_EQ(bottone(0)->geometry(), QRect(sinistra ? 0 : 276, 0, 24, 24)) << sinistra;
        EXPECT_EQ(bottone(1)->geometry(), bottone(0)->geometry()) << sinistra;
        EXPECT_EQ(casella()->geometry(), sinistra ? QRect(26, 0, 274, 24) : QRect(0, 0, 274, 24)) << sinistra;
    }
    // Alignment is still false from the loop's last turn, so the button is on the right: its side
    // is 40 and it starts at 120 - 40 = 80, which leaves 120 - 40 - 2 = 78 for the box.
    ctl->resize(120, 40);
    EXPECT_EQ(bottone(0)->geometry(), QRect(80, 0, 40, 40));
    EXPECT_EQ(casella()->geometry(), QRect(0, 0, 78, 40));
}

TEST_F(LookupTest, TheGrabShowsTheBoxAndItsPictureButton) {
    imposta("Text", QStringLiteral("1"));
    const QImage grab = host->grab().toImage();
    ASSERT_FALSE(grab.isNull());
    const QString file = QStringLiteral(TIV_BUILD_DIR "/tests/txtTivRicerca.png");
    // The picture is saved for a person to look at and is not compared with a stored one; the test
    // checks only that it could be written.
    EXPECT_TRUE(grab.save(file));
    // The picture button's glass is drawn: dark pixels inside the button.
    const QImage tasto = bottone(1)->grab().toImage();
    int scuri = 0;
    for (int y = 0; y < tasto.height(); ++y)
        for (int x = 0; x < tasto.width(); ++x)
            scuri += qGray(tasto.pixel(x, y)) < 80;
    // A few dark pixels are enough to tell a drawn picture from an empty button. The threshold is
    // kept low so that the result does not depend on the exact size or smoothing of the drawing.
    EXPECT_GT(scuri, 5);
    // The other style: "..." at the right of a disabled box.
    imposta("Stile", false);
    imposta("Alignment", false);
    imposta("Enabled", false);
    EXPECT_TRUE(host->grab().save(QStringLiteral(TIV_BUILD_DIR "/tests/txtTivRicerca-destra.png")));
}

} // namespace
} // namespace tiv::txtricerca::test
