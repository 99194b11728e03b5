#pragma once

// The remote server's settings of the remote mode ("Tivora-II"/"ImpostazioniVoskoIP"), kept in a settings
// file readable by its user only since it holds the FTP password, and the dated backups of the remote
// exchange.

#include "collector/link/registri.h"

#include <QDate>
#include <QString>

namespace tiv::collector {

struct ImpostazioniRemote {
    QString IndirizzoIP;
    QString Porta;
    QString DNS;
    QString UtenteFTP;
    QString PasswordFTP;

    // The stored values, empty when missing.
    static ImpostazioniRemote leggi();
    // Stores the five values; the settings file is made readable and writable by its user only before
    // anything is written to it.
    void salva() const;
};

// The day folder of the remote exchange's backups under the exchange folder `scambio`:
// <yyyy>/<dd>_<mm>_<yyyy>/, made when missing; empty when it cannot be made.
QString cartellaGiornoRemota(const QString& scambio, const QDate& giorno);

// A free name in `cartella` for a backup of `radice` (as "sxx"): the root, a random number from 0 to 998 and
// ".mdb"; a name taken draws another number, and after 999 draws the time "hh.mm.ss" is appended to the
// number.
QString nomeRiservaRemota(const QString& cartella, const QString& radice, const QTime& ora);

// Connect's copy of the program folder's sxx.mdb into the exchange folder. A sxx.mdb already there holds data
// that never reached the remote site: it is first moved into today's backup folder (logged as "Dati non
// inviati salvati in" with the name). A missing program file or a failing copy leaves the exchange folder as
// it was.
void copiaDatabaseRemoto(const QString& cartella, const Orologio& orologio);

} // namespace tiv::collector
