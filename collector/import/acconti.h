#pragma once

// The advances and refills file "acconti.S" of a terminal: each line an advance taken from a machine
// (amount 0 or more) or a refill put into its hoppers (amount below 0), booked as the machine's row under the
// open day header of its venue, date and kind ("ACC", "REF"); after the file, every header marked for
// recomputing gets its totals from its rows and its journal lines. No widgets.

#include "collector/import/passo.h"

#include <QByteArrayView>

namespace tiv::collector {

// The step of the tick: `righe` imports the lines, `dopo` recomputes the marked headers.
PassoFile passoAcconti();

// Imports the lines of the file's content, each one registration; gives the lines read. A line that fails
// (a date that does not read, a venue or machine not found, a refused write) is rolled back whole and gets
// its error entry; the next line is read.
int importaAcconti(ValoriTick& t, QByteArrayView contenuto);

// Every header of the company marked for recomputing ("ACC" first, then "REF"): its totals from its rows,
// saved and posted, each header one registration. One that fails stays marked and is logged.
void ricalcolaAcconti(ValoriTick& t);

} // namespace tiv::collector
