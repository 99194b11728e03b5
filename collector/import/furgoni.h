#pragma once

// The van movements file "FURGONES.S" of a terminal: each line the placing of a machine at a venue or its
// withdrawal. A record writes the day's warehouse movement header and the product's line, the machine's new
// meters and hoppers, a meter reading, the product's location and, when coins went into or out of the
// hoppers, a journal entry; all of it as one registration. No widgets.

#include "collector/import/passo.h"
#include "platform/sys/money.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>

#include <optional>

namespace tiv::collector {

// What the import takes from a line. The meters and hoppers stand only in a line longer than 54 characters;
// they are 0 otherwise.
struct RecordFurgone {
    qint64 scheda = 0;         // the machine's board id, positions 1-5
    bool ritiro = false;       // movement type "R" or "r" at position 6; anything else is a placing
    qint64 locale = 0;         // the venue's id, positions 7-11
    std::optional<QDate> data; // positions 12-21; no value when they hold no date
    Money in;                  // positions 50-63
    Money out;                 // positions 64-77
    Money hopper1;             // positions 78-82, with the decimal comma
    Money hopper2;             // positions 83-87
};

// The fields of a line. A meter or hopper that does not read as a number raises tiv::Error 13.
RecordFurgone leggiRecordFurgone(const QString& riga);

// The placing or the withdrawal of one record, inside the caller's registration (the transaction begun, the
// registration lock taken). A step that fails raises its error; the caller rolls the record back.
// A record whose product line of the day's header already holds its hoppers and meters was imported before:
// only the product's location is set again.
void registraFurgone(ValoriTick& t, const RecordFurgone& r);

// The lines of the file's content, each record one registration; gives the lines read. A board id not above
// 0 ends the reading; the non-blank lines after it are reported in one entry. A record whose date does not
// read is counted and writes nothing.
int importaFurgoni(ValoriTick& t, QByteArrayView contenuto);

// The step of the tick.
PassoFile passoFurgoni();

} // namespace tiv::collector
