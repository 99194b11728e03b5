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
inline constexpr const char* FileScriptEseguito = "ScriptEseguito";

// Called after each rename of a commit with the number done so far; the tests end the commit there.
using DopoRinomina = std::function<void(int fatti)>;

struct EsitoCommit {
    int nonInstallati = 0; // entries without their staged file: nothing was committed
    bool script = false;   // the commit installed temp/aggiorna.sh
    QString rigaScript;    // its line of the download list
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

// The list line of the script that "Fine" last started, kept in temp/ScriptEseguito: the program removes the
// script at its start and the scan never reads temp/, so without it every later update would fetch and run
// the same script again. "" when none was started.
QString scriptEseguito(const QString& installazione);
void segnaScriptEseguito(const QString& installazione, const QString& riga);

// The marker: whether it is there, and the company codes it holds (their structure update succeeded).
bool modelloInAttesa(const QString& installazione);
QStringList aziendeAggiornate(const QString& installazione);
// Writes the codes done (or deletes the marker when `fine`).
void scriviModello(const QString& installazione, const QStringList& codici, bool fine = false);

} // namespace tiv::updara
