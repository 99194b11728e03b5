#pragma once

// The collector's command line: its arguments joined by one blank, every "\" read as "/", then the fields
// separated by commas: folder, company, number of terminals and the mode.

#include "collector/shell/globali.h"

#include <QString>
#include <QStringList>

namespace tiv::collector {

struct RigaComando {
    QString PercorsoInstallazione;
    QString CodiceDitta;
    qint32 TerminaliAttesi = 1;
    QString TipoModem;
    QString IndirizzoRemoto;
    // Application log entries the reading asks for ("Riga di comando non valida", "Numero terminali non
    // valido"), each with the command line as detail.
    QStringList voci;
    QString testo; // the line as read
};

inline constexpr qint32 MassimoTerminali = 9999;

// `cartellaProgramma` is the program's folder: without a comma the installation is its parent.
RigaComando leggiRigaComando(const QStringList& argomenti, const QString& cartellaProgramma);
// The line's values into the globals.
void applica(const RigaComando& riga, Globali& g);

} // namespace tiv::collector
