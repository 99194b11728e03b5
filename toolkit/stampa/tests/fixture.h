#pragma once

// A template database of a print (table Righe) and a folder for the work copies, built in the test.

#include "platform/data/connection.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tiv::toolkit::test {

inline QString accessString(const QString& file) {
    return QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=") + file +
           QStringLiteral(";Uid=Admin;Pwd=;");
}

// Runs statements on an SQLite file, made when missing.
inline void eseguiSu(const QString& file, const QStringList& statements) {
    data::Connection cn(accessString(file), data::MissingFile::Create);
    cn.open();
    for (const QString& s : statements)
        cn.execute(s);
}

struct Cartelle {
    QTemporaryDir dir;
    QString lavoro = dir.filePath(QStringLiteral("temp1"));
    // The template: one row left there by its author, which a preparation empties.
    QString modello = dir.filePath(QStringLiteral("stampe/Chiusure.mdb"));

    Cartelle() {
        QDir().mkpath(lavoro);
        QDir().mkpath(dir.filePath(QStringLiteral("stampe")));
        eseguiSu(modello, {QStringLiteral("CREATE TABLE Righe (Id INTEGER, Descr VARCHAR(50), Pagato YESNO, "
                                          "Nota VARCHAR(50))"),
                           QStringLiteral("INSERT INTO Righe (Id, Descr) VALUES (99, 'modello')")});
    }
    // The folders of copies in the work folder.
    QStringList copie() const {
        return QDir(lavoro).entryList({QStringLiteral("stampa-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    }
};

} // namespace tiv::toolkit::test
