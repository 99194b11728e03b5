// The hall-cash bank deposit library: its contract TivGiroconto.Configura opens another deposit form on
// every Start.

#include "extensions/deposits/hallcash/frmversamenti.h"
#include "toolkit/extension/configura.h"

TIV_ESTENSIONE("TivGiroconto", "1.0.0", [](tiv::toolkit::ValoriEstensione& valori) -> QWidget* {
    auto* form = new tiv::versamenti::FrmVersamenti(valori);
    form->Load();
    return form;
})
