#pragma once

// The batch reading's save without widgets: every machine the VLT portal read becomes one meter reading of
// Contatori, its machine data taken from the boards (operator installations) or from the hall's machines.

#include "appobject/applicazione.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tiv::gestori {

inline constexpr char SalvataggioEffettuato[] = "Salvataggio Effettuato!";
inline constexpr char LettureNonRegistrate[] = "Letture non registrate: ";

// One machine row of the result grid as the save reads it.
struct RigaLettura {
    QString codiceAams; // column 0
    QString stato;      // column 3
    QString in;         // column 4, euros with the decimal comma
    QString out;        // column 5
    QString data;       // column 6, "d/M/yyyy - H:m"
};

struct EsitoSalvataggio {
    bool registrato = false;   // the transaction committed
    int scritte = 0;           // readings stored
    QStringList nonRegistrate; // codes of read rows passed over: a meter or the date did not read
};

// Stores one reading per row whose state is "LETTO" (letter case ignored), in the rows' order, all of them
// in one transaction under the registration lock; each partial percentage against the code's last reading,
// those of this save included. Missing machine, venue or product rows leave their columns empty. On failure
// nothing is stored and the error has been shown.
EsitoSalvataggio RegistraLetture(app::ApplicazioneInterface& app, const QList<RigaLettura>& righe, bool sala);

// The text of the box after a save that committed: the rows passed over named after it.
QString testoSalvataggio(const QStringList& nonRegistrate);

} // namespace tiv::gestori
