#pragma once

// An archive file being written: fixed-width fields one after the other, "@" and CR LF after each record,
// single-byte Windows-1252 text, fields cut by bytes after encoding.

#include "collector/archives/archivi.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QVariant>

namespace tiv::collector {

class FileArchivio {
public:
    // Creates the file `nome` of the archive folder anew, replacing an older one; error 75 when it cannot.
    FileArchivio(Esportazione& e, QString nome);

    // The fields of the current record, in order.
    // Text: the value followed by blanks, cut to w bytes; Null gives w blanks.
    FileArchivio& T(const QVariant& valore, int w);
    // Right-aligned: blanks and the value's text, of which the last w bytes remain; Null gives w blanks.
    FileArchivio& R(const QVariant& valore, int w);
    // FormattaNumero2 / FormattaNumero4 of the value, w characters.
    FileArchivio& N2(const QVariant& valore, int w);
    FileArchivio& N4(const QVariant& valore, int w);
    // A fixed text or a code: as many bytes as it has characters.
    FileArchivio& C(const QString& testo);
    // Ends the record with "@" CR LF and writes it.
    void fineRecord();
    // Flushes and closes the file; error 75 when it cannot.
    void chiudi();

    int record() const { return record_; }

    // The text of a value in a T or R field: whole numbers as plain digits, other numbers and amounts with
    // the point, dates as dd/MM/yyyy, Null as "".
    static QString testo(const QVariant& valore);

private:
    using Formattatore = QString (*)(const QVariant&, int, bool*);
    FileArchivio& numero(Formattatore formatta, const QVariant& valore, int w);
    // A field longer than its width keeps its layout; the error list says which.
    void troncato(const QString& valore);

    Esportazione& e_;
    QString nome_;
    QFile file_;
    QByteArray corrente_;
    int campo_ = 0;
    int record_ = 0;
};

} // namespace tiv::collector
