#include "toolkit/extension/lanciatore.h"

#include "platform/sys/error.h"
#include "shell/launcher/lancio.h"

namespace tiv::toolkit {

void EseguiComando(const ValoriEstensione& estensione, const QString& comando, const QVariant& codice) {
    shell::lancio::Contesto contesto;
    contesto.applicazione = estensione.Applicazione.data();
    if (app::ApplicazioneInterface* app = estensione.app()) {
        try {
            contesto.percorso = app->Percorso();
            contesto.azienda = app->NomeDitta();
        } catch (const Error&) {
            // The launch reports what it cannot do without them.
        }
    }
    shell::lancio::Opzioni opzioni;
    opzioni.libreria = estensione.libreria;
    shell::lancio::eseguiComando(contesto, comando, codice, 0, QString(), opzioni);
}

} // namespace tiv::toolkit
