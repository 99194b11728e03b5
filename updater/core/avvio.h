#pragma once

// The start of the updater: the installation folder from the command line, its temp folder and the lock that
// lets one updater at a time work on an installation.

#include <QString>

#include <memory>
#include <optional>

class QLockFile;

namespace tiv::updara {

// The installation folder of a command line: the text before its first ",", with "/" appended when missing;
// fewer than 3 characters there give the installation the program belongs to (the folder above
// `cartellaProgramma`, the program's own folder). Nothing when the line holds no ",".
std::optional<QString> cartellaInstallazione(const QString& riga, const QString& cartellaProgramma);

// The installation's temp folder, ending in "/": an existing "temp" found without regard to case, else a new
// "Temp". Failing to make it is ignored (the path is given all the same).
QString cartellaTemp(const QString& installazione);

// The lock file of the updater in an installation's temp folder ("UpdaraS.lock"), held while the object
// lives. A lock left by a process that has ended is taken over.
class Blocco {
public:
    enum Esito {
        Preso,         // the lock is held
        Occupato,      // another updater, still running, holds it
        NonDisponibile // the lock file cannot be written (no temp folder, no right): nothing is held
    };

    explicit Blocco(const QString& cartellaTemp);
    ~Blocco();
    Blocco(const Blocco&) = delete;
    Blocco& operator=(const Blocco&) = delete;

    Esito esito() const { return esito_; }

private:
    std::unique_ptr<QLockFile> file_;
    Esito esito_ = NonDisponibile;
};

inline constexpr const char* FileBlocco = "UpdaraS.lock";

} // namespace tiv::updara
