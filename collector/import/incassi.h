#pragma once

// The collection headers file "incasso.S" of a terminal: each record one collection of one venue, written as
// up to three journal headers of the venue and day (the new-slot collection INC6, the other machines' INC,
// the loan PRE with its lines), each found again by day, causal code, venue and the description "Vosko" and
// rewritten. INC6 and INC are saved pending (totintrodotto and totuscite -1) and posted; an INC6 carrying an
// advance closes the venue's older open advance headers. Each record is one registration: a record that
// fails anywhere leaves nothing. No widgets.

#include "collector/import/passo.h"

namespace tiv::collector {

// The step of the tick: `prima` opens every row of DefaultIncassi into the tick's defaultIncassi, whether or
// not the file is there; `righe` imports the records and leaves the last one's collector code in the tick's
// codiceEsattore.
PassoFile passoIncassi();

// What the notes file shares with this one, inside a line's registration. A query whose failure is raised as
// the line's:
app::RecordsetPtr apriRiga(ValoriTick& t, const QString& query);
// The venue of the terminal's venue number `numero` (the field's text `campo` names it in the failure): a
// venue without a characteristics row is not found, and the line fails.
app::RecordsetPtr apriLocale(ValoriTick& t, double numero, const QString& campo);

} // namespace tiv::collector
