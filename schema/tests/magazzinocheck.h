#pragma once

#include "schema/tests/schemachecks.h"

#include <QSqlDatabase>
#include <QStringList>

namespace tiv::schema::test {

using ColumnReader = QList<ReadColumn> (*)(const QSqlDatabase&, const QString&);

// The warehouse tables on a created company database: every column the article movements and the terminal
// import name, found without regard to case, with its kind; the indexes the import's lookups go by; a new
// article stands in no warehouse and is not sold; a machine's finished product and its article are found
// from the machine's board as the import looks them up. Returns the faults.
QStringList checkMagazzino(const QSqlDatabase& db, ColumnReader read);

} // namespace tiv::schema::test
