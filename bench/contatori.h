#pragma once

// The counter readings table of the benchmarks: rows as the hall's programs write them, in a local file.

#include "platform/data/connection.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QString>
#include <memory>

namespace tiv::bench {

// One reading; `i` makes the values differ from row to row.
struct Reading {
    QString codiceAAMS, codLocale, codCausale, tipoContatore;
    QDateTime data;
    double totIn = 0, totOut = 0;
    qlonglong apparecchio = 0;
};
Reading reading(int i);

// Drops and creates a readings table named `name` (9 columns, a counter id first).
void createTable(QSqlDatabase db, const QString& name);
QString insertText(const QString& table);
void bindReading(QSqlQuery& insert, const Reading& r);

// A local database file at `path` whose table Contatori holds `rows` readings, written in one transaction;
// null with the reason in *error when it cannot be made.
std::unique_ptr<data::Connection> contatoriFile(const QString& path, int rows, QString* error);

} // namespace tiv::bench
