#pragma once

// The per-user registration store: which library file creates the objects of each ProgID.

#include <QString>
#include <QStringList>
#include <optional>

namespace tiv::com {

struct ClassRegistration {
    QString progId;    // as the library spells it
    QString className; // the part after the library name: "Configura" of "TivManutenzione.Configura"
    QString library;   // absolute path of the library file
    QString version;   // the library's "major.minor.revision"
};

// The store's file: <per-user configuration folder>/Tivorex/oggetti.ini.
QString registryFile();

// Records each ProgID (case ignored; a new registration replaces an older one) as created by the
// library file. False when the store cannot be written.
bool registerClasses(const QString& libraryFile, const QString& version, const QStringList& progIds);
// Removes the ProgIDs from the store. False when the store cannot be written.
bool unregisterClasses(const QStringList& progIds);
// The registration of a ProgID, the letter case ignored; nothing when it is not registered.
std::optional<ClassRegistration> findClass(const QString& progId);

} // namespace tiv::com
