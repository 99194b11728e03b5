/*
 * Runs the shell's start-up as a list of steps that can be repeated or skipped, and holds helpers
 * its forms share: unloading windows by name, launching commands, modal display and common
 * widgets. Main fills the state behind stato(), which EseguiComando, the picture loader and the
 * forms read afterwards. Ending the program goes through FineProgramma, whose action can be
 * replaced.
 */
#include "shell/program/dichiarazioni.h"

#include "platform/com/objects.h"
#include "platform/sys/error.h"
#include "platform/sys/paths.h"
#include "platform/sys/process.h"
#include "platform/sys/runtime.h"
#include "platform/ui/messages.h"
#include "platform/ui/twips.h"
#include "shell/program/frmsplash.h"
#include "shell/shell.h"
#include "toolkit/launcher/lancio.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <functional>
#include <vector>

namespace tiv::shell {

namespace {

// The registration tool is given this long to finish before the creation is tried again.
constexpr int AttesaRegistrazione = 10000;

// Empty until impostaFineProgramma stores an action; FineProgramma tests for that before calling
// it.
std::function<void()>& fine() {
    static std::function<void()> f;
    return f;
}

// Runs the registration tool on the application library and waits for it, within the time limit.
// The outcome is not reported: Main finds out by repeating the step that failed.
void registra(const QString& percorso, bool annulla) {
    QStringList argomenti;
    if (annulla)
        argomenti << QStringLiteral("/u");
    argomenti << QStringLiteral("/s")
              << sys::programPath(percorso, QString::fromLatin1(LibreriaApplicazione));
    const qint64 pid = sys::Processes::start(
        sys::programPath(percorso, QString::fromLatin1(StrumentoRegistrazione)), argomenti);
    if (pid != 0)
        sys::Processes::waitFor(pid, AttesaRegistrazione);
}

} // namespace

Dichiarazioni& stato() {
    static Dichiarazioni s;
    return s;
}

QString NullVuoto(const QVariant& valore) {
    return sys::nullVuoto(valore);
}

// A pid of 0 gives false without any attempt to end a process.
bool TerminaProcesso(qint64 pid, int codiceUscita) {
    Q_UNUSED(codiceUscita); // a signal ends the process; the exit code cannot be chosen
    return pid != 0 && sys::Processes::terminate(pid);
}

void FineProgramma() {
    if (fine())
        fine()();
    else
        QCoreApplication::exit(0);
}

void impostaFineProgramma(std::function<void()> f) {
    fine() = std::move(f);
}

// A window matches by object name, by bare class name or by the class name after a namespace:
// "FrmSplash" finds tiv::shell::FrmSplash. The comparison respects letter case, and every
// top-level window that matches is unloaded.
void ScaricaFinestra(const QString& nome) {
    const QString coda = QStringLiteral("::") + nome;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const QString classe = QString::fromLatin1(w->metaObject()->className());
        if (w->objectName() != nome && classe != nome && !classe.endsWith(coda))
            continue;
        // The window can be destroyed while it closes, so it is looked at again only through the
        // guarded pointer. One that survives, even by refusing to close, is deleted once control
        // returns to the event loop.
        QPointer<QWidget> finestra(w);
        w->close();
        if (finestra)
            finestra->deleteLater();
    }
}

void EseguiComando(const QString& comando, const QVariant& codice, int flag, const QString& parametri) {
    toolkit::lancio::Opzioni opzioni;
    // The launcher receives the closing form as a callback, which it can call without knowing the
    // shell's forms.
    opzioni.dopoCodice6 = [] { MostraFrmChiudi(); };
    const Dichiarazioni& s = stato();
    toolkit::lancio::eseguiComando({s.applicazione, s.PercorsoInstallazione, s.AziendaCorrente}, comando,
                                   codice, flag, parametri, opzioni);
}

// Extra text defeats the match: "runtime" gives Runtime, while "Runtime x" gives Nessuna.
Parola parolaComando(const QString& rigaComando) {
    if (rigaComando.compare(QLatin1String("Runtime"), Qt::CaseInsensitive) == 0)
        return Parola::Runtime;
    if (rigaComando.compare(QLatin1String("Debug"), Qt::CaseInsensitive) == 0)
        return Parola::Debug;
    return Parola::Nessuna;
}

QString cartellaInstallazione(const Avvio& avvio) {
    QString cartella;
    switch (parolaComando(avvio.rigaComando)) {
    case Parola::Runtime:
        cartella = sys::runtimeFolder();
        break;
    case Parola::Debug:
        cartella = sys::debugFolder();
        break;
    case Parola::Nessuna:
        break;
    }
    return sys::installationFolder(cartella.isEmpty() ? avvio.cartellaProgramma : cartella);
}

bool Main(const Avvio& avvio) {
    ui::setProgramTitle(QString::fromLatin1(TitoloProgramma));
    sys::workFolder();

    Dichiarazioni& s = stato();
    bool ripetuto429 = false;
    bool ripetutoAutomazione = false;
    QString percorso;

    // Each step is a separate function so that the loop below can repeat or skip it by index. The
    // order matters: the folder is needed by the updater, by registra and by setPercorso, and the
    // object must exist before it is given its path and connected.
    const std::vector<std::function<void()>> passi = {
        [&] {
            percorso = cartellaInstallazione(avvio);
            s.PercorsoInstallazione = percorso;
            s.RigaComando = avvio.rigaComando;
        },
        [&] {
            if (sys::fileExists(sys::resolvePath(percorso, QString::fromLatin1(AggiornamentoInSospeso))))
                sys::Processes::start(
                    sys::programPath(percorso, QString::fromLatin1(InstallatoreAggiornamento)), {percorso});
        },
        [&] {
            s.applicazione = com::createObject(QString::fromLatin1(app::ProgId));
            s.app = app::applicazione(s.applicazione);
        },
        [&] {
            // The object can be absent here because the operator may choose to go on after its
            // creation failed; the check raises an error instead of calling through null.
            if (!s.app)
                throw Error::standard(err::ObjectNotSet);
            s.app->setPercorso(percorso);
        },
        [&] {
            if (!s.app)
                throw Error::standard(err::ObjectNotSet);
            s.app->Connetti();
        },
        [&] {
            s.FaseAvvio = 0;
            auto* splash = new FrmSplash;
            splash->show();
        },
    };

    // The index moves on only after a success or a Yes from the operator; a bare continue repeats
    // the same step. If creation (index 2) raises CannotCreateObject, registra runs and index 2 is
    // tried again; a second failure asks, and Yes goes on to index 3. The two flags belong to the
    // whole start-up, not to a step, so each kind of registration runs at most once.
    for (size_t i = 0; i < passi.size();) {
        try {
            passi[i]();
            ++i;
            continue;
        } catch (const Error& e) {
            if (e.number() == err::CannotCreateObject) {
                if (!ripetuto429) {
                    registra(percorso, false);
                    ripetuto429 = true;
                    continue;
                }
                if (ui::msgBox(QStringLiteral("Errore registrando la libreria. Proseguo?"),
                               ui::YesNo + ui::Question) != ui::Yes)
                    return false;
                ++i;
            } else if (e.number() < 0) {
                // Negative numbers are handled as automation errors: one registra call with the
                // "/u" argument and a retry, then the question.
                if (!ripetutoAutomazione) {
                    registra(percorso, true);
                    ripetutoAutomazione = true;
                    continue;
                }
                if (ui::msgBox(
                        QStringLiteral("Errore di automazione su libreria TivoraRicerche.dll. Proseguo?"),
                        ui::YesNo + ui::Question) != ui::Yes)
                    return false;
                ++i;
            } else {
                // Any other error is shown and ends the start-up at once, with no retry and no
                // choice to go on.
                ui::msgBox(QString::number(e.number()) + u' ' + e.description(), ui::OkOnly);
                return false;
            }
        }
    }
    return true;
}

QImage immagineInstallazione(const char* relativo) {
    return QImage(sys::resolvePath(stato().PercorsoInstallazione, QString::fromLatin1(relativo)));
}

void centra(QWidget* finestra) {
    ui::centre(finestra);
}

// open() returns immediately, so a local event loop holds the caller until the dialog finishes or
// is destroyed. Destroyed without finishing, it counts as Rejected.
int mostraModale(QDialog* dialogo) {
    QPointer<QDialog> d(dialogo);
    int risultato = QDialog::Rejected;
    QEventLoop ciclo;
    // The loop is the context object of this connection, so the link ends with it and the lambda
    // cannot run after its captured locals are gone.
    QObject::connect(dialogo, &QDialog::finished, &ciclo, [&](int r) {
        risultato = r;
        ciclo.quit();
    });
    QObject::connect(dialogo, &QObject::destroyed, &ciclo, &QEventLoop::quit);
    dialogo->setWindowModality(Qt::ApplicationModal);
    dialogo->open();
    // If the dialog has already closed during open(), its quit() came before the loop started and
    // would have no effect; entering the loop then would wait forever.
    if (d && d->isVisible())
        ciclo.exec(QEventLoop::DialogExec);
    return risultato;
}

QDateEdit* creaCampoData(QWidget* finestra) {
    auto* txtData = new QDateEdit(finestra);
    txtData->setObjectName(QStringLiteral("txtData"));
    txtData->setCalendarPopup(true);
    txtData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return txtData;
}

// Both buttons are returned through the reference parameters and belong to the window as their
// parent. The caller places them in a layout and connects their clicks.
void creaOkAnnulla(QWidget* finestra, QPushButton*& cmdOK, QPushButton*& cmdCancel) {
    // A flat face of exactly the button's colour; the raised border sinks while the button is pressed.
    const auto faccia = [](const char* colore, const char* bordo) {
        return QStringLiteral(
                   "QPushButton { background-color: %1; border: 2px outset %2; padding: 4px 18px; }"
                   " QPushButton:pressed { border-style: inset; }")
            .arg(QLatin1String(colore), QLatin1String(bordo));
    };
    cmdOK = new QPushButton(QStringLiteral("OK"), finestra);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setStyleSheet(faccia("#00ff00", "#00a000"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Annulla"), finestra);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setStyleSheet(faccia("#ff0000", "#a00000"));
    // Without this, Annulla would become the default button on taking the focus, and Enter would
    // press it instead of OK.
    cmdCancel->setAutoDefault(false);
}

} // namespace tiv::shell
