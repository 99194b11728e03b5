#pragma once

// The wizard's download chain as far as the HTTP client goes: the client of updater/download working the
// wizard's hidden controls by their names (TextUrl, CmdScaricaFile, CmdStop, List3, Picture1, the labels of
// the progress frame, the timers Timer_Seconde and Timer_Percent), with the update run of passilista.h.

#include "updater/core/catena.h"
#include "updater/download/clientscaricamento.h"
#include "updater/program/passilista.h"

namespace tiv::updara {

// The chain of a wizard; `impostazioni` leaves the timers to the wizard's own.
FabbricaCatena catenaScaricamento(updater::ImpostazioniClient impostazioni = {}, GanciLista ganci = {});

} // namespace tiv::updara
