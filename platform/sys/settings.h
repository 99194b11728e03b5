#pragma once

// The per-user store that stands for the Windows registry values: one QSettings INI file per
// application name under <GenericConfigLocation>/Tivorex/, with the section as the group and the key as the
// key, names kept as the system gives them ("TivSala"/"Login"/"User"). As in the registry, names are found
// without regard to case (an existing spelling is kept when a value is written again); a section "A\B" (or
// "A/B") is the sub-section B of A, as a registry subkey. Platform settings (work folder, development
// folders, keyboard program, document opener) live in the application "Tivorex".

#include <QString>
#include <QStringList>

namespace tiv::sys {

class UserSettings {
public:
    // The stored text, or def when the value is not there.
    static QString get(const QString& app, const QString& section, const QString& key,
                       const QString& def = {});
    static bool contains(const QString& app, const QString& section, const QString& key);
    // Writes the value at once.
    static void save(const QString& app, const QString& section, const QString& key, const QString& value);
    // Removes the value, or the whole section when key is empty.
    static void remove(const QString& app, const QString& section, const QString& key = {});
    // The keys of a section, as stored.
    static QStringList keys(const QString& app, const QString& section);
    // The file that holds the values of an application.
    static QString fileName(const QString& app);

    // The platform's own application name and the sections and keys it uses.
    static inline const QString Platform = QStringLiteral("Tivorex");
    static inline const QString PathsSection = QStringLiteral("Percorsi");
    static inline const QString ProgramsSection = QStringLiteral("Programmi");
};

} // namespace tiv::sys
