#include "platform/com/registry.h"

#include <QSettings>
#include <QStandardPaths>

namespace tiv::com {

namespace {

// Settings keys are case-sensitive on this platform; ProgIDs are not, so each is kept under its lower
// case spelling, with the library's own spelling stored inside.
QString keyOf(const QString& progId) {
    return progId.toLower();
}

// A ProgID is a plain name: "/" and "\" would reach other groups of the store.
bool isPlainName(const QString& progId) {
    return !progId.isEmpty() && !progId.contains(QLatin1Char('/')) && !progId.contains(QLatin1Char('\\'));
}

} // namespace

QString registryFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Tivorex/oggetti.ini");
}

bool registerClasses(const QString& libraryFile, const QString& version, const QStringList& progIds) {
    QSettings store(registryFile(), QSettings::IniFormat);
    for (const QString& progId : progIds) {
        if (!isPlainName(progId))
            return false;
        store.beginGroup(keyOf(progId));
        store.setValue(QStringLiteral("ProgID"), progId);
        store.setValue(QStringLiteral("Class"), progId.section(QLatin1Char('.'), 1));
        store.setValue(QStringLiteral("Library"), libraryFile);
        store.setValue(QStringLiteral("Version"), version);
        store.endGroup();
    }
    store.sync();
    return store.status() == QSettings::NoError;
}

bool unregisterClasses(const QStringList& progIds) {
    QSettings store(registryFile(), QSettings::IniFormat);
    for (const QString& progId : progIds) {
        if (isPlainName(progId))
            store.remove(keyOf(progId));
    }
    store.sync();
    return store.status() == QSettings::NoError;
}

std::optional<ClassRegistration> findClass(const QString& progId) {
    if (!isPlainName(progId))
        return std::nullopt;
    QSettings store(registryFile(), QSettings::IniFormat);
    store.beginGroup(keyOf(progId));
    const QString library = store.value(QStringLiteral("Library")).toString();
    if (library.isEmpty())
        return std::nullopt;
    return ClassRegistration{store.value(QStringLiteral("ProgID")).toString(),
                             store.value(QStringLiteral("Class")).toString(), library,
                             store.value(QStringLiteral("Version")).toString()};
}

} // namespace tiv::com
