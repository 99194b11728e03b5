#pragma once

// The import tick: one terminal's data files from the exchange folder into the company database, without
// widgets. Its steps, in order: the import-at-zero option read, the account association row opened, the
// imported counts cleared, the expected counts of the seven files shown, today's backup folders made, the
// files imported one after the other (the table of file steps), and the end test, which starts the export of
// the archive files once every terminal awaited was started. A failing step is recorded and the next runs.

#include "collector/import/passo.h"

#include <QList>
#include <QString>

#include <functional>

namespace tiv::collector {

// The steps of the files, in the order of the tick: reg.S, incasso.S, dettagli.S, acconti.S, FURGONES.S
// (imported only while the movements option is on), NOTEINC.S.
QList<PassoFile> passiTick();

// A label of the import form by its name ("LRE", "Lreg", …) and its new caption.
using ScriviEtichetta = std::function<void(const QString& nome, const QString& testo)>;

// The names of the expected-count and imported-count labels of a file of the table.
struct EtichetteFile {
    QString attesi;
    QString importati;
};
EtichetteFile etichetteFile(const QString& nome);

// The import of one terminal as the import form's timer reaches it.
class ImportazioneTerminale {
public:
    virtual ~ImportazioneTerminale() = default;
    // Imports the data files of the terminal with this text, its counts shown through `etichetta`.
    virtual void importa(const QString& terminale, const ScriviEtichetta& etichetta) = 0;
};

class TickImportazione : public ImportazioneTerminale {
public:
    struct Ambiente {
        app::ApplicazioneInterface* app = nullptr;
        QString cartella;                          // the program folder
        Orologio orologio;                         // by default the system clock
        std::function<bool()> gestioneSpostamenti; // by default on
        // The end test: every terminal awaited was started. By default false.
        std::function<bool()> fineGiro;
        // What the end test starts (the import form's Scarico_Click).
        std::function<void()> scarico;
        QList<PassoFile> passi = passiTick();
    };
    explicit TickImportazione(Ambiente ambiente);

    // The tick on the terminal with this text; its labels written through `etichetta`. Never throws.
    void importa(const QString& terminale, const ScriviEtichetta& etichetta) override;

private:
    void passo(const char* nome, const std::function<void()>& azione) const;
    void importaFiles(ValoriTick& t, const ScriviEtichetta& etichetta);

    Ambiente a_;
};

} // namespace tiv::collector
