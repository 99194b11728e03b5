/*
 * Does the work behind a plugin library's exported entries, from its declaration: it describes the
 * classes as JSON, makes an object by ProgID, and adds or removes the ProgIDs in the per-user
 * store. The object registry resolves the entries by name and checks the metadata for a ProgID
 * before it asks for the object. Nothing is kept between calls, and failed creation or
 * registration comes back as a null object or a result code.
 */
#include "platform/com/plugin.h"

#include "platform/com/registry.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <dlfcn.h>

namespace tiv::com::plugin {

namespace {

// Everything after the first dot: "A.B.C" gives "B.C", and a name without a dot gives an empty
// text.
QString classNameOf(const QString& progId) {
    return progId.section(QLatin1Char('.'), 1);
}

QStringList progIdsOf(const PluginDeclaration& declaration) {
    QStringList ids;
    for (const PluginClass& c : declaration.classes)
        ids << c.progId;
    return ids;
}

} // namespace

QByteArray metadata(const PluginDeclaration& declaration) {
    QJsonArray classes;
    // createObject's check looks up "classes" and "progId" by these spellings; renaming either
    // would make every ProgID seem undeclared.
    for (const PluginClass& c : declaration.classes)
        classes.append(QJsonObject{{"progId", c.progId}, {"class", classNameOf(c.progId)}});
    const QJsonObject root{
        {"library", declaration.library}, {"version", declaration.version}, {"classes", classes}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

QObject* create(const PluginDeclaration& declaration, const char* progId) noexcept {
    if (!progId)
        return nullptr;
    const QString wanted = QString::fromUtf8(progId);
    for (const PluginClass& c : declaration.classes) {
        if (c.progId.compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        // Nothing may cross the C entry as an exception: a failing factory is a null object.
        try {
            return c.create ? c.create() : nullptr;
        } catch (...) {
            return nullptr;
        }
    }
    return nullptr;
}

int registerServer(const PluginDeclaration& declaration, const void* addressInLibrary) noexcept {
    try {
        Dl_info info{};
        if (!dladdr(addressInLibrary, &info) || !info.dli_fname)
            return RegistrationFailed;
        // The path is made absolute because the store is read later by processes with other
        // working directories.
        const QString file = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
        return registerClasses(file, declaration.version, progIdsOf(declaration)) ? RegistrationSucceeded
                                                                                  : RegistrationFailed;
    } catch (...) {
        return RegistrationFailed;
    }
}

int unregisterServer(const PluginDeclaration& declaration) noexcept {
    try {
        return unregisterClasses(progIdsOf(declaration)) ? RegistrationSucceeded : RegistrationFailed;
    } catch (...) {
        return RegistrationFailed;
    }
}

} // namespace tiv::com::plugin
