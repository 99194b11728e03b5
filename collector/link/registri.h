#pragma once

// The collector's two logs: the driver's error log `LogErr.Log` and the monthly application log `Log.txt`.

#include <QDateTime>
#include <QString>

#include <functional>

namespace tiv::collector {

// The clock of the logs and the trace; tests hand in their own.
using Orologio = std::function<QDateTime()>;
Orologio orologioDiSistema();

// One line of `LogErr.Log` in `cartella`: "mm-dd-yyyy - hh:mm:ss- ", the routine padded or cut to 30, the
// number right-aligned in 4 (its last 4 characters when longer), " - " and the description. A log that cannot
// be written is passed over: the caller carries on regardless.
QString rigaLogErrore(const QDateTime& quando, const QString& routine, int numero,
                      const QString& descrizione);
void logErrore(const QString& cartella, const QDateTime& quando, const QString& routine, int numero,
               const QString& descrizione);

// One entry of the application log, as written: "dd/MM/yyyy|HH:mm:ss|", the message padded or cut to 45, "|",
// the detail, CR LF; when the second detail is not empty a second line of 19 blanks, "|" and the second
// detail with every CR turned into SOH, CR LF.
QByteArray voceLog(const QDateTime& quando, const QString& messaggio, const QString& dettaglio,
                   const QString& dettaglio2);
// Appends the entry to log/<yyyy>/<m>/Log.txt under the program folder `cartella`: the folders made (failures
// ignored), the file opened for appending, the entry written in one write, closed. A failure to open or write
// is a tiv::Error for the caller.
void scriviLog(const QString& cartella, const QDateTime& quando, const QString& messaggio,
               const QString& dettaglio = {}, const QString& dettaglio2 = {});

} // namespace tiv::collector
