#pragma once

// The wizard's download chain as far as the HTTP client goes: the client of updater/download working the
// wizard's hidden controls by their names (TextUrl, CmdScaricaFile, CmdStop, List3, Picture1, the labels of
// the progress frame, the timers Timer_Seconde and Timer_Percent). After a completed download the archive is
// staged for the commit (updater/core/estrazione.h); the list reading does nothing yet.

#include "updater/core/catena.h"
#include "updater/core/installa.h"
#include "updater/download/clientscaricamento.h"

namespace tiv::updara {

// The chain of a wizard; `impostazioni` leaves the timers to the wizard's own; `dopoRinomina` is told of each
// rename of the commit.
FabbricaCatena catenaScaricamento(updater::ImpostazioniClient impostazioni = {},
                                  DopoRinomina dopoRinomina = {});

} // namespace tiv::updara
