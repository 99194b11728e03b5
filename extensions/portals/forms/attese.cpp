/*
 * Makes the browser's bounded waits throw Annullata on a time-out or a close, and keeps a window
 * alive while actions run. rinviaChiusura sets chiusa_, which ends the wait in progress; azione
 * catches the exception and counts nested calls, so that only the outermost one closes the window.
 */
#include "extensions/portals/forms/attese.h"

#include "extensions/portals/core/portale.h"

#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace tiv::gestori {

void AttesePortale::attendi(const std::function<bool()>& condizione, int limite) {
    const bool fatto = browser_->attendi([&] { return chiusa_ || condizione(); }, limite);
    if (!fatto || chiusa_)
        throw Annullata{};
}

void AttesePortale::documento() {
    if (chiusa_ || !browser_->attendiDocumento() || chiusa_)
        throw Annullata{};
}

QString AttesePortale::pagina(QPlainTextEdit* risposta) {
    std::optional<QString> letta;
    attendi([&] { return (letta = browser_->corpo()).has_value(); });
    PulisciTesto(*letta);
    risposta->setPlainText(*letta);
    return *letta;
}

void AttesePortale::azione(const std::function<void()>& passi, const std::function<void()>& rinuncia) {
    ++inCorso_;
    try {
        passi();
    } catch (const Annullata&) {
        rinuncia();
    }
    if (--inCorso_ == 0 && chiusa_) {
        chiusa_ = false;
        // Queued, not called, so that the slot which started the action unwinds before the window
        // closes; finestra_ as context drops the close if the window is destroyed first.
        QTimer::singleShot(0, finestra_, [f = finestra_] { f->close(); });
    }
}

bool AttesePortale::paginaDiAccesso(const QString& campoUtente) {
    const QVariant campo = browser_->valutaScript(
        QStringLiteral("!!(document.getElementById('%1') || document.getElementsByName('%1')[0])")
            .arg(campoUtente));
    return campo.typeId() != QMetaType::Bool || campo.toBool();
}

bool AttesePortale::rinviaChiusura() {
    if (inCorso_ == 0)
        return false;
    chiusa_ = true;
    finestra_->hide();
    return true;
}

} // namespace tiv::gestori
