#pragma once

// The terminals' exchange folder `Vosko` under the program folder: the terminal text of exchange file names,
// the search for files, and the dated backups of the terminals' data files.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

namespace tiv::collector {

// The terminal text of exchange file names and of the started list: two digits with a leading zero for 0 to
// 99 ("05"), the plain decimal number from 100 on ("123").
QString testoTerminale(int numero);

// True when a name from the wire would lead out of the folder it is read under: it holds "..", a root or a
// drive part ("\\" read as "/").
bool fuoriCartella(const QString& nome);

// The exchange folder under the program folder `cartella`, ending in "/".
QString cartellaScambio(const QString& cartella);

// The ordinary files of `cartella` whose names match `modello` (wildcards "*" and "?"), without regard to
// case, as full paths sorted by name.
QStringList fileCorrispondenti(const QString& cartella, const QString& modello);
// True when at least one ordinary file matches `percorso`: its folder found without regard to case, wildcards
// of its last part honoured, names compared without regard to case.
bool esisteFile(const QString& percorso);

// Today's backup folder under the exchange folder: <yyyy>/<m>/<d>/ (no leading zeros), made when missing;
// empty when it cannot be made.
QString cartellaRiserva(const QString& scambio, const QDate& giorno);

// Copies `file` into `riserva` under its name followed by the time as "HH.mm.ss", then "_2", "_3", … while
// that name is taken, so that no backup is replaced. True only once the copy has the file's size and bytes;
// a copy that is not so is removed again.
bool copiaDiRiserva(const QString& file, const QString& riserva, const QTime& ora);

} // namespace tiv::collector
