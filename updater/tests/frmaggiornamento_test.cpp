/*
 * Drives the wizard window through its own buttons and checks pages, texts, messages and shared
 * state. The window gets a counting chain in place of a real download, so a click can be followed
 * to the chain call it causes without any network. Counters live in the fixture and add up over a
 * whole test, while the windows are local to the test body and go first. Settings are stored
 * before a window is opened, because the load reads them; the proxy dialog reads them again when
 * it opens.
 */
#include "updater/program/frmaggiornamento.h"

#include "platform/ui/caption.h"
#include "platform/ui/twips.h"
#include "updater/tests/finestrefixture.h"

#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace tiv::updara::test {
namespace {

// Reappears at the end of the expected window captions.
const QString Versione = QStringLiteral("4.0.4");
const QString AvvisoRegistro = QStringLiteral(
    "Attenzione!! l'utente non è abilitato a leggere il registro del sistema!\rNon è garantito il "
    "funzionamento del programma se non vengono abilitate queste funzioni di accesso al registro "
    "di sistema.");

// A download chain that counts what the wizard asks of it.
struct Chiamate {
    // Plain totals that nothing resets within a test, so expected values are cumulative.
    int aggiorna = 0, verifica = 0, passiFine = 0, chiudi = 0;
    // Holds just the VerificaDatabase and PassiFine calls, the two whose order matters at the end
    // of the program.
    QStringList ordine;
};
// Does no work beyond counting, so whatever else changes after a click is the doing of the wizard
// itself.
class CatenaContata : public Catena {
public:
    explicit CatenaContata(Chiamate& c)
        : c_(c) {}
    void AggiornaProgramma() override { ++c_.aggiorna; }
    void VerificaDatabase() override {
        ++c_.verifica;
        c_.ordine << QStringLiteral("VerificaDatabase");
    }
    void PassiFine() override {
        ++c_.passiFine;
        c_.ordine << QStringLiteral("PassiFine");
    }
    void ChiudiConnessione() override { ++c_.chiudi; }

private:
    // A reference, because the wizard receives the chain as a unique_ptr and the test needs the
    // counts from outside it.
    Chiamate& c_;
};

// Opens wizards on the counting chain and finds their controls by object name, the same names the
// program gives them. A renamed control therefore shows up here as a failed lookup and not as a
// compile error.
class Guida : public Finestre {
protected:
    // Returns a window already shown, which paginaVisibile needs, as a child of a hidden window is
    // never visible. A test that passes its own registry declares it before the window, so the
    // registry outlives it.
    std::unique_ptr<FrmAggiornamento> apri(Registro& registro = registroUtente()) {
        // The factory leaves both arguments unused and captures the fixture, so all wizards of one
        // test add to the same c_.
        auto w = std::make_unique<FrmAggiornamento>(Versione, registro, [this](QObject&, StatoGuida&) {
            return std::make_unique<CatenaContata>(c_);
        });
        w->show();
        return w;
    }
    // Searches at any depth below w. ASSERT cannot be used in a function that returns a value, so
    // a missing child is recorded as a failure and null is returned; a caller that must stop there
    // asserts on the result.
    template <class T = QWidget> static T* figlio(const QWidget& w, const QString& nome) {
        T* t = w.findChild<T*>(nome);
        EXPECT_NE(t, nullptr) << nome.toStdString();
        return t;
    }
    static QPushButton* bottone(const QWidget& w, const char* nome) {
        return figlio<QPushButton>(w, QString::fromLatin1(nome));
    }
    // Gives the index of the page shown, or -1 when none is. It goes through all three pages even
    // after a hit, so that two pages shown together are reported.
    static int paginaVisibile(const QWidget& w) {
        int visibile = -1;
        for (int i = 0; i < 3; ++i)
            if (figlio(w, QStringLiteral("Pagina(%1)").arg(i))->isVisible()) {
                EXPECT_EQ(visibile, -1) << "two pages shown";
                visibile = i;
            }
        return visibile;
    }
    // The captions of the labels, group boxes and buttons of a page.
    static QStringList testi(const QWidget& pagina) {
        // The texts come in the order findChildren gives, so the expected lists depend on the
        // order of the child widgets as well as on their wording.
        QStringList t;
        for (const QWidget* w : pagina.findChildren<QWidget*>()) {
            // Labels without text, such as pictures and values not yet filled in, are left out.
            // Visibility is not looked at, so a page that is not the current one can be read too.
            if (const auto* l = qobject_cast<const QLabel*>(w); l && !l->text().isEmpty())
                t << ui::caption(l);
            else if (const auto* g = qobject_cast<const QGroupBox*>(w))
                t << g->title();
            else if (const auto* b = qobject_cast<const QPushButton*>(w))
                t << ui::caption(b);
        }
        return t;
    }

    Chiamate c_;
};

// The switch value is compared as a whole and without regard to case: "yULbRAK58" gives the test
// caption, while "YulBrak5", one character short, gives the normal one. Empty and missing values
// count as normal and raise no message.
TEST_F(Guida, TheTestSwitchChoosesTheCaption) {
    const QString normale = QStringLiteral("..:: Updara IV ::.. {Ludora} - Ver 4.0.4");
    const QString prova = QStringLiteral("..::(Updara Test IV)::.. TEST - Ver 4.0.4");
    const std::pair<const char*, QString> casi[] = {
        {"YulBrak58", prova}, {"yULbRAK58", prova}, {"YulBrak5", normale}, {"", normale}, {nullptr, normale}};
    for (const auto& [valore, attesa] : casi) {
        // Clears the value of the previous case; without this the nullptr case would read a stored
        // empty text and not a missing value.
        sys::UserSettings::remove(AppPelvar, SezioneTest);
        if (valore)
            sys::UserSettings::save(AppPelvar, SezioneTest, ChiavePuntatore, QString::fromLatin1(valore));
        // The temporary window lasts until the end of this statement, so the next case loads a new
        // one and reads the switch again.
        EXPECT_EQ(apri()->windowTitle(), attesa) << (valore ? valore : "missing");
    }
    EXPECT_EQ(boxes_.texts(), QStringList());
}

// Fixes the state right after a load: page 0, nothing to go back to, one module listed and ticked,
// and no message.
TEST_F(Guida, TheLoadedWizardShowsTheWelcomePage) {
    const auto w = apri();
    EXPECT_EQ(w->size(), QSize(523, 328));
    // Centred at its load, on the size it has then.
    const QRect schermo = w->screen()->geometry();
    // The centring works in twips, so both sizes are scaled up and the result is scaled back to
    // pixels. The corner of the screen is added last, which keeps the check right on a screen that
    // does not start at 0,0.
    EXPECT_EQ(w->pos(), schermo.topLeft() + ui::centredPosition(schermo.size() * ui::TwipsPerPixel,
                                                                w->size() * ui::TwipsPerPixel) /
                                                ui::TwipsPerPixel);
    EXPECT_EQ(w->guida().Passo, 0);
    EXPECT_EQ(w->guida().ModoScaricamento, 0);
    EXPECT_EQ(w->guida().LimiteSecondi, 60);
    EXPECT_EQ(paginaVisibile(*w), 0);
    EXPECT_FALSE(bottone(*w, "CmdIndietro")->isEnabled());
    EXPECT_TRUE(bottone(*w, "CmdAvanti")->isEnabled());
    EXPECT_EQ(ui::caption(bottone(*w, "CmdAvanti")), QStringLiteral("Avanti ->"));
    EXPECT_EQ(ui::caption(bottone(*w, "CmdIndietro")), QStringLiteral("<- Indietro"));
    EXPECT_EQ(ui::caption(bottone(*w, "CmdAnnulla")), QStringLiteral("&Annulla"));
    // The three buttons stand on one line, given in twips and compared in pixels.
    for (const char* nome : {"CmdIndietro", "CmdAvanti", "CmdAnnulla"})
        EXPECT_EQ(bottone(*w, nome)->y(), ui::pixels(4500)) << nome;

    const auto* lista = figlio<QTreeWidget>(*w, QStringLiteral("ListaModuli"));
    ASSERT_EQ(lista->columnCount(), 2);
    EXPECT_EQ(lista->headerItem()->text(0), QStringLiteral("Modulo"));
    EXPECT_FALSE(lista->headerItem()->icon(0).isNull());
    EXPECT_EQ(lista->headerItem()->text(1), QStringLiteral("Descrizione"));
    EXPECT_EQ(lista->columnWidth(0), ui::pixels(2500));
    EXPECT_EQ(lista->columnWidth(1), ui::pixels(6900));
    ASSERT_EQ(lista->topLevelItemCount(), 1);
    const QTreeWidgetItem* riga = lista->topLevelItem(0);
    // The row carries a key in the user data of its first column, apart from the text the user
    // sees.
    EXPECT_EQ(riga->data(0, Qt::UserRole).toString(), QStringLiteral("S"));
    EXPECT_EQ(riga->text(0), QStringLiteral("Ludora"));
    EXPECT_EQ(riga->text(1), QStringLiteral("Gestione Centralizzata Ludora"));
    EXPECT_FALSE(riga->icon(0).isNull());
    EXPECT_EQ(riga->checkState(0), Qt::Checked);

    EXPECT_EQ(
        testi(*figlio(*w, QStringLiteral("Pagina(0)"))),
        (QStringList{"Benvenuto nella procedura di aggiornamento automatico.",
                     "Questa procedura utilizza Internet per ottenere gli aggiornamenti. Sceglere configura "
                     "per impostare i parametri di connessione",
                     "Fare click su Avanti per iniziare la procedura di aggiornamento",
                     "I seguenti moduli risultano al momento installati.", "Configura",
                     "INFO: Avast Antivirus!!"}));
    EXPECT_TRUE(figlio<QLabel>(*w, QStringLiteral("Label1"))->font().bold());
    EXPECT_FALSE(figlio<QLabel>(*w, QStringLiteral("Image1"))->pixmap().isNull());
    // The load makes the temp folder of an installation that has none.
    EXPECT_TRUE(QDir(dir_.path()).exists(QStringLiteral("Temp")));
    EXPECT_EQ(boxes_.texts(), QStringList());
}

// Reads pages 1 and 2 while page 0 is still the one shown, which works because the lookups ignore
// visibility.
TEST_F(Guida, TheOtherPagesHoldTheirTextsAndControls) {
    const auto w = apri();
    EXPECT_EQ(testi(*figlio(*w, QStringLiteral("Pagina(1)"))),
              (QStringList{"Stato di Avanzamento", "Dimensione :", "Scaricato :", "Velocita I :",
                           "Velocita M :", "T. Trascorso :", "T. Rimanente :", "Avanzamento",
                           "Connessione a internet in corso", "Verifica Aggiornamenti disponibili",
                           "Scaricamento Aggiornamenti", "Chiusura Sessione"}));
    // The lookup goes down to any depth, so the parent is compared as well to prove that the
    // labels sit directly in Frame1.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(figlio(*figlio(*w, QStringLiteral("Frame1")), QStringLiteral("Ls1(%1)").arg(i))->parent(),
                  figlio(*w, QStringLiteral("Frame1")));
    // These value labels start empty, which is why they are missing from the list of texts above;
    // only the captions beside them appear there.
    for (const char* nome : {"lblTaille", "lblRecu", "lblVitesse", "lblVitesseM", "lblTpasse", "lblTRestant"})
        EXPECT_EQ(figlio<QLabel>(*figlio(*w, QStringLiteral("FProgress")), QString::fromLatin1(nome))->text(),
                  QString())
            << nome;
    // The results are dropped on purpose: the lookup itself fails the test when the child is not
    // there.
    figlio(*figlio(*w, QStringLiteral("FProgress")), QStringLiteral("Picture1"));
    figlio<QProgressBar>(*figlio(*w, QStringLiteral("Frame1")), QStringLiteral("Bar1"));

    EXPECT_EQ(
        testi(*figlio(*w, QStringLiteral("Pagina(2)"))),
        (QStringList{"Grazie per aver utilizzato la procedura di Aggiornamento",
                     "Un Uso continuativo consente di essere sempre aggiornati con le nuove normative "
                     "vigenti, oltre alle nuove funzionalità del programma stesso. Ricorda di effettuare "
                     "l'aggiornamento periodicamente.",
                     "&Azienda:", "Aggiorna Database"}));
    EXPECT_TRUE(figlio<QLabel>(*w, QStringLiteral("Label11"))->font().bold());
    // The buddy is the control that takes the focus when the mnemonic of the label is pressed.
    EXPECT_EQ(figlio<QLabel>(*w, QStringLiteral("Label13"))->buddy(),
              figlio<QListWidget>(*w, QStringLiteral("Cmbazienda")));
}

// These controls are not on any page: they are direct children of the window, placed past its
// right edge. Being out of view does not stop them from being found by name and clicked, as the
// test of CmDInterrompi does.
TEST_F(Guida, TheWorkingControlsOfTheDownloadStandOutOfSightAndAreReachedByName) {
    const auto w = apri();
    for (const char* nome :
         {"TextUrl", "CmdScaricaFile", "CmdStop", "CmDInterrompi", "List1", "List2", "List3"}) {
        const QWidget* c = figlio(*w, QString::fromLatin1(nome));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->parentWidget(), w.get()) << nome;
        EXPECT_GE(c->x(), ui::pixels(7980)) << nome;
        // The twips position alone would not prove the control is out of sight; it must also lie
        // beyond the actual width.
        EXPECT_GE(c->x(), w->width()) << nome;
    }
    EXPECT_EQ(ui::caption(bottone(*w, "CmdScaricaFile")), QStringLiteral("Scarica"));
    EXPECT_EQ(ui::caption(bottone(*w, "CmdStop")), QStringLiteral("&Stop"));
    EXPECT_EQ(ui::caption(bottone(*w, "CmDInterrompi")), QStringLiteral("Interrompi"));
    EXPECT_TRUE(bottone(*w, "CmdScaricaFile")->isEnabled());
    EXPECT_FALSE(bottone(*w, "CmdStop")->isEnabled());
    EXPECT_GE(figlio<QLineEdit>(*w, QStringLiteral("TextUrl"))->x(), ui::pixels(8040));
    // Both timers exist with their intervals, in milliseconds, from the load on, but neither may
    // run before a download starts it.
    const std::pair<const char*, int> timer[] = {{"Timer_Seconde", 1000}, {"Timer_Percent", 10}};
    for (const auto& [nome, intervallo] : timer) {
        const auto* t = w->findChild<QTimer*>(QString::fromLatin1(nome));
        ASSERT_NE(t, nullptr) << nome;
        EXPECT_EQ(t->interval(), intervallo) << nome;
        EXPECT_FALSE(t->isActive()) << nome;
    }
}

// Walks one window through a table in which each row starts from where the previous one ended, so
// rows cannot be reordered or removed alone. Passo and the visible page must agree after each
// click.
TEST_F(Guida, ThePagesAndButtonsWalkedByClicks) {
    const auto w = apri();
    QSignalSpy fine(w.get(), &FrmAggiornamento::finito);
    struct Passo {
        const char* clic; // the button clicked, nullptr for the wizard's own forward step called by the chain
        int pagina;
        bool indietro, avanti;
        const char* caption;
        int aggiorna, verifica;
    };
    // Entering page 1 starts the chain, so going back and forward again brings aggiorna from 1 to
    // 2. The step from page 1 to page 2 leaves it at 2. On the final page the way back is closed,
    // the forward button reads "Fine", and CmdAggiorna asks for one database check.
    const Passo passi[] = {
        {"CmdAvanti", 1, true, true, "Avanti ->", 1, 0},
        {"CmdIndietro", 0, false, true, "Avanti ->", 1, 0},
        {"CmdIndietro", 0, false, true, "Avanti ->", 1, 0}, // disabled: nothing happens
        {"CmdAvanti", 1, true, true, "Avanti ->", 2, 0},
        {"CmdAvanti", 2, false, true, "Fine", 2, 0},
        {"CmdIndietro", 2, false, true, "Fine", 2, 0},
        {"CmdAggiorna", 2, false, true, "Fine", 2, 1},
    };
    for (const Passo& p : passi) {
        SCOPED_TRACE(p.clic);
        QTest::mouseClick(bottone(*w, p.clic), Qt::LeftButton);
        EXPECT_EQ(w->guida().Passo, p.pagina);
        EXPECT_EQ(paginaVisibile(*w), p.pagina);
        EXPECT_EQ(bottone(*w, "CmdIndietro")->isEnabled(), p.indietro);
        EXPECT_EQ(bottone(*w, "CmdAvanti")->isEnabled(), p.avanti);
        EXPECT_EQ(ui::caption(bottone(*w, "CmdAvanti")), QString::fromLatin1(p.caption));
        EXPECT_EQ(c_.aggiorna, p.aggiorna);
        EXPECT_EQ(c_.verifica, p.verifica);
        // No click in the table may end the program; that is left to the one after the loop.
        EXPECT_EQ(fine.size(), 0);
    }
    // "Fine": the closing steps, then the program's end with 0.
    QTest::mouseClick(bottone(*w, "CmdAvanti"), Qt::LeftButton);
    // The first entry comes from CmdAggiorna in the table. The click on "Fine" adds the other two,
    // with PassiFine before the database check.
    EXPECT_EQ(c_.ordine, (QStringList{"VerificaDatabase", "PassiFine", "VerificaDatabase"}));
    ASSERT_EQ(fine.size(), 1);
    EXPECT_EQ(fine[0][0].toInt(), 0);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(boxes_.texts(), QStringList());
}

// The same forward step has two effects depending on the page: it turns the page before the final
// one, and on the final page it closes the program. The chain's call therefore ends the program
// when the user has already gone ahead by hand.
TEST_F(Guida, TheChainsForwardStepOnTheFinalPageActsAsFine) {
    const auto w = apri();
    QSignalSpy fine(w.get(), &FrmAggiornamento::finito);
    QTest::mouseClick(bottone(*w, "CmdAvanti"), Qt::LeftButton);
    // "Avanti ->" pressed while the files still arrive shows the final page at once.
    QTest::mouseClick(bottone(*w, "CmdAvanti"), Qt::LeftButton);
    EXPECT_EQ(w->guida().Passo, 2);
    EXPECT_EQ(fine.size(), 0);
    // The end of the downloads moves the wizard forward by name, as the chain does.
    ASSERT_TRUE(QMetaObject::invokeMethod(w.get(), "CmdAvanti_Click"));
    EXPECT_EQ(c_.passiFine, 1);
    EXPECT_EQ(c_.verifica, 1);
    ASSERT_EQ(fine.size(), 1);
    EXPECT_EQ(fine[0][0].toInt(), 0);
}

// Both ways out emit finito exactly once with 0 and skip the closing steps that "Fine" performs.
// The counters are shared by the two passes, so the zeros of the second pass cover the first as
// well.
TEST_F(Guida, AnnullaAndTheFrameEndTheProgramWithZero) {
    for (const bool annulla : {true, false}) {
        const auto w = apri();
        QSignalSpy fine(w.get(), &FrmAggiornamento::finito);
        if (annulla)
            QTest::mouseClick(bottone(*w, "CmdAnnulla"), Qt::LeftButton);
        else
            w->close();
        ASSERT_EQ(fine.size(), 1) << annulla;
        EXPECT_EQ(fine[0][0].toInt(), 0);
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(c_.verifica, 0);
        EXPECT_EQ(c_.passiFine, 0);
    }
}

// One bad value must not cost the others. With the port "abc" or "65536" the port falls to 0 while
// the proxy stays in use; with "forse" for Proxy the proxy is off while the port is still 3128.
TEST_F(Guida, AStoredValueThatDoesNotReadGivesTheRegistryWarningOnce) {
    struct Caso {
        const char* chiave;
        const char* valore;
    };
    for (const Caso& c : {Caso{"Proxy_Port", "abc"}, Caso{"Proxy_Port", "65536"}, Caso{"Proxy", "forse"}}) {
        SCOPED_TRACE(c.valore);
        sys::UserSettings::remove(AppTivora, SezioneUpdara);
        memorizza("True", "proxy.sala", "3128");
        // Overwrites one of the three good values just stored, so each case has a single bad one.
        metti(QString::fromLatin1(c.chiave), QString::fromLatin1(c.valore));
        // Starts from default state, so that the values checked below come from this load and not
        // from the previous case.
        stato() = Stato{};
        boxes_.clear();
        const auto w = apri();
        ASSERT_EQ(boxes_.boxes().size(), 1);
        const auto box = boxes_.box(0);
        EXPECT_EQ(box.text, AvvisoRegistro);
        EXPECT_EQ(box.buttons, ui::OkOnly);
        EXPECT_EQ(box.icon, ui::Exclamation);
        EXPECT_EQ(box.title, QStringLiteral("UpdaraS"));
        const bool porta = QLatin1String(c.chiave) == QLatin1String("Proxy_Port");
        EXPECT_EQ(stato().PortaProxy, porta ? 0 : 3128);
        EXPECT_EQ(stato().UsaProxy, porta);
        EXPECT_EQ(stato().IndirizzoProxy, QStringLiteral("proxy.sala"));
        // The rest of the load went on.
        EXPECT_EQ(figlio<QTreeWidget>(*w, QStringLiteral("ListaModuli"))->topLevelItemCount(), 1);
    }
}

// The stage decides how much of the load survives. A failure on the switch leaves the caption
// empty, the module list empty and the temp folder unmade; a failure on the port costs a warning
// and the rest is carried out.
TEST_F(Guida, AStoreThatCannotBeReadStopsTheLoadAtItsStage) {
    // The test switch is read at stage 1: the load stops there.
    RegistroGuasto switchGuasto(ChiavePuntatore);
    const auto w = apri(switchGuasto);
    // A single box holds both the place of the failure and the error itself, parted by a carriage
    // return.
    EXPECT_EQ(boxes_.texts(), QStringList{"errore nel load Form 1\r75 - Accesso negato"});
    EXPECT_EQ(boxes_.box(0).icon, 0);
    EXPECT_EQ(boxes_.box(0).title, QStringLiteral("UpdaraS"));
    EXPECT_EQ(w->windowTitle(), QString());
    EXPECT_EQ(figlio<QTreeWidget>(*w, QStringLiteral("ListaModuli"))->topLevelItemCount(), 0);
    EXPECT_FALSE(QDir(dir_.path()).exists(QStringLiteral("Temp")));

    // A proxy value is read at stage 2: its warning, and the load goes on.
    boxes_.clear();
    // The first window is still open here, so the boxes are cleared beforehand and a second window
    // is checked by itself.
    RegistroGuasto portaGuasta(ChiavePorta);
    const auto w2 = apri(portaGuasta);
    EXPECT_EQ(boxes_.texts(), QStringList{AvvisoRegistro});
    EXPECT_EQ(w2->windowTitle(), QStringLiteral("..:: Updara IV ::.. {Ludora} - Ver 4.0.4"));
    EXPECT_EQ(figlio<QTreeWidget>(*w2, QStringLiteral("ListaModuli"))->topLevelItemCount(), 1);
}

// The box shows plain text with no icon, unlike the registry warning, and takes its title from the
// program title set in the fixture.
TEST_F(Guida, Command1KeepsItsCaptionAndMessage) {
    const auto w = apri();
    QTest::mouseClick(bottone(*w, "Command1"), Qt::LeftButton);
    ASSERT_EQ(boxes_.boxes().size(), 1);
    EXPECT_EQ(
        boxes_.box(0).text,
        QStringLiteral("Attenzione!!! In caso di antivirus Avast cliccare sulla 'a' presente sulla taskbar "
                       "andare su protezione standard, personalizza, 'Analizzatore (avanzato)' e "
                       "deselezionare controllare nuovi file o modificati. Questo permette di scaricare "
                       "correttamente gli aggiornamenti del programma."));
    EXPECT_EQ(boxes_.box(0).buttons, ui::OkOnly);
    EXPECT_EQ(boxes_.box(0).icon, 0);
    EXPECT_EQ(boxes_.box(0).title, QStringLiteral("UpdaraS"));
}

// The dialog must leave the wizard usable, so the test looks at the modal state and then goes on
// to turn a page with the dialog open.
TEST_F(Guida, ConfiguraOpensTheProxyDialogNotModally) {
    metti(ChiaveIndirizzo, QStringLiteral("proxy.sala"));
    const auto w = apri();
    metti(ChiaveIndirizzo, QStringLiteral("altro.proxy")); // stored after the wizard's load
    QTest::mouseClick(bottone(*w, "CmdConfigura"), Qt::LeftButton);
    FrmProxy* proxy = w->proxy();
    ASSERT_NE(proxy, nullptr);
    EXPECT_TRUE(proxy->isVisible());
    EXPECT_FALSE(proxy->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The wizard loaded "proxy.sala"; finding "altro.proxy" here shows that opening the dialog
    // reads the store again.
    EXPECT_EQ(stato().IndirizzoProxy, QStringLiteral("altro.proxy"));
    // The wizard still answers while the dialog is open; a second click shows the same dialog.
    QTest::mouseClick(bottone(*w, "CmdConfigura"), Qt::LeftButton);
    EXPECT_EQ(w->proxy(), proxy);
    // Comparing pointers shows the same dialog is returned; counting the children shows that no
    // second one was made beside it.
    EXPECT_EQ(w->findChildren<FrmProxy*>().size(), 1);
    QTest::mouseClick(bottone(*w, "CmdAvanti"), Qt::LeftButton);
    EXPECT_EQ(w->guida().Passo, 1);
    EXPECT_EQ(boxes_.texts(), QStringList());
}

// The timers are started by hand because the counting chain starts none. As its ChiudiConnessione
// only counts, it must be the wizard that stops them.
TEST_F(Guida, InterrompiStopsTheDownloadsTimersAndSaysSo) {
    const auto w = apri();
    auto* secondi = w->findChild<QTimer*>(QStringLiteral("Timer_Seconde"));
    auto* percento = w->findChild<QTimer*>(QStringLiteral("Timer_Percent"));
    secondi->start();
    percento->start();
    QTest::mouseClick(bottone(*w, "CmDInterrompi"), Qt::LeftButton);
    EXPECT_EQ(c_.chiudi, 1);
    EXPECT_FALSE(secondi->isActive());
    EXPECT_FALSE(percento->isActive());
    EXPECT_EQ(boxes_.texts(), QStringList{"Download interrotto."});
    EXPECT_EQ(boxes_.box(0).buttons, ui::OkOnly);
}

// Page 0 needs no click, and one forward step leads to each of the next two. Only the size of the
// grab is checked; the saved pictures are for looking at.
TEST_F(Guida, GrabsOfTheThreePages) {
    const auto w = apri();
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            QTest::mouseClick(bottone(*w, "CmdAvanti"), Qt::LeftButton);
        ASSERT_EQ(paginaVisibile(*w), i);
        EXPECT_EQ(w->grab().size(), QSize(523, 328));
        fotografa(*w, QStringLiteral("updaras-pagina%1.png").arg(i));
    }
}

} // namespace
} // namespace tiv::updara::test
