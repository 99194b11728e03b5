#pragma once

// The head office of the synchronisation benchmarks: an SQLite file in `dir` made as the head office's
// database; raises std::runtime_error when it cannot be made.

#include "platform/data/connection.h"
#include "schema/schema.h"

#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

inline std::unique_ptr<tiv::data::Connection> nuovaSede(const QTemporaryDir& dir) {
    auto cn = std::make_unique<tiv::data::Connection>(
        QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=") + dir.filePath("sede.mdb"),
        tiv::data::MissingFile::Create);
    cn->open();
    QSqlDatabase db = cn->database();
    QString errore;
    if (!tiv::schema::createDatabase(db, tiv::schema::DatabaseKind::Sede, &errore))
        throw std::runtime_error(errore.toStdString());
    return cn;
}
