// The cash library: its contract TivConteggi.Configura opens the cash-day menu.

#include "extensions/cashday/frmarchivi.h"
#include "toolkit/extension/configura.h"

TIV_ESTENSIONE("TivConteggi", "1.0.0", [](tiv::toolkit::ValoriEstensione& valori) -> QWidget* {
    return tiv::conteggi::FrmArchivi::nuovo(valori);
})
