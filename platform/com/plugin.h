#pragma once

// How a plugin library declares its creatable classes. A library written as
//
//     TIV_COM_PLUGIN("TivManutenzione", "1.0.68",
//                    {"TivManutenzione.Configura", [] { return new Configura; }})
//
// exports the entries the object registry looks for: its metadata (library, version, ProgIDs), object
// creation by ProgID, and self-registration / unregistration in the per-user registration store.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

namespace tiv::com {

// One creatable class: its ProgID ("Library.Class") and how to make a new object of it.
struct PluginClass {
    QString progId;
    std::function<QObject*()> create;
};

// What a plugin library says about itself.
struct PluginDeclaration {
    QString library;
    QString version; // "major.minor.revision"
    std::vector<PluginClass> classes;
};

// Names and signatures of the entries a plugin library exports.
inline constexpr char MetadataEntry[] = "tivComMetadata";
inline constexpr char CreateEntry[] = "tivComCreate";
inline constexpr char RegisterEntry[] = "DllRegisterServer";
inline constexpr char UnregisterEntry[] = "DllUnregisterServer";
using MetadataFunction = const char* (*)();
using CreateFunction = QObject* (*)(const char* progId);
using RegisterFunction = int (*)();

// Result of the registration entries: 0 as the platform's success code, anything else a failure.
inline constexpr int RegistrationSucceeded = 0;
inline constexpr int RegistrationFailed = 1;

namespace plugin {
// The work behind the exported entries; plugins reach these through TIV_COM_PLUGIN only.
QByteArray metadata(const PluginDeclaration& declaration);
QObject* create(const PluginDeclaration& declaration, const char* progId) noexcept;
// addressInLibrary is any address inside the plugin: it tells which file the plugin was loaded from.
int registerServer(const PluginDeclaration& declaration, const void* addressInLibrary) noexcept;
int unregisterServer(const PluginDeclaration& declaration) noexcept;
} // namespace plugin

} // namespace tiv::com

#define TIV_COM_EXPORT extern "C" __attribute__((visibility("default")))

#define TIV_COM_PLUGIN(libraryName, versionText, ...)                                                        \
    namespace {                                                                                              \
    const ::tiv::com::PluginDeclaration& tivComDeclaration() {                                               \
        static const ::tiv::com::PluginDeclaration declaration{                                              \
            QStringLiteral(libraryName), QStringLiteral(versionText), {__VA_ARGS__}};                        \
        return declaration;                                                                                  \
    }                                                                                                        \
    }                                                                                                        \
    TIV_COM_EXPORT const char* tivComMetadata() {                                                            \
        static const QByteArray text = ::tiv::com::plugin::metadata(tivComDeclaration());                    \
        return text.constData();                                                                             \
    }                                                                                                        \
    TIV_COM_EXPORT QObject* tivComCreate(const char* progId) {                                               \
        return ::tiv::com::plugin::create(tivComDeclaration(), progId);                                      \
    }                                                                                                        \
    TIV_COM_EXPORT int DllRegisterServer() {                                                                 \
        return ::tiv::com::plugin::registerServer(tivComDeclaration(), &tivComDeclaration());                \
    }                                                                                                        \
    TIV_COM_EXPORT int DllUnregisterServer() {                                                               \
        return ::tiv::com::plugin::unregisterServer(tivComDeclaration());                                    \
    }
