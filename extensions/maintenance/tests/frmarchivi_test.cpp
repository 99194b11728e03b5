// The maintenance menu started from the shell's launcher and through its contract: the machine records, the
// hall-fund password, the windows shared by the library's menus, closing, the modal start and a window that
// fails to open.

#include "extensions/maintenance/frmarchivi.h"

#include "extensions/maintenance/controlladata.h"
#include "extensions/maintenance/tests/manutenzionelancio.h"
#include "platform/com/objects.h"
#include "platform/sys/error.h"
#include "platform/sys/password.h"
#include "toolkit/recordform/formrecord.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// Presses the buttons of the maintenance menu and checks which windows open, are shared, stay or
// close. Most tests start the menu through the fixture's launcher; the modal one goes through the
// contract object, and the last builds the menu directly with a window maker that throws. Some
// presses do not return until a window closes, so those tests set a timer beforehand to act while
// the window is running. Texts and answers for the boxes are likewise queued before the click that
// asks for them.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tiv::manutenzione::test {
namespace {

// Gives each test a company with nine machines, Slot 1 to Slot 9, on top of the launcher fixture.
// It also holds the helpers for the hall fund password and for reading the code of a search.
class MenuManutenzioneTest : public ManutenzioneLancio {
protected:
    void SetUp() override {
        ManutenzioneLancio::SetUp();
        // A skip or fatal failure in the base SetUp leaves only that function, so it has to be
        // checked here before the company is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Machines in a collection order that differs from the order of the rows.
        for (int i = 1; i <= 9; ++i)
            run(QStringLiteral(
                    "insert into Apparecchi (idscheda, NomeScheda, CodiceInterno, OrdineIncasso, "
                    "TipologiaIncasso, Categoria, attiva) values (%1, 'Slot %1', 'M%1', %2, 6, 'AWP', 1)")
                    .arg(i)
                    .arg(10 - i));
        // Tests compare the whole list of boxes, so what was raised during the preparation is
        // dropped.
        boxes.clear();
    }
    // Stores the value as given. A caller that wants a password to match has to pass its hash;
    // clear text is stored only for the case that must be refused.
    void impostaPassword(const QString& valore) {
        ASSERT_TRUE(app().ExecuteMenu(
            QStringLiteral("insert into impostazioni (Sezione, Chiave, Valore) values ('Manutenzione', "
                           "'PasswordFondo', '%1')")
                .arg(valore)));
    }

    // The search code of the next search window: the key of its "Apri" menu's default view, "Base:" and the
    // code. The window is closed as soon as it shows, and a view configurator it opens first is closed
    // unchanged.
    static QString codiceDellaRicerca(QWidget* form) {
        // Stays empty when no search window ever shows, so the caller's comparison then fails.
        QString codice;
        QTimer operatore;
        // The lambda refers to local variables, which is sound because the timer is destroyed when
        // the function returns.
        QObject::connect(&operatore, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (!w->isVisible())
                    continue;
                // The configurator comes before the search window and would keep it from opening,
                // so it is dismissed on one tick and the search window is found on a later one.
                if (w->objectName() == QLatin1String("FrmConfigura"))
                    if (auto* d = qobject_cast<QDialog*>(w))
                        d->reject();
                if (w->objectName() == QLatin1String("FrmRicerca")) {
                    auto* barra = c<ui::ToolBar>(w, "BarraBase");
                    const QStringList viste = barra->menuKeys(barra->positionOf(QStringLiteral("Apri")));
                    // The default view is the last key of the menu. "(none)" tells an empty menu
                    // apart from a search window that never appeared.
                    codice = viste.isEmpty() ? QStringLiteral("(none)") : viste.last();
                    w->close();
                }
            }
        });
        // Started before the button is pressed: the press returns only once the search is closed,
        // and the timer closes it from inside that wait.
        operatore.start(10);
        premi(form, "cerca");
        return codice;
    }
};

TEST_F(MenuManutenzioneTest, TheMachineButtonOpensTheMaintenanceMachineWindowOnce) {
    QWidget* m = menu();
    ASSERT_NE(m, nullptr) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(m->windowTitle(), QStringLiteral("..:: Manutenzione Archivi ::.."));
    clic(m, "Command2");
    // A QPointer becomes null when the window is destroyed, so a later look at it cannot reach a
    // deleted object.
    QPointer<QWidget> form = finestra("FrmApparecchi");
    ASSERT_FALSE(form.isNull()) << boxes.texts().join(u'|').toStdString();
    // the launch values live in the plugin: read through its contract
    std::unique_ptr<QObject> contratto(com::createObject(QStringLiteral("TivManutenzione.Configura")));
    ASSERT_NE(contratto, nullptr);
    EXPECT_EQ(contratto->property("CodiceStampa").toString(), QStringLiteral("Apparecchi"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("..:: Apparecchi ::.."));
    // no category, every machine in the database's order
    EXPECT_EQ(c(form, "cmbCategoria"), nullptr);
    EXPECT_NE(c<QComboBox>(form, "CmiTipologiaIncasso"), nullptr);
    // Slot 1 has collection order 9 and Slot 9 has order 1, so a window sorted by collection order
    // would open on Slot 9 instead of Slot 1.
    EXPECT_EQ(stato(form), QStringLiteral("Totale record selezionati 9"));
    EXPECT_EQ(c<QLineEdit>(form, "txtNomeScheda")->text(), QStringLiteral("Slot 1"));
    premi(form, "ultimo");
    EXPECT_EQ(c<QLineEdit>(form, "txtNomeScheda")->text(), QStringLiteral("Slot 9"));
    form->grab().save(QStringLiteral("/tmp/h30a/apparecchi.png"));
    m->grab().save(QStringLiteral("/tmp/h30a/menu.png"));

    // its save leaves the category as it was
    premi(form, "indietro");
    // One step back from the last record is Slot 8, and Ctrl+Insert puts it into editing. The row
    // read at the end of the test is therefore idscheda 8.
    QTest::keyClick(form, Qt::Key_Insert, Qt::ControlModifier);
    c<QLineEdit>(form, "txtNomeScheda")->setText(QStringLiteral("Cambiata"));
    // a second press brings the same window forward, still editing that row
    clic(m, "Command2");
    // The same pointer shows that no second window was made. The field still enabled with its new
    // text shows that the record was not reloaded either.
    EXPECT_EQ(finestra("FrmApparecchi"), form.data());
    EXPECT_TRUE(c<QLineEdit>(form, "txtNomeScheda")->isEnabled()) << "still editing";
    EXPECT_EQ(c<QLineEdit>(form, "txtNomeScheda")->text(), QStringLiteral("Cambiata"));
    // F12 saves the edit. The category must still be AWP, although this window has no field for
    // it.
    QTest::keyClick(c<QLineEdit>(form, "txtNomeScheda"), Qt::Key_F12);
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(righe(QStringLiteral("select NomeScheda, Categoria from Apparecchi where idscheda = 8")),
              QStringList{"Cambiata|AWP"});
}

TEST_F(MenuManutenzioneTest, ASearchUsesTheCodeOfTheLastRecordButtonPressed) {
    // Gives the cash fund window a record to show.
    run(QStringLiteral("insert into FondoCassa (DataVariazione, FondoCassa, Cassa) values "
                       "('2024-03-01 00:00:00', 100, 'Cassa 1')"));
    QWidget* m = menu();
    ASSERT_NE(m, nullptr);
    // The button pressed, the window it brings forward, then the code of a search from that window.
    const struct {
        const char* pulsante;
        const char* finestra;
        const char* codice;
    } passi[] = {
        {"Command2", "FrmApparecchi", "Base:Apparecchi"},
        {"Command3", "FrmFondoCassa", "Base:FondoCassa"},
        {"Command2", "FrmApparecchi", "Base:Apparecchi"},
        {"Command3", "FrmFondoCassa", "Base:FondoCassa"},
    };
    // The third and fourth steps go back to windows that are already open. A code set only when a
    // window is created would still be the other button's there, so these two steps prove that
    // each press sets it.
    for (const auto& passo : passi) {
        SCOPED_TRACE(passo.pulsante);
        clic(m, QString::fromLatin1(passo.pulsante));
        QWidget* form = finestra(passo.finestra);
        ASSERT_NE(form, nullptr) << boxes.texts().join(u'|').toStdString();
        // The search starts from the window just brought forward and must carry the code of the
        // button pressed last.
        EXPECT_EQ(codiceDellaRicerca(form), QString::fromLatin1(passo.codice));
        EXPECT_EQ(finestra("FrmRicerca"), nullptr);
    }
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(MenuManutenzioneTest, ACodeShowsThatMachineAlone) {
    // The menu takes the row's id, not idscheda, so the id is looked up first.
    const QString sette = valore(QStringLiteral("select id from Apparecchi where idscheda = 7"));
    QWidget* m = menu(sette.toInt());
    ASSERT_NE(m, nullptr);
    clic(m, "Command2");
    QWidget* form = finestra("FrmApparecchi");
    ASSERT_NE(form, nullptr);
    // One record out of nine: the code limits the selection instead of only moving to that
    // machine.
    EXPECT_EQ(stato(form), QStringLiteral("Totale record selezionati 1"));
    EXPECT_EQ(c<QLabel>(form, "EtiId")->text(), sette);
    EXPECT_EQ(c<QLineEdit>(form, "txtNomeScheda")->text(), QStringLiteral("Slot 7"));
}

TEST_F(MenuManutenzioneTest, TwoMenusShareTheWindowsAndTheCloseBoxClosesOnlyTheMenu) {
    QWidget* primo = menu();
    QWidget* secondo = menu();
    ASSERT_NE(primo, nullptr);
    ASSERT_NE(secondo, nullptr);
    // Starting the menu twice gives two windows, unlike the record windows, which are shared.
    ASSERT_NE(primo, secondo);
    clic(primo, "Command2");
    QPointer<QWidget> form = finestra("FrmApparecchi");
    ASSERT_FALSE(form.isNull());
    clic(secondo, "Command2");
    EXPECT_EQ(finestra("FrmApparecchi"), form.data());

    // the close box of the menu that opened it: the window stays, and the other menu still finds it
    QPointer<QWidget> guardia(primo);
    primo->close();
    // Qt carries out deleteLater only from the event loop, so the pending deletions are forced
    // before the pointer is looked at.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guardia.isNull());
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(form->isVisible());
    // The second menu finds the window although the first one opened it, so the record of open
    // windows must not end with a menu.
    clic(secondo, "Command2");
    EXPECT_EQ(finestra("FrmApparecchi"), form.data());

    // "&Chiudi" closes it, then the menu
    clic(secondo, "Command4");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(finestra("FrmArchivi"), nullptr);
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(MenuManutenzioneTest, CloseAsksTheEditingWindowAndLeavesTheHallFundAndTheStatementsOpen) {
    impostaPassword(sys::hashPassword(QStringLiteral("Fondo7")));
    QWidget* m = menu();
    ASSERT_NE(m, nullptr);
    clic(m, "Command2");
    QPointer<QWidget> form = finestra("FrmApparecchi");
    ASSERT_FALSE(form.isNull());
    // Typed in lower case against the hash of "Fondo7": the check ignores case.
    boxes.type(QStringLiteral("fondo7"));
    clic(m, "CmdFondoCaveau");
    QPointer<QWidget> fondo = finestra("FrmVariazioneFondoCaveau");
    ASSERT_FALSE(fondo.isNull()) << boxes.texts().join(u'|').toStdString();
    // Queued ahead for a question on opening the statements window.
    boxes.answer(ui::Yes);
    clic(m, "Command5");
    QPointer<QWidget> query = finestra("FrmEseguiQuery");
    ASSERT_FALSE(query.isNull()) << boxes.texts().join(u'|').toStdString();
    // Puts the machine window into editing, so that closing it has something to ask about.
    QTest::keyClick(form, Qt::Key_Insert);
    // Drops the boxes raised while the windows were opening, so that only the question asked on
    // closing is compared.
    boxes.clear();
    // No to "Annulli le modifiche?" keeps the edit and with it the machine window. The menu closes
    // all the same.
    boxes.answer(ui::No);
    clic(m, "Command4");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(boxes.texts(), QStringList{"Modifica in corso non salvata!\rAnnulli le modifiche?"});
    EXPECT_EQ(finestra("FrmArchivi"), nullptr);
    // the kept edit, the hall fund and the saved statements outlive the menu
    for (const QPointer<QWidget>& w : {form, fondo, query}) {
        ASSERT_FALSE(w.isNull());
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    }
}

TEST_F(MenuManutenzioneTest, CloseAlsoClosesThePrintWindowOfTheMachineWindow) {
    QWidget* m = menu();
    ASSERT_NE(m, nullptr);
    clic(m, "Command2");
    QPointer<QWidget> form = finestra("FrmApparecchi");
    ASSERT_FALSE(form.isNull());
    // "&Chiudi" pressed while the print window runs over the machine window
    bool stampaAperta = false;
    // Queued before the print button is pressed: that press does not return while the print window
    // is open, and the timer fires inside its event loop.
    QTimer::singleShot(0, [&] {
        // Recorded because the checks at the end would also hold if the print window had never
        // opened.
        stampaAperta = finestra("FrmStampa") != nullptr;
        c<QPushButton>(m, "Command4")->click();
    });
    // a print window left open is closed after a while, so that the test ends and tells it
    bool rimasta = false;
    // Without this the test would hang if the menu's button left the print window open. After
    // three seconds the window is closed and rimasta makes the test fail with a clear cause.
    QTimer scorta;
    scorta.setSingleShot(true);
    QObject::connect(&scorta, &QTimer::timeout, [&] {
        if (QWidget* s = finestra("FrmStampa")) {
            rimasta = true;
            s->close();
        }
    });
    scorta.start(3000);
    // Returns only when the print window is closed, by the menu's button or by the fallback timer.
    premi(form, "stampa");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(stampaAperta);
    EXPECT_FALSE(rimasta);
    EXPECT_EQ(finestra("FrmStampa"), nullptr);
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(finestra("FrmArchivi"), nullptr);
}

// What the password prompt gets, the setting, and whether the hall fund window opens.
struct CasoPassword {
    // Shown in the trace of a failing case.
    const char* nome;
    QString salvata; // "#" + text: the hash of the text; otherwise stored as it is; null: no row
    QString digitata;
    // True when the hall fund window must open; otherwise the error box is expected.
    bool apre;
};

TEST_F(MenuManutenzioneTest, TheHallFundPassword) {
    // Only the hash of the text opens the window, in any case of letters. The last row types
    // exactly what is stored and is still refused, because the setting holds clear text and not a
    // hash. The empty setting with an empty entry checks that two blanks do not count as a match.
    const CasoPassword casi[] = {
        {"the same text", "#Fondo 7", "Fondo 7", true},
        {"another case", "#Fondo 7", "fONDO 7", true},
        {"a wrong text", "#Fondo 7", "Fondo 8", false},
        {"an empty text", "#Fondo 7", "", false},
        {"blanks", "#Fondo 7", "   ", false},
        {"no setting", QString(), "Fondo 7", false},
        {"an empty setting", "", "", false},
        {"a setting in clear", "Fondo 7", "Fondo 7", false},
    };
    run(QStringLiteral(
        "insert into TabAssociazioneConti (Cassa, CassaLudora) values ('01.01.02', '01.01.01')"));
    for (const CasoPassword& caso : casi) {
        SCOPED_TRACE(caso.nome);
        // Removes the setting of the case before, so that "no setting" really finds no row.
        ASSERT_TRUE(app().ExecuteMenu(QStringLiteral("delete from impostazioni")));
        // Null and empty differ here: QString() writes no row, while "" writes a row with an empty
        // value. For "#Fondo 7" the mark is cut off and the hash of "Fondo 7" is stored.
        if (!caso.salvata.isNull())
            impostaPassword(caso.salvata.startsWith(u'#') ? sys::hashPassword(caso.salvata.mid(1))
                                                          : caso.salvata);
        QWidget* m = menu();
        ASSERT_NE(m, nullptr);
        boxes.clear();
        boxes.type(caso.digitata);
        clic(m, "CmdFondoCaveau");
        // One prompt for each press: a wrong password is not asked for again.
        ASSERT_EQ(boxes.inputs().size(), 1);
        EXPECT_EQ(boxes.inputs().at(0).title, QStringLiteral("Variazione Fondo"));
        EXPECT_EQ(boxes.inputs().at(0).prompt, QStringLiteral("Inserire Password"));
        EXPECT_TRUE(boxes.inputs().at(0).masked);
        QWidget* fondo = finestra("FrmVariazioneFondoCaveau");
        EXPECT_EQ(fondo != nullptr, caso.apre);
        if (caso.apre) {
            EXPECT_EQ(boxes.texts(), QStringList());
        } else {
            // The same text for every refusal, so the user is not told whether the setting is
            // missing or the password is wrong.
            ASSERT_EQ(boxes.texts(), QStringList{"Password Errata!"});
            EXPECT_EQ(boxes.box(0).buttons, ui::OkOnly);
            EXPECT_EQ(boxes.box(0).title, QStringLiteral("TivManutenzione"));
        }
        // Both windows go before the next case, otherwise finestra would find the old fund window
        // and a refusal would look like an opening. When the window did not open the pointer is
        // null and the delete does nothing.
        delete fondo;
        delete m;
    }
}

TEST_F(MenuManutenzioneTest, ACancelledPromptIsAWrongPassword) {
    // A valid password is stored, so the refusal below can come only from the cancelled prompt and
    // not from a missing setting.
    impostaPassword(sys::hashPassword(QStringLiteral("Fondo7")));
    QWidget* m = menu();
    ASSERT_NE(m, nullptr);
    clic(m, "CmdFondoCaveau"); // nothing queued: the prompt is cancelled
    EXPECT_EQ(boxes.texts(), QStringList{"Password Errata!"});
    EXPECT_EQ(finestra("FrmVariazioneFondoCaveau"), nullptr);
}

TEST_F(MenuManutenzioneTest, TheHallFundWindowIsBroughtForwardAsItStands) {
    impostaPassword(sys::hashPassword(QStringLiteral("Fondo7")));
    run(QStringLiteral(
        "insert into TabAssociazioneConti (Cassa, CassaLudora) values ('01.01.02', '01.01.01')"));
    QWidget* m = menu();
    ASSERT_NE(m, nullptr);
    boxes.type(QStringLiteral("Fondo7"));
    clic(m, "CmdFondoCaveau");
    QWidget* fondo = finestra("FrmVariazioneFondoCaveau");
    ASSERT_NE(fondo, nullptr);
    // Leaves a mark in the entry: a window opened anew would show its starting text instead of the
    // 4.
    QTest::mouseClick(c<QPushButton>(fondo, "Cmd4"), Qt::LeftButton);
    // Queued again for the second press, since the first text has been used up.
    boxes.type(QStringLiteral("Fondo7"));
    clic(m, "CmdFondoCaveau");
    // The same window with the 4 still in its entry, so it was neither rebuilt nor reset.
    EXPECT_EQ(finestra("FrmVariazioneFondoCaveau"), fondo);
    EXPECT_EQ(c<QLabel>(fondo, "LabValore")->text(), QStringLiteral("4"));
    fondo->grab().save(QStringLiteral("/tmp/h30a/fondomenu.png"));
}

TEST_F(MenuManutenzioneTest, AModalStartReturnsWhenTheMenuCloses) {
    std::unique_ptr<QObject> contratto(com::createObject(QStringLiteral("TivManutenzione.Configura")));
    ASSERT_NE(contratto, nullptr);
    // The contract is reached by name, as the shell does it, and it must have the application
    // before Start.
    QMetaObject::invokeMethod(contratto.get(), "Applicazione", Q_ARG(QObject*, object.get()));
    // Passed as text and before Start, which opens the menu modally because of it.
    contratto->setProperty("Modale", QStringLiteral("1"));
    bool aperto = false, apparecchi = false;
    // Start does not return while the modal menu is open, so all that happens inside the menu is
    // done from this timer. The two flags carry the results out to be checked afterwards.
    QTimer::singleShot(0, [&] {
        QWidget* m = finestra("FrmArchivi");
        if (!m)
            return;
        aperto = m->isModal();
        clic(m, "Command2");
        QWidget* form = finestra("FrmApparecchi");
        // a window of the modal menu, so that it takes input while the menu runs
        apparecchi = form && form->parentWidget() == m;
        // Ends the modal run and lets Start return.
        m->close();
    });
    QMetaObject::invokeMethod(contratto.get(), "Start");
    EXPECT_TRUE(aperto);
    EXPECT_TRUE(apparecchi);
    EXPECT_EQ(finestra("FrmArchivi"), nullptr);
    // the machine window outlives the menu
    EXPECT_NE(finestra("FrmApparecchi"), nullptr);
}

TEST_F(MenuManutenzioneTest, AWindowThatFailsToOpenShowsNumberAndDescription) {
    // The test's own set of windows, so the replaced maker does not reach the menus of other
    // tests. Declared before the menu, it is also destroyed after it.
    FinestreManutenzione finestre;
    // Takes the place of the machine window's maker, to make the opening fail with a known number
    // and text.
    finestre.maker(Finestra::Apparecchi) = [](toolkit::ValoriEstensione&) -> QWidget* {
        throw Error(3021, QStringLiteral("Nessun record corrente"));
    };
    auto& valori = toolkit::valoriEstensione(QString::fromLatin1(Libreria));
    valori.Applicazione = object.get();
    valori.CodiceStampa = QStringLiteral("FondoCassa");
    // Built directly instead of through the launcher, because only the constructor lets the test
    // pass its own set of windows.
    FrmArchivi m(valori, finestre);
    m.show();
    clic(&m, "Command2");
    // The error is caught in the menu and shown as "number -> description" instead of escaping
    // from the click.
    ASSERT_EQ(boxes.texts(), QStringList{"3021 -> Nessun record corrente"});
    EXPECT_EQ(boxes.box(0).icon, ui::Critical);
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("TivManutenzione"));
    EXPECT_TRUE(m.isVisible());
    // The failed window leaves no entry behind, and the menu stays open and usable.
    EXPECT_TRUE(finestre.aperta(Finestra::Apparecchi).isNull());
}

} // namespace
} // namespace tiv::manutenzione::test
