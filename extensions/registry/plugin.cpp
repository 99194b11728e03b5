// The hall registry library: its contract TivArchiviSala.Configura opens a new registry menu on every Start.

#include "extensions/registry/frmarchivi.h"
#include "toolkit/extension/configura.h"

TIV_ESTENSIONE("TivArchiviSala", "1.0.68", [](tiv::toolkit::ValoriEstensione& valori) -> QWidget* {
    return new tiv::archivi::FrmArchivi(valori);
})
