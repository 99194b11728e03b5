// The search library's plugin entries: its one creatable class.

#include "platform/com/plugin.h"
#include "search/ricerca.h"
#include "search/versione.h"

TIV_COM_PLUGIN("TivUpRicerca", "1.0.0",
               {"TivUpRicerca.Ricerca", [] { return new tiv::ricerca::RicercaContratto; }})
