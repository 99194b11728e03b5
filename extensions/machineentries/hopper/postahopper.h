#pragma once

// The hopper-level posting of a save: the per-machine posting with the HOP header, the LivelloH1 column
// (TipoH1 1) and no lines: every save deletes the header's lines and writes none, so it needs no account.
// Every iddata holds the date and the time.

#include "toolkit/machineform/postagiorno.h"

namespace tiv::hopper {

inline const QString Libreria = QStringLiteral("TivHopper");

apparecchigiorno::Regole regoleHopper();

} // namespace tiv::hopper
