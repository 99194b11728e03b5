// The maintenance library: its contract TivManutenzione.Configura opens the maintenance menu.

#include "extensions/maintenance/frmarchivi.h"
#include "toolkit/extension/configura.h"

TIV_ESTENSIONE("TivManutenzione", "1.0.68", [](tiv::toolkit::ValoriEstensione& valori) -> QWidget* {
    return new tiv::manutenzione::FrmArchivi(valori);
})
