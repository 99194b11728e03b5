// The vault bank deposit library: its contract TivGirocontoCaveau.Configura opens the vault deposit form.

#include "extensions/deposits/vault/frmversamenti.h"
#include "toolkit/extension/configura.h"

TIV_ESTENSIONE("TivGirocontoCaveau", "1.0.0", [](tiv::toolkit::ValoriEstensione& valori) -> QWidget* {
    auto* form = new tiv::caveau::FrmVersamenti(valori);
    form->Load();
    return form;
})
