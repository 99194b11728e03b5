#include "updater/program/fine.h"

#include "platform/ui/messages.h"

namespace tiv::updara {

RichiestaPassword richiestaPasswordArchivio() {
    return [] { return ui::inputBox(QStringLiteral("Please Enter The Password!"), {}, {}, true); };
}

} // namespace tiv::updara
