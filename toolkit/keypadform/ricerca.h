#pragma once

// Cerca and Stampa of the keypad forms: a new search component ("TivUpRicerca.Ricerca") over the rows of a
// statement, given its members in the order the component expects them (User, Modulo, Caption, Recordset with
// its filter cleared, RecordsetOperatori, RecordsetViste, CampoRicerca, PercorsoPers, Percorso and the four
// bars), shown until the operator chooses or closes it, then released.

#include "appobject/applicazione.h"

#include <QString>

#include <optional>

namespace tiv::tastiera {

struct Ricerca {
    QString modulo;
    QString caption;
    QString query; // the rows shown, on the company database
    QString campoRicerca;
};

// The component's answer (empty when the window closed without a choice); nothing after a failure, which it
// shows as the error's number, " - " and the description (critical icon, the library's title).
std::optional<QString> cercaTastiera(app::ApplicazioneInterface& app, const QString& libreria,
                                     const Ricerca& ricerca);

} // namespace tiv::tastiera
