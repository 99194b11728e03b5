#pragma once

// The update server the installation is set to, from the menu database's settings.

#include <QString>

namespace tiv::updara {

// The text at "Updara" / "Server" of the installation's menu database (blanks around taken away); empty when
// none is set or the database cannot be read.
QString serverAggiornamenti(const QString& installazione);

} // namespace tiv::updara
