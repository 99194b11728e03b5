#include "extensions/cashday/conteggi.h"

#include "platform/sys/error.h"
#include "platform/ui/messages.h"

namespace tiv::conteggi {

void mostraErrore(const std::exception& e) {
    const auto* errore = dynamic_cast<const Error*>(&e);
    ui::msgBoxFrom(QString::fromLatin1(Libreria),
                   errore ? QString::number(errore->number()) + QStringLiteral(" - ") + errore->description()
                          : QString::fromUtf8(e.what()),
                   ui::OkOnly | ui::Critical);
}

} // namespace tiv::conteggi
