#pragma once

// The binding of a record form's controls to the columns of its recordset by name: a control named by a
// three-letter prefix and a column name shows and writes that column. These are the conversions between a
// text box and its column, by the column's type (ADO type numbers, as the recordset reports them).

#include <QString>
#include <QVariant>

namespace tiv::toolkit::recordform {

// The column types whose text boxes take a decimal comma and write 0 when empty: currency, decimal,
// double, 32-bit integer and numeric, and in the zone-style build also single.
bool tipoNumerico(int tipo, bool singoloNumerico = false);
// The date and time types.
bool tipoData(int tipo);

// The prefix (its three letters as written) and the column of a control name; a control array binds
// through its common name ("Label(3)" is "Label").
struct Legame {
    QString prefisso;
    QString colonna;
};
Legame legameDelControllo(const QString& nome);

// The value a text box writes into a column of that type: an exactly empty text is 0 for a numeric column
// and Null for any other; otherwise the trimmed text, a numeric column reading it with the comma as the
// decimal point. The value is checked as the column will take it, so that nothing is written when one
// value of a row cannot be: a text that reads as no number or no date raises error 13, a number beyond a
// whole-number column, or with decimals in one, error 6. singoloNumerico: the zone-style build, where a
// single column is numeric too.
QVariant valoreDaTesto(const QString& testo, int tipo, bool singoloNumerico = false);

// A column's value as its text box shows it: "" for Null, numbers in general format with a decimal comma,
// dates as dd/MM/yyyy (with the time when it is not midnight).
QString testoDelValore(const QVariant& valore);

} // namespace tiv::toolkit::recordform
