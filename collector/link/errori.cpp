/*
 * Builds an error from a platform number, with an Italian text for three numbers and the standard
 * description for the others.
 */
#include "collector/link/errori.h"

namespace tiv::collector {

Error erroreDi(int numero, const QString& dettaglio) {
    QString testo;
    switch (numero) {
    case errore::IndiceFuoriIntervallo:
        testo = QStringLiteral("Indice non incluso nell'intervallo");
        break;
    case errore::FileNonTrovato:
        testo = QStringLiteral("Impossibile trovare il file");
        break;
    case errore::PercorsoNonTrovato:
        testo = QStringLiteral("Impossibile trovare il percorso");
        break;
    default:
        testo = Error::standardDescription(numero);
    }
    // Number 53 with the detail "a.bin" reads "Impossibile trovare il file: a.bin".
    if (!dettaglio.isEmpty())
        testo += QStringLiteral(": ") + dettaglio;
    return Error(numero, testo);
}

} // namespace tiv::collector
