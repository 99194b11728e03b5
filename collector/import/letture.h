#pragma once

// The meter readings file "reg.S" of a terminal: each line one reading; a meter reading (kind 113, at least
// five fields) becomes one new Contatori row, written by the meter readings writer. No widgets.

#include "appobject/applicazione.h"
#include "collector/import/passo.h"
#include "platform/sys/error.h"

#include <QByteArrayView>
#include <QString>

#include <functional>

namespace tiv::collector {

// What the import takes from a line: the reading from position 19 to 98, trimmed, and whether it is a meter
// reading (kind 113 and at least five "~" fields).
struct RigaLetture {
    QString lettura;
    bool daImportare = false;
};
RigaLetture leggiRigaLetture(const QString& riga);

// Imports the lines of the file's content; gives the number of lines read, whatever became of each. Each
// meter reading is one registration: its own transaction on the company connection, the registration lock
// taken first. A line whose date or time does not read adds nothing. A line whose row is refused is rolled
// back and its error handed to `rifiutata` with the line's number (from 1); the next line is read.
int importaLetture(app::ApplicazioneInterface& app, QByteArrayView contenuto,
                   const std::function<void(const Error&, int riga)>& rifiutata);

// The step of reg.S in the tick: its lines imported as above; a refused row shown in a box (the collector's
// unattended backend writes it to its log of messages), no error entry.
PassoFile passoLetture();

} // namespace tiv::collector
