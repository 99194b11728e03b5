// The refills library: its contract TivRefill.Configura (the contract's members only) opens the refills
// form.

#include "extensions/machineentries/refills/frmrefill.h"
#include "toolkit/extension/configura.h"

TIV_ESTENSIONE("TivRefill", "1.0.0", [](tiv::toolkit::ValoriEstensione& valori) -> QWidget* {
    auto* form = new tiv::refill::FrmRefill(valori);
    form->Load();
    return form;
})
