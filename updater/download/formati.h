#pragma once

// The download client's helpers that need no connection: the address split, the texts of sizes, times and
// the percentage, the percentage bar and the times of a downloaded file.

#include <QImage>
#include <QString>

namespace tiv::updater {

// The host of url (the text before its first "/", after a "://" when there is one, which is removed from
// url); `percorso` gets the path from that "/" on, "/" for a host alone, "" for an empty url.
QString Extract_URL(QString& url, QString& percorso);
// The text after the last "/" of url, the whole url when it has none.
QString NomeFileDaUrl(const QString& url);

// Seconds as "HH:MM:SS"; 24 hours or more as "h:m:s" without leading zeros.
QString FormattaTempo(qint64 secondi);
// Bytes as "1023 Bytes", "2,00 KB" or "1.234,56 MB" (1 KB = 1024 bytes, 1 MB = 1 024 000 bytes); exactly 1024
// bytes read "1024 Bytes".
QString FormattaDimensione(qint64 byte);
// The text in the percentage bar: "50%", "%" alone for 0.
QString testoPercentuale(int percentuale);
// The percentage bar on a picture of the given size: its text centred, then a black box from the left edge
// to the percentage drawn inverting, so that the text shows inverted where the two overlap.
QImage DisegnaPercentuale(QSize dimensione, int percentuale);

// An existing file (or folder) opened so that its times can be set: a descriptor, or -1 when it cannot be
// opened. The file is never created.
int ApriFilePerData(const QString& percorso);
// A file time as the update list writes it: the high and low 32-bit halves of an unsigned count of 100 ns
// since 1601-01-01 UTC, as seconds and nanoseconds since 1970-01-01 UTC.
struct TempoFile {
    qint64 secondi = 0;
    qint64 nanosecondi = 0;
};
TempoFile tempoDaMetà(qint32 alta, qint32 bassa);
// Sets the modification and access times of the open descriptor; false on failure.
bool impostaTempi(int descrittore, TempoFile tempo);

} // namespace tiv::updater
