#pragma once

// The search window's own queries wrap the caller's query as a derived table; these routines prepare such a
// text for the company database. Both report a failure in the window's error box and return "".

#include <QString>

namespace tiv {
class Error;
}

namespace tiv::ricerca {

// The window's error box: "Tivorex", information icon, the fixed text, CR LF and the description.
void erroreModulo(const Error& e);

// Cuts the text before " OPTION (FAST " (found without regard to case), keeping the blank before it; a text
// without the hint stays as it is. Changes the caller's text and returns it.
QString togliOptionFast(QString& query);

// The text rewritten for the dialect of the connection text by the shared translator, with every SELECT not
// followed by DISTINCT or TOP written "SELECT TOP 100 PERCENT" on SQL Server. The caller's text is trimmed
// and loses a final ";".
QString ElaboraQuery(QString& query, const QString& connessione);

} // namespace tiv::ricerca
