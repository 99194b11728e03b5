#include "platform/com/objects.h"

#include "platform/com/plugin.h"
#include "platform/com/registry.h"
#include "platform/sys/error.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace tiv::com {

namespace {

// Every library loaded by the registry stays loaded until the process ends: objects it created may
// still live anywhere, and a registration that overran its time limit may still be running in it.
class LoadedLibraries {
public:
    QLibrary* load(const QString& absolutePath) {
        std::lock_guard lock(mutex_);
        auto found = libraries_.find(absolutePath);
        if (found != libraries_.end())
            return found->second.get();
        auto library = std::make_unique<QLibrary>(absolutePath);
        if (!library->load())
            return nullptr;
        return libraries_.emplace(absolutePath, std::move(library)).first->second.get();
    }

private:
    std::mutex mutex_;
    std::map<QString, std::unique_ptr<QLibrary>> libraries_;
};

LoadedLibraries& loadedLibraries() {
    // Never destroyed: QLibrary's destructor does not unload, but no exit-time teardown may touch them.
    static auto* libraries = new LoadedLibraries;
    return *libraries;
}

// The library file, loaded; nullptr when it is missing or not a loadable library.
QLibrary* loadFile(const QString& file) {
    const QFileInfo info(file);
    if (!info.isFile())
        return nullptr;
    return loadedLibraries().load(info.absoluteFilePath());
}

// Whether the library's metadata lists the ProgID. A library without metadata is taken at its word.
bool declares(QLibrary* library, const QString& progId) {
    auto metadata = reinterpret_cast<MetadataFunction>(library->resolve(MetadataEntry));
    if (!metadata)
        return true;
    const char* text = metadata();
    if (!text)
        return false;
    const QJsonArray classes = QJsonDocument::fromJson(QByteArray(text)).object().value("classes").toArray();
    for (const QJsonValue& c : classes) {
        if (c.toObject().value("progId").toString().compare(progId, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

QObject* createObject(const QString& progId) {
    const std::optional<ClassRegistration> registration = findClass(progId);
    if (!registration)
        throw Error::standard(err::CannotCreateObject, progId);
    QLibrary* library = loadFile(registration->library);
    if (!library)
        throw Error::standard(err::CannotCreateObject, progId);
    auto create = reinterpret_cast<CreateFunction>(library->resolve(CreateEntry));
    if (!create || !declares(library, registration->progId))
        throw Error::standard(err::CannotCreateObject, progId);
    QObject* object = create(registration->progId.toUtf8().constData());
    if (!object)
        throw Error::standard(err::Automation, progId);
    return object;
}

int registerLibrary(const QString& file, bool unregister, int timeoutMs) {
    QLibrary* library = loadFile(file);
    if (!library)
        return registration::LoadFailed;
    auto entry =
        reinterpret_cast<RegisterFunction>(library->resolve(unregister ? UnregisterEntry : RegisterEntry));
    if (!entry)
        return registration::NoEntry;

    // The promise is shared with the thread, so a thread that outlives the wait still has it to fill.
    auto result = std::make_shared<std::promise<int>>();
    std::future<int> done = result->get_future();
    try {
        std::thread([entry, result] {
            int code = RegistrationFailed;
            try {
                code = entry();
            } catch (...) {
            }
            result->set_value(code);
        }).detach();
    } catch (const std::system_error&) {
        return registration::NoEntry;
    }
    if (done.wait_for(std::chrono::milliseconds(qMax(0, timeoutMs))) != std::future_status::ready)
        return registration::TimedOut;
    return done.get() == RegistrationSucceeded ? registration::Done : registration::EntryFailed;
}

QString libraryVersion(const QString& progId) {
    const std::optional<ClassRegistration> registration = findClass(progId);
    return registration ? registration->version : QString();
}

} // namespace tiv::com
