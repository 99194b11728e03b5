/*
 * Builds the login and query messages as Windows-1252 bytes, sorts each arriving piece by the
 * stage the exchange has reached, and writes the answer to a file of its own. Until that file
 * exists, LetturaRisposta::ricevi compares the text gathered since the last inviato() with the two
 * login answers; the piece holding the answer's opening tag creates the file. Later pieces go to
 * FileRisposta as raw bytes. Each message sent must be reported through inviato(), or the previous
 * reply would stay in front of the next one and spoil the comparison.
 */
#include "extensions/sync/core/protocollo.h"

#include "platform/sys/cp1252.h"
#include "platform/sys/error.h"

#include <QDir>
#include <QRandomGenerator>

namespace tiv::clientsala {

namespace {

const QString LoginOk = QStringLiteral("Login Ok");
const QString Rifiuto = QStringLiteral("Collegamento Rifiutato");
const QString InizioRisposta = QStringLiteral("<xml xmlns:s=");

// Strict beginning only: "Login" passes for "Login Ok", the complete answer does not. An empty
// text passes too, so an empty piece means waiting.
bool inizioProprio(const QString& testo, const QString& risposta) {
    return testo.size() < risposta.size() && risposta.startsWith(testo, Qt::CaseInsensitive);
}

} // namespace

QByteArray messaggioLogin(const QString& codice, const QString& password) {
    return sys::toWindows1252(QStringLiteral("<<<Utente>>>") + codice + QStringLiteral(";;;<<<Password>>>") +
                              password + QStringLiteral(":::"));
}

QByteArray messaggioQuery(const QString& query) {
    return sys::toWindows1252(QStringLiteral("<<<RunQuery>>>Ricerca;;;<<<Query>>>") + query +
                              QStringLiteral(":::"));
}

FileRisposta::FileRisposta(const QString& cartella, const std::function<quint64()>& numero) {
    const QString base = cartella.endsWith(u'/') ? cartella : cartella + u'/';
    for (int prova = 0; prova < 100; ++prova) {
        file_.setFileName(
            base + QStringLiteral("File") +
            QString::number(numero ? numero()
                                   : QRandomGenerator::system()->bounded(Q_UINT64_C(1000000000000))) +
            QStringLiteral(".xml"));
        // NewOnly checks and creates in one step, so a file that already has this name is never
        // overwritten.
        if (file_.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return;
        // The name is free and the open still failed, so another number would not help. The link
        // is tested separately because exists() is false for a link whose target is missing.
        if (!file_.exists() && !QFileInfo(file_.fileName()).isSymLink())
            break;
    }
    throw Error(err::FileAccess, QStringLiteral("Impossibile creare il file della risposta in %1: %2")
                                     .arg(QDir::toNativeSeparators(cartella), file_.errorString()));
}

FileRisposta::~FileRisposta() {
    file_.close();
    file_.remove();
}

bool FileRisposta::scrivi(const QByteArray& pezzo) {
    // Tested before writing, so a refused piece leaves file and count unchanged; reaching the
    // limit exactly is still accepted.
    if (scritti_ + pezzo.size() > MassimoRisposta)
        return false;
    if (file_.write(pezzo) != pezzo.size())
        throw Error(err::FileAccess,
                    QStringLiteral("Scrittura della risposta non riuscita: ") + file_.errorString());
    scritti_ += pezzo.size();
    return true;
}

void FileRisposta::chiudi() {
    if (!file_.isOpen())
        return;
    // Flushed by hand because close() ignores the errors of its own flush, and buffered data may
    // fail only here.
    const bool scritto = file_.flush();
    file_.close();
    if (!scritto || file_.error() != QFileDevice::NoError)
        throw Error(err::FileAccess,
                    QStringLiteral("Scrittura della risposta non riuscita: ") + file_.errorString());
}

LetturaRisposta::LetturaRisposta(QString cartella)
    : cartella_(std::move(cartella)) {}

void LetturaRisposta::inviato() {
    dallInvio_.clear();
}

LetturaRisposta::Esito LetturaRisposta::ricevi(const QByteArray& pezzo) {
    // A single-byte code page: one character per byte.
    ricevuti_ += pezzo.size();
    // Once the file exists nothing is read as text, so data that happens to spell a login answer
    // has no effect.
    if (!file_) {
        const QString testo = sys::fromWindows1252(pezzo);
        testo_ += testo;
        dallInvio_ += testo;
        // The whole text since the send is compared: "Login" gives Attesa, then " Ok" completes
        // it.
        if (!accettato_ && dallInvio_.compare(LoginOk, Qt::CaseInsensitive) == 0) {
            accettato_ = true;
            testo_.clear();
            return Esito::LoginOk;
        }
        if (dallInvio_.compare(Rifiuto, Qt::CaseInsensitive) == 0)
            return Esito::Rifiutato;
        // After acceptance only the refusal is still waited for in parts.
        if ((!accettato_ && inizioProprio(dallInvio_, LoginOk)) || inizioProprio(dallInvio_, Rifiuto))
            return Esito::Attesa;
        if (!testo.contains(InizioRisposta, Qt::CaseInsensitive))
            return Esito::Altro;
        file_ = std::make_unique<FileRisposta>(cartella_);
    }
    if (!file_->scrivi(pezzo)) {
        // Destroying the object also removes the partial file from the disk.
        file_.reset();
        return Esito::TroppoGrande;
    }
    return Esito::Risposta;
}

} // namespace tiv::clientsala
