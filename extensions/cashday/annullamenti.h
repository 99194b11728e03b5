#pragma once

// The three undo paths of the cash day: deleting the open day's opening, cancelling its pre-closing and
// cancelling the latest day's closing. Each reads the day it acts on, answers the states it cannot undo with
// its message, asks the operator and, on Yes, writes everything in one transaction under the registration
// lock. Inside the transaction the day is read again: when another workstation changed it since the
// question, nothing is written and the message of the state now found is shown. A failing step rolls the
// whole path back after its message, and no success message follows.

#include "appobject/applicazione.h"
#include "extensions/cashday/conteggi.h"

namespace tiv::conteggi {

class Annullamenti {
public:
    explicit Annullamenti(app::ApplicazioneInterface& app);

    // "Elimina Apertura": deletes the open day's row, unless it is pre-closed.
    void EliminaApertura();
    // "Annulla Pre Chiusura": the open, pre-closed day back to open, its POS, REF, VER and CAM headers
    // reopened and the pending change-machine movements it counted left to the next pre-closing.
    void AnnullaPreChiusura();
    // "Annulla Chiusura": while no day is open, the latest day back to open and pre-closed, its ACC
    // headers reopened and its vault headers deleted with their lines.
    void AnnullaChiusura();

    struct Percorso;

private:
    void esegui(const Percorso& percorso);

    app::ApplicazioneInterface& app_;
};

} // namespace tiv::conteggi
