/*
 * Gathers the context of a launch from the extension's application object and hands it to the
 * launcher, which does the work.
 */
#include "toolkit/extension/lanciatore.h"

#include "platform/sys/error.h"
#include "toolkit/launcher/lancio.h"

namespace tiv::toolkit {

void EseguiComando(const ValoriEstensione& estensione, const QString& comando, const QVariant& codice) {
    toolkit::lancio::Contesto contesto;
    contesto.applicazione = estensione.Applicazione.data();
    if (app::ApplicazioneInterface* app = estensione.app()) {
        // Both reads share one try: if NomeDitta raises, the percorso already read stays in the
        // context, and the launch below still runs.
        try {
            contesto.percorso = app->Percorso();
            contesto.azienda = app->NomeDitta();
        } catch (const Error&) {
            // The launch reports what it cannot do without them.
        }
    }
    toolkit::lancio::Opzioni opzioni;
    opzioni.libreria = estensione.libreria;
    toolkit::lancio::eseguiComando(contesto, comando, codice, 0, QString(), opzioni);
}

} // namespace tiv::toolkit
