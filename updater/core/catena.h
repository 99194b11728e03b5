#pragma once

// Where the download chain plugs into the wizard. The wizard calls these entry points at the moments its
// buttons and pages reach; a chain finds the wizard's working controls by their names (TextUrl, List1 to
// List3, CmdScaricaFile, CmdStop, Picture1, lblTaille …, the timers Timer_Seconde and Timer_Percent) and
// moves the wizard on through its public members by name (CmdAvanti_Click, Visualizza). Without a chain every
// entry point does nothing.

#include "updater/core/stato.h"

#include <functional>
#include <memory>

class QObject;

namespace tiv::updara {

class Catena {
public:
    virtual ~Catena() = default;

    // The download page was reached: the update starts from the update list.
    virtual void AggiornaProgramma() {}
    // "Aggiorna Database", and the closing steps of "Fine": the companies' structure update.
    virtual void VerificaDatabase() {}
    // The closing steps of "Fine" that come before VerificaDatabase.
    virtual void PassiFine() {}
    // "Interrompi": the connection is closed as long as it is not closed; the wizard then stops the two
    // timers and says so.
    virtual void ChiudiConnessione() {}
};

// Makes the chain of a wizard, given the wizard window and its state.
using FabbricaCatena = std::function<std::unique_ptr<Catena>(QObject& finestra, StatoGuida& guida)>;

} // namespace tiv::updara
