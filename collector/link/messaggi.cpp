/*
 * Diverts message boxes to a log file, except those raised through `boxOperatore`, which reach the
 * operator.
 */
#include "collector/link/messaggi.h"

#include <QDir>

namespace tiv::collector {

namespace {

// A depth rather than a flag, so a nested box that closes does not end the outer one's exemption.
int perOperatore = 0;

// `cartella` must end with a separator, because the names are simply appended.
QString registroMessaggi(const QString& cartella) {
    QDir().mkpath(cartella + QStringLiteral("log"));
    return cartella + QStringLiteral("log/Messaggi.txt");
}

} // namespace

MessaggiCollettore::MessaggiCollettore(const QString& cartella)
    : registro_(registroMessaggi(cartella))
    , operatore_(ui::setMessageBackend(this)) {}

MessaggiCollettore::~MessaggiCollettore() {
    // Puts back the earlier backend, so nested instances must be destroyed in reverse order.
    ui::setMessageBackend(operatore_);
}

int MessaggiCollettore::showMessage(const ui::MessageRequest& request) {
    if (perOperatore == 0)
        return registro_.showMessage(request);
    return operatore_ ? operatore_->showMessage(request) : finestre_.showMessage(request);
}

QString MessaggiCollettore::askInput(const ui::InputRequest& request) {
    return registro_.askInput(request);
}

int boxOperatore(const QString& testo, int flags, const QString& titolo) {
    struct Conta {
        Conta() { ++perOperatore; }
        ~Conta() { --perOperatore; }
    } conta;
    return ui::msgBox(testo, flags, titolo);
}

} // namespace tiv::collector
