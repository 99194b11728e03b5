#pragma once

#include "schema/tests/schemachecks.h"

#include <QSqlDatabase>
#include <QStringList>

namespace tiv::schema::test {

// The van's warehouse movements on a created company database: every column of the headers and lines with
// its kind, the indexes of the day's header lookup, of a header's product line and of a product's open
// placings with their columns in order, and a 64-bit withdrawal link kept whole. Returns the faults.
QStringList checkMovimentiMagazzino(const QSqlDatabase& db, const QList<ReadColumn>& teste,
                                    const QList<ReadColumn>& righe);

} // namespace tiv::schema::test
