/*
 * Holds the table of terminal files and carries one file through its import. importaFile() finds
 * the file, passes its bytes to the caller's function, logs the count, and deletes the file only
 * after a successful backup. The table is the single source of names, record lengths and log
 * texts; conteggioAtteso() takes its length as an argument.
 */
#include "collector/import/fileterminale.h"

#include "collector/common/lettura.h"
#include "collector/link/scambio.h"
#include "platform/sys/error.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace tiv::collector {

namespace {

void annota(const QString& cartella, const QDateTime& quando, const QString& messaggio,
            const QString& dettaglio) {
    try {
        scriviLog(cartella, quando, messaggio, dettaglio);
    } catch (const Error&) {
        // The log is not writable: the import carries on.
    }
}

} // namespace

const QList<FileTerminale>& fileTerminale() {
    // Built once and never changed, so the references handed out by both overloads stay valid
    // while the program runs.
    static const QList<FileTerminale> tutti{
        {QStringLiteral("incasso.S"), 253, QStringLiteral("Scarico file INCASSO.S"),
         QStringLiteral("Numero incassi:"), QStringLiteral("Errore file INCASSO.S")},
        {QStringLiteral("dettagli.S"), 218, QStringLiteral("Scarico file DETTAGLI.S"),
         QStringLiteral("Numero letture:"), QStringLiteral("Errore file DETTAGLI.S")},
        {QStringLiteral("reg.S"),
         111,
         QStringLiteral("Scarico file REG.S"),
         QStringLiteral("Numero letture:"),
         {}},
        {QStringLiteral("scaams.S"), 94, {}, {}, {}},
        {QStringLiteral("acconti.S"), 45, QStringLiteral("Scarico file ACCONTI.S"),
         QStringLiteral("Numero Acconti:"), QStringLiteral("Errore file ACCONTI.S")},
        {QStringLiteral("NOTEINC.S"), 158, QStringLiteral("Scarico file NOTEINC.S"),
         QStringLiteral("Numero letture:"), QStringLiteral("Errore file NoteInc.S")},
        {QStringLiteral("FURGONES.S"), 104, QStringLiteral("Scarico file FURGONES.S"),
         QStringLiteral("Numero letture:"), QStringLiteral("Errore file FURGONES.S")},
    };
    return tutti;
}

const FileTerminale& fileTerminale(const QString& nome) {
    for (const FileTerminale& f : fileTerminale()) {
        // The match is exact, case included: "dettagli.S" is found, "DETTAGLI.S" throws.
        if (f.nome == nome)
            return f;
    }
    throw Error(err::InvalidCall, nome);
}

int conteggioAtteso(qint64 lunghezza, int lunghezzaRecord) {
    const qint64 intero = lunghezza / lunghezzaRecord;
    // Doubling the remainder compares it with half a record without fractions. For records of 218
    // bytes, 545 bytes are 2.5 records and give 2, 327 are 1.5 and also give 2, and 550 give 3.
    // The record length must not be zero.
    const qint64 resto2 = 2 * (lunghezza % lunghezzaRecord);
    if (resto2 > lunghezzaRecord || (resto2 == lunghezzaRecord && intero % 2 != 0))
        return static_cast<int>(intero + 1);
    return static_cast<int>(intero);
}

std::optional<int> importaFile(const FileTerminale& file, const QString& terminale, const QString& cartella,
                               const Orologio& orologio,
                               const std::function<int(QByteArrayView contenuto)>& importaRighe) {
    const QString scambio = cartellaScambio(cartella);
    const QString percorso = trovaFileTerminale(scambio, file.nome + terminale, cartella, orologio);
    if (percorso.isEmpty())
        return std::nullopt;
    QByteArray contenuto;
    {
        // A file that cannot be opened yields no lines.
        QFile f(percorso);
        if (f.open(QIODevice::ReadOnly))
            contenuto = f.readAll();
    }
    // An exception from importaRighe leaves before the log and the backup, so the file stays in
    // place.
    const int righe = importaRighe(contenuto);
    annota(cartella, orologio(), file.messaggio + terminale, file.etichetta + QString::number(righe));
    // One reading of the clock supplies both the backup's date and its time, so they agree even
    // around midnight.
    const QDateTime adesso = orologio();
    const QString riserva = cartellaRiserva(scambio, adesso.date());
    if (copiaDiRiserva(percorso, riserva, adesso.time()))
        QFile::remove(percorso);
    else
        annota(cartella, adesso, QStringLiteral("Errore su copia file terminale:"),
               QFileInfo(percorso).fileName());
    return righe;
}

} // namespace tiv::collector
