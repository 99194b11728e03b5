/*
 * Opens the shared head-office connection and hands it a callback that shows an error's
 * description in a critical box titled TivClientSala.
 */
#include "extensions/sync/remota.h"

#include "extensions/sync/core/sede.h"
#include "platform/ui/messages.h"

namespace tiv::clientsala {

bool ApriConnessioneRemota(data::Recordset& impostazioni, const QString& percorso) {
    return connessioneSede().ApriConnessioneRemota(impostazioni, percorso, [](const QString& descrizione) {
        ui::msgBoxFrom(QStringLiteral("TivClientSala"), descrizione, ui::Critical);
    });
}

} // namespace tiv::clientsala
