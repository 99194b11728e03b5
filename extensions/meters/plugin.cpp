// The meter library: its contract TivContatori.Configura opens one more meter menu at every start.

#include "extensions/meters/frmarchivi.h"
#include "extensions/meters/stato.h"
#include "toolkit/extension/configura.h"

TIV_ESTENSIONE("TivContatori", "1.0.0", [](tiv::toolkit::ValoriEstensione& valori) -> QWidget* {
    if (tiv::app::ApplicazioneInterface* app = valori.app())
        tiv::contatori::statoLibreria().operatore = app->User();
    return new tiv::contatori::FrmArchivi(valori);
})
