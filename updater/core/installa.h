#pragma once

// The all-or-nothing install of an update: the staged files of temp/nuovi/ put in place by renames listed in
// the journal temp/aggiornamento.giornale, which a later start completes when a commit was interrupted; the
// marker temp/ModelloScaricato of the companies whose structure is current with a newly installed model.

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace tiv::updara {

inline constexpr const char* FileGiornale = "aggiornamento.giornale";
inline constexpr const char* FileModello = "ModelloScaricato";
inline constexpr const char* ScriptFine = "temp/aggiorna.sh";

// Called after each rename of a commit with the number done so far; the tests end the commit there.
using DopoRinomina = std::function<void(int fatti)>;

struct EsitoCommit {
    int nonInstallati = 0; // entries without their staged file: nothing was committed
    bool script = false;   // the commit installed temp/aggiorna.sh
    bool modello = false;  // the commit installed the model database (the marker is written)
};

// Commits the entries of the download list when every one of them is staged: the journal written and synced,
// the renames, the journal deleted. Otherwise nothing changes in the installation and the staged files go.
EsitoCommit commitAggiornamento(const QString& installazione, const QStringList& voci,
                                const DopoRinomina& dopoRinomina = {});

// At a program's start, before anything else: a journal left by an interrupted commit is completed and
// deleted; staged files without a journal are removed.
void ripristinaInstallazione(const QString& installazione, const DopoRinomina& dopoRinomina = {});

// The scripts temp/*.sh a previous update delivered.
void rimuoviScript(const QString& installazione);

// The marker: whether it is there, and the company codes it holds (their structure update succeeded).
bool modelloInAttesa(const QString& installazione);
QStringList aziendeAggiornate(const QString& installazione);
// Writes the codes done (or deletes the marker when `fine`).
void scriviModello(const QString& installazione, const QStringList& codici, bool fine = false);

} // namespace tiv::updara
