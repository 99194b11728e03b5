#pragma once

// The update installer bin/utility, which the shell starts when an update of the updater waits: the updater
// and the patch program, kept in temp/ as "UpdaraS.exe.zip" and "PatchUpdate.exe.zip" by the commit, put in
// place while no updater runs.

#include <QString>

namespace tiv::updara {

// Exit statuses of bin/utility.
inline constexpr int InstallatoreFatto = 0;
inline constexpr int InstallatoreFallito = 1; // an archive could not be installed (it stays, with a log line)

// With the updater's lock held: an interrupted commit completed, then each kept archive's one member (of the
// program's name, letter case ignored) extracted beside its program, renamed over it with the archive's time
// and the archive deleted. `attesaMs` is the pause between two tries of the lock.
int installaAggiornamentiTenuti(const QString& installazione, int attesaMs = 500);

} // namespace tiv::updara
