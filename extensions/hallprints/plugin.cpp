// The hall prints library: its contract TivStampeSala.Configura opens the print menu.

#include "extensions/hallprints/frmarchivi.h"
#include "toolkit/extension/configura.h"

TIV_ESTENSIONE("TivStampeSala", "1.0.0", [](tiv::toolkit::ValoriEstensione& valori) -> QWidget* {
    return new tiv::stampesala::FrmArchivi(valori);
})
