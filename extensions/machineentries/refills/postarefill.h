#pragma once

// The refill posting of a save: the per-machine posting with the REF header, the RefillGestore column and
// the two lines that take the header's total out of the hall cash (credit, "Refill Hopper") and put it on
// the refill account (debit, "Carico Hopper(Refill)"); every iddata holds the date and the time.

#include "toolkit/machineform/postagiorno.h"

namespace tiv::refill {

inline const QString Libreria = QStringLiteral("TivRefill");

apparecchigiorno::Regole regoleRefill();

} // namespace tiv::refill
