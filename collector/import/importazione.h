#pragma once

// The terminal data import as the import form's tick reaches it: one terminal's data files from the exchange
// folder into the company database. This program carries no import yet: its stand-in only records that.

#include "appobject/applicazione.h"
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

// The import of the meter readings file: today's backup folders made, then the terminal's reg.S read into
// Contatori, logged, backed up and deleted. A reading whose row is refused shows the refusal in a box; the
// next line is read. The terminal's other files are left where they are.
class ImportazioneLetture : public ImportazioneTerminale {
public:
    ImportazioneLetture(app::ApplicazioneInterface& app, QString cartella, Orologio orologio = {});
    void importa(const QString& terminale) override;

private:
    app::ApplicazioneInterface& app_;
    QString cartella_;
    Orologio orologio_;
};

} // namespace tiv::collector
