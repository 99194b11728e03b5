#pragma once

// The exports of the cash books' lists to xlsx workbooks: the title in D1, row 2 empty, the list's column
// headers in row 3 and one row per list item from row 4, column A the item's date, the other columns its
// texts, numbers where a text reads wholly as an amount; the closing lists with their bold balance
// columns and the difference column on red when below 0. The workbook is written beside its target and
// takes its place only when complete.

#include "toolkit/librocassa/libro.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tiv::librocassa {

// Number formats of the exported columns.
inline const QString FormatoImporto = QStringLiteral("#,##0_ ;-#,##0 ");
inline const QString FormatoTesto = QStringLiteral("@");
inline const QString FormatoData = QStringLiteral("m/d/yyyy");

// What a list looks like as the export reads it: its column headers and its items' texts (the item text
// first), in the list's order.
struct ContenutoLista {
    QStringList intestazioni;
    QList<QStringList> righe;
};

// The export's progress as the window shows it: a new maximum, then values.
struct Avanzamento {
    std::function<void(int massimo)> inizia;
    std::function<void(int valore)> passo;
};

// The number an amount text stands for: digits with an optional sign and one decimal comma, nothing
// else; no value otherwise.
std::optional<double> numeroDi(const QString& testo);

// The width of a column whose longest shown text has that many characters.
double larghezzaColonna(qsizetype piuLungo);

// Writes the list into the workbook `file` as the export `e` lays it out. `dopoRiga` is called after each
// item row is written (from 1): an exception it raises fails the export. Failures raise tiv::Error, and
// leave the target as it was with no temporary file.
void scriviEsportazione(const QString& file, const Esportazione& e, const ContenutoLista& lista,
                        const Avanzamento& avanzamento = {},
                        const std::function<void(int riga)>& dopoRiga = {});

// True when a process of this user runs under exactly that program file name, case ignored; false for an
// empty name.
bool ProcessoAttivo(const QString& nome);

} // namespace tiv::librocassa
