#pragma once

// The error numbers of the platform that the collector's routines record.

#include "platform/sys/error.h"

namespace tiv::collector {

namespace errore {
constexpr int IndiceFuoriIntervallo = 9; // a terminal number outside the status table
constexpr int FileNonTrovato = 53;       // a file that cannot be opened for reading
constexpr int PercorsoNonTrovato = 76;   // a folder that is not there
} // namespace errore

// The error with the platform's description of its number.
Error erroreDi(int numero, const QString& dettaglio = {});

} // namespace tiv::collector
