// The hopper-level library: its contract TivHopper.Configura (which also stores BackColor and ForeColor)
// opens the hopper-level form.

#include "extensions/machineentries/hopper/frmhopper.h"
#include "toolkit/extension/configura.h"

TIV_ESTENSIONE_CON_COLORI("TivHopper", "1.0.0", [](tiv::toolkit::ValoriEstensione& valori) -> QWidget* {
    auto* form = new tiv::hopper::FrmHopper(valori);
    form->Load();
    return form;
})
