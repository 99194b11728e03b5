#pragma once

// The data files of a terminal in the exchange folder, as one import tick reads them: the kinds of file with
// their record lengths and texts, the count of records expected in a file, and the idiom every file's import
// follows (read, log, back up, delete). No widgets.

#include "collector/link/registri.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tiv::collector {

struct FileTerminale {
    QString nome;            // the kind, as the file names spell it: the terminal text follows
    int lunghezzaRecord = 0; // bytes per record, line end included
    QString messaggio;       // the log entry of an imported file, the terminal text follows
    QString etichetta;       // the log entry's detail, the line count follows
    QString errore;          // the log entry of a failing line; empty where the file writes none
};

// The files in the order of the tick's expected counts: incasso.S, dettagli.S, reg.S, scaams.S, acconti.S,
// NOTEINC.S, FURGONES.S. scaams.S is only counted.
const QList<FileTerminale>& fileTerminale();
// The one of that kind (its name as the table spells it).
const FileTerminale& fileTerminale(const QString& nome);

// The records expected in a file of that length: the quotient taken to the nearest whole number, halves to
// the even one.
int conteggioAtteso(qint64 lunghezza, int lunghezzaRecord);

// The import of one file of the terminal: no value when the file is not in the exchange folder (nothing is
// logged, nothing changes). Otherwise its content goes to `importaRighe`, which gives the lines read; the
// application log gets the file's entry with that count; the file is copied into today's backup folder and
// deleted only once the copy is whole. A copy that fails leaves the file where it is, for the next tick, and
// logs "Errore su copia file terminale:" with the file's name. A log that cannot be written is passed over:
// the file is still backed up and deleted.
std::optional<int> importaFile(const FileTerminale& file, const QString& terminale, const QString& cartella,
                               const Orologio& orologio,
                               const std::function<int(QByteArrayView contenuto)>& importaRighe);

} // namespace tiv::collector
