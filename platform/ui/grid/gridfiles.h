#pragma once

// The files a grid writes: its layout files and its exports. Each is written whole through a temporary file
// beside it that is renamed over the old one at the end, so a failed or interrupted write leaves the old file
// as it was and never a half file.

#include <QString>
#include <functional>

class QIODevice;
class QSaveFile;

namespace tiv::ui {

namespace griderr {
constexpr int LayoutNotFound = 6166;   // no such file, no layout of that name in it, or a file not of ours
constexpr int LayoutUnreadable = 6167; // a layout file of ours that cannot be read
constexpr int FileNotWritten = 75;     // a file that cannot be written (path or file access error)
} // namespace griderr

// The last step of a whole-file write: it puts the finished temporary file in place of the target. Tests
// hand in one that fails.
using CommitStep = std::function<bool(QSaveFile&)>;

// Writes `path` whole: `fill` writes the content into the device. The folders of the path are found without
// regard to case, and what is missing is created with the spelling given. Any failure (the folder, the
// writing, the commit) raises tiv::Error griderr::FileNotWritten naming the file and the system's reason, and
// leaves the old file whole. An exception out of `fill` leaves it whole too and goes on to the caller.
void writeFileWhole(const QString& path, const std::function<void(QIODevice&)>& fill,
                    const CommitStep& commit = {});

// The file of that name as it stands on disk, each component found without regard to case; the name as given
// when it does not exist.
QString existingSpelling(const QString& path);

} // namespace tiv::ui
