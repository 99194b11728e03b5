#pragma once

// The collection notes file "NOTEINC.S" of a terminal: each line a note typed at a venue on a collection day,
// written into Annotazioni of the import's own header of that venue and day (INC6, INC or a notes header CP
// of the description "Vosko"), or of a new CP header. A line without a venue ends the file. No widgets.

#include "collector/import/passo.h"

namespace tiv::collector {

// The step of the tick: `righe` imports the notes; the header added for a note carries the collector code
// that the headers file left in the tick.
PassoFile passoNote();

} // namespace tiv::collector
