// The concessionaire portal library: its contract TivGestori.Configura chooses, by the print code
// ("Cogetech", "Lottomatica", "TivScelta", case ignored), the AWP portal reading, the VLT portal reading or
// the machine selection window; any other code opens nothing. The machine selection takes its variant from
// the launch's parameters.
//
// The library keeps one window of each form: a second launch shows the one already open, whose batch may
// be running inside its own waits.

#include "extensions/portals/core/anagraficaaams.h"
#include "extensions/portals/forms/frmportale.h"
#include "extensions/portals/forms/frmtivscelta.h"
#include "toolkit/extension/configura.h"

#include <QPointer>

namespace {

template <class Form, class Crea> QWidget* finestra(tiv::app::ApplicazioneInterface* app, Crea crea) {
    static QPointer<Form> aperta;
    if (!app)
        return nullptr;
    if (!aperta)
        aperta = crea(*app);
    aperta->raise();
    return aperta.data();
}

} // namespace

TIV_ESTENSIONE("TivGestori", "1.0.0", [](tiv::toolkit::ValoriEstensione& valori) -> QWidget* {
    using namespace tiv::gestori;
    using tiv::app::ApplicazioneInterface;
    switch (finestraDelCodice(valori.CodiceStampa)) {
    case Finestra::Cogetech:
        return finestra<Frm_Cogetech>(valori.app(),
                                      [](ApplicazioneInterface& a) { return new Frm_Cogetech(a); });
    case Finestra::Lottomatica:
        return finestra<Frm_Lottomatica>(valori.app(),
                                         [](ApplicazioneInterface& a) { return new Frm_Lottomatica(a); });
    case Finestra::TivScelta:
        return finestra<FrmTivSceltaApp>(valori.app(), [&valori](ApplicazioneInterface& a) {
            return new FrmTivSceltaApp(a, valori.Applicazione.data(), valori.Parametri);
        });
    case Finestra::Nessuna:
        break;
    }
    return nullptr;
})
