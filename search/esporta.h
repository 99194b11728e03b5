#pragma once

// What the search window's exports build, apart from the window: the whole-rows query of the spreadsheet
// export, the spreadsheet of a recordset's rows, the tab-separated text of a block of the grid, and the
// file name of a delimited or HTML export that replaces no earlier export.

#include <QString>
#include <memory>

namespace tiv::data {
class Recordset;
}
namespace tiv::ui {
class DataGrid;
}

namespace tiv::ricerca {

// The query that gives again the rows the window shows. Without a filter the command text runs unchanged;
// with one, the command text cut before its first "Order by" (any case) becomes a derived table selected
// through the filter's SQL condition: "SELECT * FROM (" + cut + ") myTR WHERE " + condition. Throws
// tiv::Error for a filter the recordset would refuse.
QString QueryRigheIntere(const QString& comando, const QString& filtro);

// Writes every row of `righe`, from its current position on, into the first sheet of the xlsx file `file`
// from A1: no heading row, one cell per field in field order, numbers as numbers, dates as dates shown
// "dd/mm/yyyy", yes/no as -1 or 0, other values as texts, Null as an empty cell. The file is replaced only by
// a complete save; a failure raises tiv::Error.
void ScriviRigheXlsx(data::Recordset& righe, const QString& file);

// The block of the grid as tab-separated text: the captions of the block's visible columns, then one line per
// selected row in selection order, each value read from the column's field through a clone of the grid's
// recordset and written as the grid shows it; every item followed by a tab, every line by CR LF. `colonne`
// gets the count of visible columns. A column bound to no field of the rows raises tiv::Error (3265).
QString TestoBlocco(const ui::DataGrid& griglia, int& colonne);

} // namespace tiv::ricerca
