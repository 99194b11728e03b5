#pragma once

// The head office's text protocol as the hall's socket client speaks it: the login and query messages in
// Windows-1252, the reading of what arrives, and the answer file that the answer is written to as received.
// Nothing here shows a window or touches a socket: the window hands over each arrived piece and does what
// the reading says.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <memory>

namespace tiv::clientsala {

// The largest answer kept: beyond it the transfer ends as a failure.
inline constexpr qint64 MassimoRisposta = qint64(512) * 1024 * 1024;

// "<<<Utente>>>" code ";;;" "<<<Password>>>" password ":::".
QByteArray messaggioLogin(const QString& codice, const QString& password);
// "<<<RunQuery>>>Ricerca;;;<<<Query>>>" query ":::", the query as written.
QByteArray messaggioQuery(const QString& query);

// The answer file: "File" + a random number + ".xml" in the work folder, created anew and readable by the
// user alone (a name that exists already, a link included, takes another number). It holds the pieces as
// they arrived; it is removed when the object goes, unless taken().
class FileRisposta {
public:
    // Raises tiv::Error 75 when no file can be created in `cartella`. `numero` draws the numbers tried
    // (the system's random source unless given).
    explicit FileRisposta(const QString& cartella, const std::function<quint64()>& numero = {});
    ~FileRisposta();
    FileRisposta(const FileRisposta&) = delete;
    FileRisposta& operator=(const FileRisposta&) = delete;

    // Appends the piece; false (and nothing written) when the answer would pass MassimoRisposta. Raises
    // tiv::Error 75 when the write fails.
    bool scrivi(const QByteArray& pezzo);
    // Closes the file, which stays until the object goes. Raises tiv::Error 75 when the close fails.
    void chiudi();
    QString percorso() const { return file_.fileName(); }
    qint64 dimensione() const { return scritti_; }

private:
    QFile file_;
    qint64 scritti_ = 0;
};

// What arrived since the connection opened, read as the protocol reads it.
class LetturaRisposta {
public:
    enum class Esito {
        Attesa,      // a proper beginning of a login answer: wait for more
        LoginOk,     // the hall is accepted: send the query
        Rifiutato,   // the hall is refused: show testo()
        Altro,       // text before the answer that is neither login answer: kept in testo(), written nowhere
        Risposta,    // a piece of the answer, written to the answer file
        TroppoGrande // the answer passed MassimoRisposta: the transfer fails, the file is removed
    };

    // The answer file is created in `cartella` with the answer's first piece.
    explicit LetturaRisposta(QString cartella);

    Esito ricevi(const QByteArray& pezzo);
    // A message went out: what is received from now on is read afresh.
    void inviato();
    // The send of a message is complete: the received count starts again.
    void invioCompleto() { ricevuti_ = 0; }

    // The received text: what arrived before the answer (the login answers, anything else the server
    // said); the answer itself is in its file only.
    const QString& testo() const { return testo_; }
    // Characters received since the last completed send.
    qint64 ricevuti() const { return ricevuti_; }
    // The answer's file, nullptr before its first piece (and after TroppoGrande).
    FileRisposta* file() const { return file_.get(); }
    // The file, taken over by the caller.
    std::unique_ptr<FileRisposta> prendiFile() { return std::move(file_); }

private:
    QString cartella_;
    QString testo_;
    QString dallInvio_;
    qint64 ricevuti_ = 0;
    bool accettato_ = false;
    std::unique_ptr<FileRisposta> file_;
};

} // namespace tiv::clientsala
