#pragma once

// What the meter library keeps once for all its windows, besides the contract values: the operator code
// taken at Start and the application object of the portal extension it last started.

#include <QObject>
#include <QString>

#include <memory>

namespace tiv::contatori {

inline constexpr char Libreria[] = "TivContatori";

struct StatoLibreria {
    // The application object's User when Start ran.
    QString operatore;
    // The second application object handed to the portal extension; the next start replaces it.
    std::unique_ptr<QObject> applicazionePortale;
};

StatoLibreria& statoLibreria();

} // namespace tiv::contatori
