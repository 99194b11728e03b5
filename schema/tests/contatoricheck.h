#pragma once

#include "schema/tests/schemachecks.h"

#include <QSqlDatabase>
#include <QStringList>

#include <span>

namespace tiv::schema::test {

// The shared column check under the names the warehouse checks use.
using Expected = ExpectedColumn;
inline void checkColumns(const char* table, std::span<const Expected> expected, const QList<ReadColumn>& read,
                         QStringList& faults) {
    checkExpectedColumns(table, expected, read, faults);
}

// The meter readings and the batch entry's work table on a created company database: every column the
// writers and readers name, found without regard to case, with its kind; a row written without the upload
// mark is one the upload finds; two readings of one machine, date and kind are both kept; a value written
// under one spelling of a column reads back under the others. Returns the faults.
QStringList checkContatori(const QSqlDatabase& db, const QList<ReadColumn>& contatori,
                           const QList<ReadColumn>& tempCaricoDati);

} // namespace tiv::schema::test
