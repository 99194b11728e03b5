// The concessionaire portal library: its contract TivGestori.Configura chooses, by the print code
// ("Cogetech", "Lottomatica", "TivScelta", case ignored), the AWP portal reading, the VLT portal reading or
// the machine selection window; any other code opens nothing. None of the three windows is built yet, so
// every code shows nothing for now.

#include "extensions/portals/core/anagraficaaams.h"
#include "toolkit/extension/configura.h"

TIV_ESTENSIONE("TivGestori", "1.0.0", [](tiv::toolkit::ValoriEstensione& valori) -> QWidget* {
    switch (tiv::gestori::finestraDelCodice(valori.CodiceStampa)) {
    case tiv::gestori::Finestra::Cogetech:
    case tiv::gestori::Finestra::Lottomatica:
    case tiv::gestori::Finestra::TivScelta:
    case tiv::gestori::Finestra::Nessuna:
        break;
    }
    return nullptr;
})
