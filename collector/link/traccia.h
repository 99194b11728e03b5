#pragma once

// The driver trace: a file while it is switched on, and the trace window's text while the window is shown.
// Callers end their lines themselves.

#include "collector/link/registri.h"

#include <QFile>
#include <QString>

#include <functional>
#include <memory>

namespace tiv::collector {

class Traccia {
public:
    explicit Traccia(Orologio orologio);

    // The file handle as the driver tests it: 0 closed, -1 while the link opens, positive while open.
    int handle() const { return handle_; }
    void segnaApertura();
    // Opens `file` for appending (error 75 when it cannot be); closes the file when one is open.
    void apri(const QString& file);
    void chiudi();

    // The prefix of a file line: "dd/MM/yyyy HH:mm:ss,zzz: ".
    static QString prefisso(const QDateTime& quando);
    // Writes the message to the file (prefix first) when it is open, and to the window's text when the
    // window is shown. A write that fails is a tiv::Error for the caller.
    void sendMessage(const QString& messaggio);

    // The trace window: shown or not (`txtViewActive`), its text, and who is told of a change.
    bool vistaAttiva() const { return vistaAttiva_; }
    void impostaVistaAttiva(bool attiva) { vistaAttiva_ = attiva; }
    const QString& testoVista() const { return testoVista_; }
    void impostaTestoVista(const QString& testo) { testoVista_ = testo; }
    // Called with the window's new text and whether it was cut (else only the message was appended).
    void suCambioVista(std::function<void(const QString& aggiunto, bool tagliato)> f) {
        cambioVista_ = std::move(f);
    }
    static constexpr int LimiteVista = 20000;
    static constexpr int TenutiVista = 5000;

private:
    Orologio orologio_;
    int handle_ = 0;
    std::unique_ptr<QFile> file_;
    bool vistaAttiva_ = false;
    QString testoVista_;
    std::function<void(const QString&, bool)> cambioVista_;
};

} // namespace tiv::collector
