#pragma once

// What the imports of one tick's files share: the values of the tick, the error entry of a failing line, and
// the idiom of one line, which is one registration (its rows and postings written whole or not at all). No
// widgets.
//
// Each file of the tick is a PassoFile: the tick runs the steps in its order, each through the file idiom of
// fileterminale.h (found, read, logged, backed up, deleted).

#include "appobject/applicazione.h"
#include "collector/import/fileterminale.h"
#include "collector/link/registri.h"
#include "collector/postings/registrazioni.h"
#include "platform/sys/error.h"

#include <QByteArrayView>
#include <QSet>
#include <QString>

#include <functional>

namespace tiv::collector {

// The values of one tick: made at its start, dropped at its end.
struct ValoriTick {
    ValoriTick(app::ApplicazioneInterface& app, QString cartella, QString terminale, Orologio orologio);
    ValoriTick(const ValoriTick&) = delete;
    ValoriTick& operator=(const ValoriTick&) = delete;

    app::ApplicazioneInterface& app;
    QString cartella;  // the program folder: the application log under it, the exchange folder in it
    QString terminale; // the terminal text, as the file names end
    Orologio orologio;
    bool importaZero = false;         // the import-at-zero option, read at the start of the tick
    bool gestioneSpostamenti = true;  // whether the van movements file is imported
    app::RecordsetPtr associazioni;   // "Select * from TabAssociazioneConti", opened at the start
    QString codiceEsattore;           // the collector code of the headers file's last line; empty without it
    app::RecordsetPtr defaultIncassi; // every row of DefaultIncassi, opened by the headers file's step
    AvvisiTick avvisi;                // the postings' entries, written once at the end of the tick
    RegistrazioniIncasso registrazioni; // the posting operations, collecting into `avvisi`
    QSet<qint64> idDiversiSegnalati;    // machines whose ID and idscheda differ, logged once per tick
};

// A file of the tick. `prima` runs at the step whether or not the file is there; `righe` imports the lines of
// the file's content and gives the lines read; `dopo` runs once the file was logged, backed up and deleted.
struct PassoFile {
    QString nome; // the kind, as fileTerminale() spells it
    std::function<void(ValoriTick&)> prima;
    std::function<int(ValoriTick&, QByteArrayView contenuto)> righe;
    std::function<void(ValoriTick&)> dopo;
};

// The error entry of a failing line of `file` in the application log: message the file's error message and
// the terminal text, detail the error's description, continuation the error's number, "->" and the line.
// A log that cannot be written is passed over.
void scriviErroreRiga(const ValoriTick& t, const FileTerminale& file, const Error& e, const QString& riga);
// An entry of the file's error message with a detail and continuation of the caller's.
void scriviErroreFile(const ValoriTick& t, const FileTerminale& file, const QString& dettaglio,
                      const QString& continuazione);
// Any other entry of the tick in the application log; passed over when the log cannot be written.
void scriviVoce(const ValoriTick& t, const QString& messaggio, const QString& dettaglio = {},
                const QString& continuazione = {});

// One line as one registration: the transaction begun on the company connection, the registration lock
// taken, `scrittura` run and committed. A step that throws, a refused lock or commit roll the whole line
// back and write its error entry (none when the file has no error message). True once committed.
bool registraRiga(ValoriTick& t, const FileTerminale& file, const QString& riga,
                  const std::function<void()>& scrittura);
// The same for a step after the file (a header recomputed and posted): the failure is handed to
// `fallita` once the transaction has ended.
bool registraPasso(ValoriTick& t, const std::function<void()>& scrittura,
                   const std::function<void(const Error&)>& fallita);

// Raises the failure of a posting routine inside a registration.
void richiedi(const Esito& esito);

// "Apparecchio con ID diverso da idscheda" with both numbers, once per tick and machine.
void segnalaIdDiverso(ValoriTick& t, qint64 id, qint64 idscheda);

} // namespace tiv::collector
