// The look-up library's plugin entries: its one control.

#include "platform/com/plugin.h"
#include "controls/lookup/tivricerca.h"

TIV_COM_PLUGIN("txtTivRicerca", "1.0.0",
               {"txtTivRicerca.TivRicerca", [] { return new tiv::txtricerca::TivRicerca; }})
