#pragma once

#include "schema/tests/schemachecks.h"

#include <QSqlDatabase>
#include <QStringList>

namespace tiv::schema::test {

// The journal header and the venue characteristics on a created company database: every column that the
// terminal import, the postings and the cash day name, found without regard to case, with its kind (amounts
// in the money type, ids 64-bit); the import's lookups by venue, day and causal code and by the pending
// totals served by an index; a header id past 32 bits kept whole in idOnda. `indexes` are NoteTeste's as read
// back. Returns the faults.
QStringList checkGiornale(const QSqlDatabase& db, const QList<ReadColumn>& noteTeste,
                          const QList<ReadColumn>& caratteristiche, const QList<QStringList>& indexes);

} // namespace tiv::schema::test
