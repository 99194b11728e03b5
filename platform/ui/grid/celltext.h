#pragma once

// How a grid cell shows a field's value and reads back what the operator typed into it.

#include <QString>
#include <QVariant>

namespace tiv::ui {

// The value as the system shows it: dates "dd/MM/yyyy", followed by "HH:mm:ss" when the value has a time of
// day; numbers and money with the decimal comma, no grouping, no trailing zeros; booleans as -1/0; Null as
// "". `adoType` is the field's type code. A non-empty `format` gives dates a date format ("dd/MM/yyyy HH:mm")
// and numbers a fixed number of decimals ("0.00" gives two).
QString cellText(const QVariant& value, int adoType, const QString& format = {});

// The text typed into a cell read as a value of the field's type, as the system reads typed values: numbers
// and money with the decimal comma ("." groups thousands and is dropped), dates day first, booleans as a
// number (non-zero is -1). An empty text is Null. A text that does not read raises tiv::Error 13 (type
// mismatch) naming the text.
QVariant typedValue(const QString& text, int adoType);

} // namespace tiv::ui
