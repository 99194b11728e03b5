#pragma once

// Objects created by ProgID from the library registered for it, and the registration of libraries.

#include <QObject>
#include <QString>

namespace tiv::com {

// A new object of the ProgID (case ignored); the caller owns it. Throws tiv::Error 429 when the ProgID
// is not registered or its library is missing, cannot be loaded or does not create that ProgID, and
// the automation error (tiv::err::Automation) when the library's factory fails. Libraries stay loaded
// until the process ends.
QObject* createObject(const QString& progId);

// Results of registerLibrary.
namespace registration {
inline constexpr int Done = 0;
inline constexpr int LoadFailed = 1;  // the file is missing or is not a loadable library
inline constexpr int NoEntry = 2;     // no registration entry, or its thread could not be started
inline constexpr int TimedOut = 3;    // the entry did not return within the time limit
inline constexpr int EntryFailed = 4; // the entry returned a failure
} // namespace registration

// Loads the library file and runs its self-registration entry (or its unregistration entry) on a
// worker thread, waiting at most timeoutMs. A registration still running when the wait ends goes on
// in the background; its library is never unloaded.
int registerLibrary(const QString& file, bool unregister, int timeoutMs = 10000);

// The version ("major.minor.revision") registered for the ProgID's library; empty when not registered.
QString libraryVersion(const QString& progId);

} // namespace tiv::com
