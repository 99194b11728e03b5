/*
 * Runs one FTP session, either a download of archive files or an upload of sxx.mdb, and reports it
 * in an EsitoTrasferimento. Both entry points build a Trasferimento, which holds the folders, the
 * clock and the growing result, and go on only when its apri returns true. A failure is recorded
 * twice, in the log through registra and in the result through errore. The download carries on
 * after a file fails, while the upload stops at its first error.
 */
#include "collector/shell/trasferimentoremoto.h"

#include "collector/link/scambio.h"
#include "collector/shell/avvio.h"
#include "collector/shell/collegamentoremoto.h"

#include <QFile>

namespace tiv::collector {

namespace {

// Falls back to the system clock when no clock function was given.
QDateTime adesso(const Orologio& orologio) {
    return orologio ? orologio() : QDateTime::currentDateTime();
}

class Trasferimento {
public:
    Trasferimento(const FtpRemoto& ftp, const QString& cartella, const Orologio& orologio)
        : ftp(ftp)
        , cartella(cartella)
        , orologio(orologio)
        , scambio(cartellaScambio(cartella)) {}

    void registra(const QString& messaggio, const QString& dettaglio) const {
        registraAvvio(cartella, orologio, messaggio, dettaglio);
    }
    void errore(const QString& testo) { esito.errori += u'\r' + testo; }

    // Opens the remote folder and makes the backups; false (logged, in the errors) when it cannot be reached.
    bool apri() {
        QString testo;
        const FtpRemoto::Apertura a = ftp.apri(testo);
        if (a != FtpRemoto::Apertura::Aperta) {
            const QString messaggio = a == FtpRemoto::Apertura::NonConnessa
                                          ? QStringLiteral("Impossibile connettersi al sito ftp!")
                                          : QStringLiteral("Impossibile spostarsi nella cartella ftp!");
            registra(messaggio, testo);
            errore(messaggio + u' ' + testo);
            return false;
        }
        // The backups wait until the remote folder is open, so a failed connection makes none.
        CollegamentoRemoto::copieDiRiserva(scambio, adesso(orologio));
        return true;
    }

    // Held by reference, so the FtpRemoto must outlive this object; the folder and the clock are
    // copies.
    const FtpRemoto& ftp;
    QString cartella;
    Orologio orologio;
    QString scambio;
    EsitoTrasferimento esito;
};

} // namespace

EsitoTrasferimento scaricaArchivi(const FtpRemoto& ftp, const QString& cartella, const Orologio& orologio,
                                  const std::function<void(int, int)>& avanzamento) {
    Trasferimento t(ftp, cartella, orologio);
    if (!t.apri())
        return t.esito;
    QStringList nomi;
    const QString errore = ftp.lista(nomi);
    if (!errore.isEmpty()) {
        t.registra(QStringLiteral("Impossibile leggere la cartella ftp!"), errore);
        t.errore(QStringLiteral("Impossibile leggere la cartella ftp! ") + errore);
        return t.esito;
    }
    t.registra(QStringLiteral("Numero files nella cartella vosko remota: ") + QString::number(nomi.size()),
               QStringLiteral("Informazione"));
    QStringList scelti;
    for (const QString& nome : nomi)
        if (CollegamentoRemoto::daScaricare(nome))
            scelti << nome;
    // Ten chosen files give a maximum of 25, forty give 40.
    t.esito.massimo = std::max<int>(25, static_cast<int>(scelti.size()));
    // Success is assumed here and withdrawn by a failing file, so a listing with nothing to fetch
    // ends as a success with 0 files.
    t.esito.riuscito = true;
    for (const QString& nome : scelti) {
        // A refused name does not reach scarica and is not counted, yet it makes the whole
        // transfer unsuccessful.
        if (!CollegamentoRemoto::nomeAccettato(nome)) {
            t.registra(QStringLiteral("Nome di file non accettato: ") + nome, QStringLiteral("errore"));
            t.errore(QStringLiteral("Nome di file non accettato: ") + nome);
            t.esito.riuscito = false;
            continue;
        }
        // Counted before the download, so a file that then fails still advances the progress.
        ++t.esito.file;
        if (avanzamento)
            avanzamento(t.esito.file, t.esito.massimo);
        t.registra(QStringLiteral("Scarico il file: ") + nome, QStringLiteral("Informazione"));
        const QString e = ftp.scarica(nome, t.scambio);
        if (!e.isEmpty()) {
            t.registra(QStringLiteral("Impossibile scaricare il file ") + nome, QStringLiteral("errore"));
            t.errore(QStringLiteral("Impossibile scaricare il file ") + nome + QStringLiteral(": ") + e);
            t.esito.riuscito = false;
        }
    }
    return t.esito;
}

EsitoTrasferimento inviaDatabase(const FtpRemoto& ftp, const QString& cartella, const Orologio& orologio) {
    Trasferimento t(ftp, cartella, orologio);
    if (!t.apri())
        return t.esito;
    const QStringList locale = fileCorrispondenti(t.scambio, QStringLiteral("sxx.mdb"));
    // The empty list is tested first because first() needs an element; a missing file then takes
    // the same error path as a failed upload.
    const QString errore = locale.isEmpty() ? QStringLiteral("sxx.mdb non trovato")
                                            : ftp.invia(locale.first(), QStringLiteral("sxx.mdb"));
    if (!errore.isEmpty()) {
        t.registra(QStringLiteral("Errore scarifo file su server remoto"), QStringLiteral("FTP error"));
        t.errore(QStringLiteral("Impossibile copiare il file! ") + errore);
        return t.esito;
    }
    // Reached only after an upload without error, so a failed one leaves the file in place for
    // another attempt.
    QFile::remove(locale.first());
    t.esito.riuscito = true;
    return t.esito;
}

} // namespace tiv::collector
