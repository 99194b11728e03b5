#pragma once

#include "schema/schema.h"

#include <QSqlDatabase>
#include <QStringList>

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

// A connection name of its own for each opened database.
QString connectionName();

} // namespace tiv::schema::test
