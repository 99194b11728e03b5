#pragma once

// The two FTP transfers of the remote mode, without widgets: the download of the archive files into the
// exchange folder and the upload of the collected database, each with its log entries and the error texts
// that the window shows at its end.

#include "collector/link/registri.h"
#include "collector/shell/ftpremoto.h"

#include <functional>

namespace tiv::collector {

struct EsitoTrasferimento {
    bool riuscito = false;
    int file = 0;     // files fetched
    int massimo = 25; // the progress bar's maximum: the matching files, 25 when fewer
    QString errori;   // each failure after a CR, for the window's final box
};

// Fetches the matching names of the remote folder, in the listing's order, into the exchange folder of the
// program folder `cartella`, after the backups; `avanzamento` gets the count and the maximum at each file.
EsitoTrasferimento scaricaArchivi(const FtpRemoto& ftp, const QString& cartella, const Orologio& orologio,
                                  const std::function<void(int, int)>& avanzamento = {});

// Sends the exchange folder's sxx.mdb as "sxx.mdb", after the backups, and deletes it once sent.
EsitoTrasferimento inviaDatabase(const FtpRemoto& ftp, const QString& cartella, const Orologio& orologio);

} // namespace tiv::collector
