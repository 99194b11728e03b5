#pragma once

// Readers of a written xlsx file for the tests: an entry of the zip archive, and the cells of a sheet
// with their values, types and styles.

#include <QByteArray>
#include <QString>
#include <map>

namespace tiv::excel::test {

// One entry of a zip archive; empty when missing.
QByteArray zipEntry(const QString& zip, const char* name);

struct CellRead {
    QString value; // a shared string resolved to its text
    QString type;  // "s" text, "b" yes/no, "" number
    QString numberFormat;
    bool bold = false;
    int style = 0;
};

// The cells of sheet `index` (1-based) by reference ("B3").
std::map<QString, CellRead> readCells(const QString& xlsx, int index = 1);

} // namespace tiv::excel::test
