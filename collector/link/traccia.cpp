/*
 * Sends each driver message to a trace file, to the text of a trace window, or to both, as each is
 * switched on. handle_ carries the file's state: -1 from segnaApertura, 1 from apri, 0 from
 * chiudi.
 */
#include "collector/link/traccia.h"

#include "platform/sys/error.h"

namespace tiv::collector {

Traccia::Traccia(Orologio orologio)
    : orologio_(std::move(orologio)) {}

void Traccia::segnaApertura() {
    handle_ = -1;
}

void Traccia::apri(const QString& file) {
    chiudi();
    auto f = std::make_unique<QFile>(file);
    if (!f->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        throw Error::fileAccess(file, f->errorString());
    // Stored only once open: after a failure the handle stays 0 and messages skip the file.
    file_ = std::move(f);
    handle_ = 1;
}

void Traccia::chiudi() {
    file_.reset();
    handle_ = 0;
}

QString Traccia::prefisso(const QDateTime& quando) {
    return quando.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss,zzz: "));
}

void Traccia::sendMessage(const QString& messaggio) {
    if (handle_ != 0) {
        // This also leaves the window's text untouched.
        if (!file_)
            throw Error(52, QStringLiteral("Nome o numero di file non valido"));
        const QByteArray riga = (prefisso(orologio_()) + messaggio).toLatin1();
        if (file_->write(riga) != riga.size())
            throw Error::fileAccess(file_->fileName(), file_->errorString());
    }
    if (vistaAttiva_) {
        // The length is tested before appending, so the text can pass the limit by one message.
        const bool taglio = testoVista_.size() > LimiteVista;
        if (taglio)
            testoVista_ = testoVista_.right(TenutiVista);
        testoVista_ += messaggio;
        if (cambioVista_)
            cambioVista_(messaggio, taglio);
    }
}

} // namespace tiv::collector
