// The change-machine library: its contract TivCambiamonete.Configura opens the change-machine menu.

#include "extensions/changemachines/frmarchivi.h"
#include "toolkit/extension/configura.h"

TIV_ESTENSIONE("TivCambiamonete", "1.0.0", [](tiv::toolkit::ValoriEstensione& valori) -> QWidget* {
    return new tiv::cambiamonete::FrmArchivi(valori);
})
