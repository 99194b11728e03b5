#pragma once

// The counter readings table of the benchmarks: rows as the hall's programs write them, in a local file.

#include "platform/data/connection.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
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

// A local database file in a temporary folder whose table Contatori holds readings written in one
// transaction; `connection` is null, with the reason in `error`, when it could not be made.
struct ContatoriFile {
    QTemporaryDir dir;
    std::unique_ptr<data::Connection> connection;
    QString error;
};
// The one file of the program, made at the first call with `rows` readings.
ContatoriFile* contatoriFile(int rows);

} // namespace tiv::bench
