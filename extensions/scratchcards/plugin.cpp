// The scratch-card library: its contract TivGrattaEVinci.Configura opens the scratch-card book, whatever
// the print code.

#include "extensions/scratchcards/grattaevinci.h"
#include "toolkit/extension/configura.h"

TIV_ESTENSIONE("TivGrattaEVinci", "1.0.0", [](tiv::toolkit::ValoriEstensione& valori) -> QWidget* {
    return tiv::grattaevinci::apri(valori);
})
