#pragma once

// The end of an update in the wizard: the commit of the staged files (`CopiaFileFine`), the closing steps of
// "Fine" before the structure update (the script the update delivered) and the structure update of each
// company (`VerificaDatabase`).

#include "updater/core/cczip.h"
#include "updater/core/installa.h"

#include <QString>

#include <memory>

class QObject;

namespace tiv::updara {

// The password of an encrypted member, asked in the input box "Please Enter The Password!", masked.
RichiestaPassword richiestaPasswordArchivio();

class FineAggiornamento {
public:
    // `finestra` is the wizard: its controls are found by name (Ls1(3), List3, Cmbazienda) and it is moved on
    // by its member CmdAvanti_Click. `dopoRinomina` is told of each rename of the commit.
    explicit FineAggiornamento(QObject& finestra, DopoRinomina dopoRinomina = {});
    ~FineAggiornamento();

    // The stage label "Chiusura Sessione" in bold; the commit of every entry of List3, or, when one is not
    // staged, nothing and the box that says how many; then the wizard's forward step.
    void CopiaFileFine();
    // The script temp/aggiorna.sh, when this run installed it: started with /bin/sh in the installation
    // folder, not waited for, and its list line noted so that later updates take it as current.
    void PassiFine();
    // The companies of the main database listed in Cmbazienda; with a model waiting for them, bin/Strubel run
    // for each company not yet done, one after the other. Errors go to the caller.
    void VerificaDatabase();

private:
    QObject& finestra_;
    DopoRinomina dopoRinomina_;
    bool script_ = false;
    QString rigaScript_;
    std::unique_ptr<QObject> ApplicazioneAggiornamento_;
};

} // namespace tiv::updara
