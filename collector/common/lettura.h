#pragma once

// Reading the terminals' data files: each file is single-byte Windows-1252 text, one record a line, its
// fields at fixed positions. A character stands for one byte, so positions are byte positions.

#include "collector/link/registri.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace tiv::collector {

// The lines of a file: CR LF, LF and CR each end a line; a last line without an end is a line too, and a file
// that ends with a line end has no empty line after it.
QStringList righeFile(QByteArrayView contenuto);

// The characters at the 1-based positions da..a of the line; the part past the end of a short line is missing
// (a field wholly past it is empty).
QString campo(const QString& riga, int da, int a);
// The same field with the blanks at both ends taken away.
QString campoTrim(const QString& riga, int da, int a);
// The field read as a number by sys::val ("12,50" is 12, "" is 0).
double campoNumero(const QString& riga, int da, int a);
// Ten characters from position da: day, month and year, each pair separated by "/", "-" or "."
// ("05/03/2010"). No value when the text is not of that form or the day does not exist.
std::optional<QDate> campoData(const QString& riga, int da);

// The date as a query literal: "#mm-dd-yyyy#".
QString letteraleData(QDate data);

// Every "," turned into "." (a decimal comma becomes the decimal point SQL expects).
QString ReplaceVirgola(QString testo);
// Every "'" doubled, so that the text can stand inside an SQL string literal.
QString ReplaceApice(QString testo);

// The path of the file named `nome` in `cartella`, found without regard to case; empty when there is none.
// When several names differ only in case, the one that sorts first by its bytes is taken and the application
// log under `cartellaProgramma` gets an entry naming the others (passed over when the log cannot be written).
QString trovaFileTerminale(const QString& cartella, const QString& nome, const QString& cartellaProgramma,
                           const Orologio& orologio);

} // namespace tiv::collector
