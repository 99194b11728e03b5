#pragma once

// The terminal data import as the import form's tick reaches it: one terminal's data files from the exchange
// folder into the company database. This program carries no import yet: its stand-in only records that.

#include "collector/link/registri.h"

#include <QString>

namespace tiv::collector {

class ImportazioneTerminale {
public:
    virtual ~ImportazioneTerminale() = default;
    // Imports the data files of the terminal with this text. Errors are thrown.
    virtual void importa(const QString& terminale) = 0;
};

// Writes "Importazione dati non disponibile" to the application log and leaves the data files and the cycle
// state as they are.
class ImportazioneNonDisponibile : public ImportazioneTerminale {
public:
    ImportazioneNonDisponibile(QString cartella, Orologio orologio = {});
    void importa(const QString& terminale) override;

private:
    QString cartella_;
    Orologio orologio_;
};

} // namespace tiv::collector
