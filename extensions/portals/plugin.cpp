// The concessionaire portal library: its contract TivGestori.Configura chooses, by the print code
// ("Cogetech", "Lottomatica", "TivScelta", case ignored), the AWP portal reading, the VLT portal reading or
// the machine selection window; any other code opens nothing. The machine selection is not built yet.
//
// The library keeps one window of each reading form: a second launch shows the one already open, whose
// batch may be running inside its own waits.

#include "extensions/portals/core/anagraficaaams.h"
#include "extensions/portals/forms/frmportale.h"
#include "toolkit/extension/configura.h"

#include <QPointer>

namespace {

template <class Form> QWidget* finestra(tiv::app::ApplicazioneInterface* app) {
    static QPointer<Form> aperta;
    if (!app)
        return nullptr;
    if (!aperta)
        aperta = new Form(*app);
    aperta->raise();
    return aperta.data();
}

} // namespace

TIV_ESTENSIONE("TivGestori", "1.0.0", [](tiv::toolkit::ValoriEstensione& valori) -> QWidget* {
    switch (tiv::gestori::finestraDelCodice(valori.CodiceStampa)) {
    case tiv::gestori::Finestra::Cogetech:
        return finestra<tiv::gestori::Frm_Cogetech>(valori.app());
    case tiv::gestori::Finestra::Lottomatica:
        return finestra<tiv::gestori::Frm_Lottomatica>(valori.app());
    case tiv::gestori::Finestra::TivScelta:
    case tiv::gestori::Finestra::Nessuna:
        break;
    }
    return nullptr;
})
