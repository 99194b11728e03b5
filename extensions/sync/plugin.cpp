// The head-office synchronisation library: its contract TivClientSala.Configura opens, for the print code
// "Configura" (case ignored), a new settings window at every Start; any other code opens nothing.

#include "extensions/sync/frmconfigura.h"
#include "toolkit/extension/configura.h"

TIV_ESTENSIONE("TivClientSala", "1.0.0", [](tiv::toolkit::ValoriEstensione& valori) -> QWidget* {
    if (valori.CodiceStampa.compare(QLatin1String("Configura"), Qt::CaseInsensitive) == 0)
        return tiv::clientsala::apriFrmConfigura(valori);
    return nullptr;
})
