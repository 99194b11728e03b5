#include "collector/import/importazione.h"

namespace tiv::collector {

ImportazioneNonDisponibile::ImportazioneNonDisponibile(QString cartella, Orologio orologio)
    : cartella_(std::move(cartella))
    , orologio_(orologio ? std::move(orologio) : orologioDiSistema()) {}

void ImportazioneNonDisponibile::importa(const QString& terminale) {
    scriviLog(cartella_, orologio_(), QStringLiteral("Importazione dati non disponibile"),
              QStringLiteral("Terminale ") + terminale);
}

} // namespace tiv::collector
