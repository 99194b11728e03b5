#pragma once

// The library's head-office connection as its windows open it: a failure is shown in a box.

#include <QString>

namespace tiv::data {
class Recordset;
}

namespace tiv::clientsala {

// Opens the library's head-office connection again on `stringaconnessione` of the settings row current in
// `impostazioni`, an Access file's relative path taken from the installation folder `percorso`. On failure
// the error's description in a box with the error icon and the library's title, and false.
bool ApriConnessioneRemota(data::Recordset& impostazioni, const QString& percorso);

} // namespace tiv::clientsala
