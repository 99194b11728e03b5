#pragma once

#include "schema/schema.h"

#include <QSqlDatabase>
#include <QStringList>

#include <span>

namespace tiv::schema::test {

// A column as the engine reports it after creation, turned back into a kind.
struct ReadColumn {
    QString name;
    ColumnKind kind = ColumnKind::Text;
    int size = 0;
    bool nullable = true;
    QString defaultValue;
    QString declared; // the engine's own words, for the failure messages
    QString problem;  // what the reader could not map, empty when all is well
};

QList<ReadColumn> readSqliteColumns(const QSqlDatabase& db, const QString& table);
QList<ReadColumn> readMariaDbColumns(const QSqlDatabase& db, const QString& table);

// What differs between the definition and the columns read back; empty when they agree.
QStringList compareColumns(const Table& table, const QList<ReadColumn>& read);

// Runs rows through a created table: a row of defaults (yes/no columns read 0, never Null), text that
// compares without case in every text column, and a counter that goes past 32 bits. Returns the faults.
QStringList checkBehaviour(const QSqlDatabase& db, const Table& table);

// A column that the writers and readers name, as they spell it, with its kind and, where one is fixed, its
// text width.
struct ExpectedColumn {
    const char* name;
    ColumnKind kind;
    int size = 0;
};
// Each expected column found without regard to case among those read back, with its kind and width; what
// differs is added to `faults`.
void checkExpectedColumns(const char* table, std::span<const ExpectedColumn> expected,
                          const QList<ReadColumn>& read, QStringList& faults);

// The indexes of a created table as the engine reports them: each one's columns in order, in lower case.
QList<QStringList> readSqliteIndexes(const QSqlDatabase& db, const QString& table);
QList<QStringList> readMariaDbIndexes(const QSqlDatabase& db, const QString& table);

// A connection name of its own for each opened database.
QString connectionName();

} // namespace tiv::schema::test
