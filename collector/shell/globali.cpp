/*
 * Gives the collector's windows their one shared set of values and answers two questions from
 * stored text, the driver's configuration file and the handling of movements, both ignoring case.
 */
#include "collector/shell/globali.h"

#include "platform/sys/settings.h"

namespace tiv::collector {

Globali& globali() {
    // Built at the first call, whichever code makes it.
    static Globali g;
    return g;
}

QString Globali::fileConfigurazione() const {
    return TipoModem.compare(u"gsm", Qt::CaseInsensitive) == 0 ? QStringLiteral("Config.Mod")
                                                               : QStringLiteral("Config.rda");
}

bool leggiGestioneSpostamenti() {
    return sys::UserSettings::get(QStringLiteral("Tivora III"), QStringLiteral("Esporta"),
                                  QStringLiteral("Spostamenti"), QStringLiteral("Si"))
               .compare(u"Si", Qt::CaseInsensitive) == 0;
}

} // namespace tiv::collector
