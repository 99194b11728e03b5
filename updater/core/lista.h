#pragma once

// The update list and the installation: the list's lines checked and read, the installation scanned, the two
// compared, and the addresses of the update channel.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tiv::updara {

// The channel's folders on the update server.
inline const QString CanaleProduzione = QStringLiteral("/ludora/UpdSala");
inline const QString CanaleProva = QStringLiteral("/ludora/UpdSalaTest");
inline const QString FileLista = QStringLiteral("live.tiv");

// A relative path of the list ("\bin\report"): starts with "\", no empty, "." or ".." segment, no "/", ":"
// or NUL in a segment, and below `installazione` (ending in "/") once resolved.
bool percorsoValido(const QString& relativo, const QString& installazione);

// The update list as read from its file: the folders its folder lines name and its file lines, unchanged,
// both in list order.
struct ListaAggiornamenti {
    QStringList cartelle; // relative folders as listed, with their leading "\"
    QStringList file;
    int rigaNonValida = 0; // the number, from 1, of the first line that is neither kind; 0 when none
};

// Reads the list file (UTF-8; CR LF, LF or CR ends a line; blank lines skipped). A line holding ",|" with a
// path, a signed 32-bit size, a dd/MM/yyyy date and two signed 32-bit halves is a file line; otherwise a
// line holding ",0," after its first character, with a valid path before its first ",", is a folder line.
// Nothing when the file cannot be read.
std::optional<ListaAggiornamenti> leggiLista(const QString& file, const QString& installazione);

// Creates the last level of each folder below the installation; failures (an existing folder, a missing
// parent) are ignored.
void creaCartelle(const QStringList& cartelle, const QString& installazione);

// The key of a file line: its text up to and including the "," before "|".
QString chiave(const QString& riga);
// The relative path of a file line (the text before its first ",").
QString percorsoRelativo(const QString& riga);
// The file name of a file line (the text after the last "\" of its relative path).
QString nomeFile(const QString& riga);

// One entry the scan found: its path below the installation ("bin/x.so", "/" between folders) and its
// fields "size,date," (the low 32 bits of the size as a signed number, 0 for a folder; the UTC date of the
// last write as dd/MM/yyyy).
struct VoceLocale {
    QString relativo;
    QString campi;
};

// The local entry that the list line `riga` finds current, for a file the scan does not read.
VoceLocale voceAttuale(const QString& riga);

// Excluded from the comparison: a relative path holding, letter case ignored, "\vosko\vosko\2",
// "\documenti\", "\export\", "\temp\", "\rid\" or "\Backup\" once written "\" + path with "\".
bool escluso(const QString& relativo);

// The scan's progress: the activity counter, and the maximum it runs to.
struct AvanzamentoScansione {
    std::function<void(int)> massimo;
    std::function<void(int)> valore;
};

// Walks `percorso` (its "/" appended when missing, the caller's text too) and every folder below it, hidden
// entries included, links listed but not followed; counts files and folders as the two counters do, and
// gives the entries not excluded in walk order, relative to `installazione`.
void FindFilesAPI(QString& percorso, const QString& installazione, int& FileCount, int& DirCount,
                  QList<VoceLocale>& voci, const AvanzamentoScansione& avanzamento = {});

// The text cut before its first NUL (the caller's text too).
QString TroncaAlNul(QString& testo);

// The comparison: the file lines of `remote` whose local entry — the listed path read as the installation
// names it ("\bin\X.exe" is bin/X, "\bin\X.dll" bin/X.so) + "," + size + "," + date + "," — is not among
// `locali` (letter case ignored, each local entry matching once), in list order. `rimasti` gets the indexes
// of the local entries that matched nothing. `posizione` is told of each remote entry's position from 0.
QStringList confronta(const QStringList& remote, const QList<VoceLocale>& locali,
                      QList<int>* rimasti = nullptr, const std::function<void(int)>& posizione = {});

// The address of the list and of an entry's archive on the channel: `server` + the channel's folder + the
// listed path with "/" + ".zip" (each segment UTF-8; blanks, "%", "#", "?" and bytes outside printable ASCII
// escaped).
QString indirizzoLista(const QString& server, bool test);
QString indirizzoFile(const QString& server, bool test, const QString& relativo);
QString codificaSegmento(const QString& segmento);

} // namespace tiv::updara
