#pragma once

// What the parts of the shell share: the shell state of the process and the routines that one window calls
// in another. The start-up, login, launcher, closing and competence-date code defines all of them but
// MostraFrmMenuPrincipale, which the main window's code defines.

#include "appobject/applicazione.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QWidget;

namespace tiv::shell {

// The shell state: one set per process, filled by the start-up and the login.
struct Dichiarazioni {
    QObject* applicazione = nullptr;           // the one application object, released last at shutdown
    app::ApplicazioneInterface* app = nullptr; // the same object, called directly
    QString PercorsoInstallazione;             // the installation folder, ending in "/"
    int FaseAvvio = 0;                         // stage of the staged start-up
    QString UtenteCorrente;                    // the user chosen at login
    QString AziendaCorrente;                   // the company chosen at login
    app::RecordsetPtr rsOperatori;             // the main database's user list
    QString RigaComando;                       // the command line: "Runtime" also stores installed versions
};
Dichiarazioni& stato();

// The launcher: runs a command code of the menu (alone, or followed by the favourite and personalised flags).
void EseguiComando(const QString& comando, const QVariant& codice, int flag, const QString& parametri);

// The closing form, shown modeless: closes every window in order and ends the program.
void MostraFrmChiudi();

// The competence-date dialog, shown modal over `parent`.
void MostraFrmDataCompetenza(QWidget* parent);

// The main window, loaded and shown modeless once the login has accepted the operator.
void MostraFrmMenuPrincipale();

// Null as an empty text, any other value as its text.
QString NullVuoto(const QVariant& valore);

// Ends a process that the shell started, by the id it kept; false when it was not running or not ours.
bool TerminaProcesso(qint64 pid, int codiceUscita = 0);

// Ends the program: every event loop stops and the process leaves. Tests put their own ending in its place.
void FineProgramma();
void impostaFineProgramma(std::function<void()> fine);

// Closes (unloads) the shell's top-level windows with that name: object name or class name.
void ScaricaFinestra(const QString& nome);

} // namespace tiv::shell
