// The money count library: its contract TivDettaglio.Configura (which also stores BackColor and ForeColor)
// opens the count form.

#include "extensions/cashdesk/count/frmconteggio.h"
#include "toolkit/extension/configura.h"

TIV_ESTENSIONE_CON_COLORI("TivDettaglio", "1.0.0", [](tiv::toolkit::ValoriEstensione& valori) -> QWidget* {
    auto* form = new tiv::dettaglio::FrmConteggio(valori);
    form->Load();
    return form;
})
