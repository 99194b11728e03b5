// The head-office synchronisation library: its contract TivClientSala.Configura opens, for the print code
// "Configura" (case ignored), a new settings window at every Start; for "SINCRO" (case ignored), after the
// confirmation, the synchronisation window afresh; any other code opens nothing.

#include "extensions/sync/frmconfigura.h"
#include "extensions/sync/frmsincro.h"
#include "toolkit/extension/configura.h"

TIV_ESTENSIONE("TivClientSala", "1.0.0", [](tiv::toolkit::ValoriEstensione& valori) -> QWidget* {
    if (valori.CodiceStampa.compare(QLatin1String("Configura"), Qt::CaseInsensitive) == 0)
        return tiv::clientsala::apriFrmConfigura(valori);
    if (valori.CodiceStampa.compare(QLatin1String("SINCRO"), Qt::CaseInsensitive) == 0)
        return tiv::clientsala::apriFrmSincro(valori);
    return nullptr;
})
