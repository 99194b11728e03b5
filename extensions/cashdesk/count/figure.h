#pragma once

// The pictures of the count's buttons: each coin a disc in its metal with its value, each note a banknote in
// its colour, and a heap of coins for any other amount.

#include <QIcon>

namespace tiv::dettaglio {

// The picture of button `indice` (0 to 15).
QIcon figuraTaglio(int indice);

} // namespace tiv::dettaglio
