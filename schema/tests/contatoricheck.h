#pragma once

#include "schema/tests/schemachecks.h"

#include <QSqlDatabase>
#include <QStringList>

#include <span>

namespace tiv::schema::test {

// A column that the writers and readers name.
struct Expected {
    const char* name; // as a reader or writer spells it
    ColumnKind kind;
    int size = 0; // text width where one is fixed
};

// Each expected column found among those read back, without regard to case, with its kind and width; what
// differs goes into `faults`.
void checkColumns(const char* table, std::span<const Expected> expected, const QList<ReadColumn>& read,
                  QStringList& faults);

// The meter readings and the batch entry's work table on a created company database: every column the
// writers and readers name, found without regard to case, with its kind; a row written without the upload
// mark is one the upload finds; two readings of one machine, date and kind are both kept; a value written
// under one spelling of a column reads back under the others. Returns the faults.
QStringList checkContatori(const QSqlDatabase& db, const QList<ReadColumn>& contatori,
                           const QList<ReadColumn>& tempCaricoDati);

} // namespace tiv::schema::test
