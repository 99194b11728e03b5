#pragma once

// The waits and the actions of a portal window on its browser. Every wait lets the window's events run and
// is bounded by the browser's limit; an action runs inside the window's events, so a window closed while one
// runs is hidden, the action's waits end at once, and the window goes once the action has returned.

#include "platform/browser/browser.h"

#include <QString>

#include <functional>

class QPlainTextEdit;
class QWidget;

namespace tiv::gestori {

// Thrown by a wait that reached the limit, or when the window closed meanwhile.
struct Annullata {};

class AttesePortale {
public:
    AttesePortale(QWidget* finestra, browser::Browser* browser)
        : finestra_(finestra)
        , browser_(browser) {}

    // Until the condition holds, within the browser's limit or `limite` ms.
    void attendi(const std::function<bool()>& condizione, int limite = -1);
    // Until no load is pending (AttendiDocumento).
    void documento();
    // The body's markup read (tried again until it reads), cleaned by PulisciTesto, shown in `risposta`.
    QString pagina(QPlainTextEdit* risposta);
    // Runs an action: a wait that gave up calls `rinuncia`; once the outermost action has returned, a window
    // closed meanwhile goes.
    void azione(const std::function<void()>& passi, const std::function<void()>& rinuncia);
    // The login page still holds its user field: the login was refused (also when the page does not answer).
    bool paginaDiAccesso(const QString& campoUtente);
    // At the window's close: true while an action runs, the window then hidden and its waits ending.
    bool rinviaChiusura();

    bool inCorso() const { return inCorso_ > 0; }
    bool chiusa() const { return chiusa_; }

private:
    QWidget* finestra_;
    browser::Browser* browser_;
    int inCorso_ = 0;
    bool chiusa_ = false;
};

} // namespace tiv::gestori
