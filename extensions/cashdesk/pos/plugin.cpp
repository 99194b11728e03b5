// The card-deposit library: its contract TivPos.Configura opens the card-deposit form.

#include "extensions/cashdesk/pos/frmpos1.h"
#include "toolkit/extension/configura.h"

TIV_ESTENSIONE("TivPos", "1.0.0", [](tiv::toolkit::ValoriEstensione& valori) -> QWidget* {
    auto* form = new tiv::pos::FrmPos1(valori);
    form->Load();
    return form;
})
