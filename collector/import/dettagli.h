#pragma once

// The collection details file "dettagli.S" of a terminal: one record per machine collected. Each record
// becomes the machine's NoteIncassi row under its venue's pending collection header, moves the machine's
// meters and hoppers on, and closes its older advances and refills. After the file every pending header of
// the company gets the totals of its rows and is posted again. No widgets.

#include "collector/import/passo.h"

#include <QByteArrayView>
#include <QString>

namespace tiv::collector {

// The step of the tick: `righe` imports the records, `dopo` runs the totals pass.
PassoFile passoDettagli();

// Imports the records of the file's content, each as one registration; gives the lines read, whatever
// became of each. A failing record is rolled back whole and its error entry written.
int importaDettagli(ValoriTick& t, QByteArrayView contenuto);

// Every pending header of the company (totintrodotto and totuscite both -1), each as one registration: its
// totals from its machine rows, saved and posted. A header that fails stays pending and its error entry is
// written; the others are completed.
void completaTestate(ValoriTick& t);

} // namespace tiv::collector
