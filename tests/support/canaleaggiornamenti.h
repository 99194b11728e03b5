#pragma once

// An update channel as the update server publishes it, made from a source installation: the list "live.tiv"
// (UTF-8, lines ending in CR LF) with a folder line for every folder and a file line for every file below the
// source, and beside it one zip archive per file, named as the file's listed path with "/" + ".zip", holding
// the file at its top level under its listed name.

#include <QDateTime>
#include <QHash>
#include <QString>

namespace tiv::test {

// The date, size and time-stamp fields of a file line for a file of that size and last write.
QString campiFile(qint64 dimensione, const QDateTime& scrittura);
// A whole file line: "\" + listed path + "," + size + "," + date + ",|" + high + "," + low (no line end).
QString rigaFile(const QString& elencato, qint64 dimensione, const QDateTime& scrittura);

// Makes the channel of `sorgente` in the folder `canale` (made when missing). `nomi` maps a file's relative
// path below the source ("bin/X") to the path the list names it by ("\bin\X.exe"); other files are listed as
// "\" + their path with "\" between folders. Folders and files in name order, each folder before its
// contents. False when a file cannot be read or written.
bool creaCanale(const QString& sorgente, const QString& canale, const QHash<QString, QString>& nomi = {});

// One zip archive holding the file `fileSorgente` under `nome` at its top level. False on failure.
bool creaArchivio(const QString& archivio, const QString& nome, const QString& fileSorgente);

// Writes a file (its folders made as needed) and sets its last write to `quando`. False on failure.
bool scriviFile(const QString& percorso, const QByteArray& contenuto, const QDateTime& quando);

// Stores `valore` as the installation's update server ("Updara" / "Server" of parametri/menu.mdb, whose
// table impostazioni is made when missing), as it is: a test may put a folder of its own after the host.
bool scriviServer(const QString& installazione, const QString& valore);

} // namespace tiv::test
