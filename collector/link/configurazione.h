#pragma once

// The driver configuration file: lines KEY=value, read afresh at every lookup, so that what the operator
// edits while the collector runs counts at the next lookup.

#include <QString>

namespace tiv::collector {

// The value of `chiave` in `file`: the first line whose name (the text before its first "=", which must stand
// at the second position or later, trimmed and upper-cased) begins the upper-cased key; the value runs from
// the character after "name=" to the first blank (a first tab there read as a blank). Empty when no line
// answers. A file that cannot be opened is error 53.
QString gestSetupRda(const QString& file, const QString& chiave);

// The check of the COM value (port, baud rate, parity, data bits, stop bits). A text with a first comma but
// no second one is error 5.
bool verificaImpostazioniCOM(const QString& testo);

// True when a file of that name, or matching it as a pattern ("*.OB3"), exists; the name's folders and the
// file found without regard to case, "\" read as "/", a relative name in `cartella`. False on any error.
bool fileExist(const QString& cartella, const QString& nome);

} // namespace tiv::collector
