#pragma once

// The wizard's download chain as far as the HTTP client goes: the client of updater/download working the
// wizard's hidden controls by their names (TextUrl, CmdScaricaFile, CmdStop, List3, Picture1, the labels of
// the progress frame, the timers Timer_Seconde and Timer_Percent), with the update run of passilista.h. Each
// completed archive is staged for the commit (updater/core/estrazione.h); the final copy commits the staged
// files (fine.h).

#include "updater/core/catena.h"
#include "updater/core/installa.h"
#include "updater/download/clientscaricamento.h"
#include "updater/program/passilista.h"

namespace tiv::updara {

// The chain of a wizard; `impostazioni` leaves the timers to the wizard's own; `ganci.CopiaFileFine` is told
// of the final copy once it is done; `dopoRinomina` is told of each rename of the commit.
FabbricaCatena catenaScaricamento(updater::ImpostazioniClient impostazioni = {}, GanciLista ganci = {},
                                  DopoRinomina dopoRinomina = {});

} // namespace tiv::updara
