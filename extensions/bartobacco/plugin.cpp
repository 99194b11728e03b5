// The bar-and-tobacco library: its contract TivBarTabacchi.Configura opens the bar's or the tobacco book.

#include "extensions/bartobacco/bartabacchi.h"
#include "toolkit/extension/configura.h"

TIV_ESTENSIONE("TivBarTabacchi", "1.0.0", [](tiv::toolkit::ValoriEstensione& valori) -> QWidget* {
    return tiv::bartabacchi::apri(valori);
})
