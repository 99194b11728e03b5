#pragma once

// The FTP transfers of the remote mode through libcurl, one handle per transfer, in binary mode, on the
// remote folder "/Vosko"; TLS is used whenever the server offers it. Each call blocks until its transfer has
// ended: the windows run them in a worker thread.

#include <QString>
#include <QStringList>

#include <memory>

namespace tiv::collector {

struct AccessoFtp {
    QString host;
    QString utente;
    QString password;
    quint16 porta = 21;
    // The certificates trusted for TLS; empty: the system's.
    QString certificati;
};

class FtpRemoto {
public:
    explicit FtpRemoto(AccessoFtp accesso);
    ~FtpRemoto();
    FtpRemoto(FtpRemoto&&) noexcept;
    FtpRemoto(const FtpRemoto&) = delete;
    FtpRemoto& operator=(const FtpRemoto&) = delete;

    enum class Apertura { Aperta, NonConnessa, CartellaNonRaggiunta };
    // Connects, logs in and changes to the remote folder, moving nothing; `errore` gets the failure's text.
    Apertura apri(QString& errore) const;
    // The names of the remote folder, in the server's order; the error's text, empty on success.
    QString lista(QStringList& nomi) const;
    // Fetches `nome` into `cartella` under the same name. The bytes go to a temporary file there, renamed
    // over the target only once the transfer ended well.
    QString scarica(const QString& nome, const QString& cartella) const;
    // Sends the local `file` as `nome` into the remote folder.
    QString invia(const QString& file, const QString& nome) const;

    struct Curl;

private:
    AccessoFtp accesso_;
    std::unique_ptr<Curl> curl_;
};

} // namespace tiv::collector
