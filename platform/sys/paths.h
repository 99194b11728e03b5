#pragma once

// Paths of the installation and of the user, and small file helpers.

#include <QString>
#include <QStringView>

namespace tiv::sys {

// A folder as `Percorso` holds it: "\" read as "/", made absolute, ending in exactly one "/".
QString installationFolder(QString folder);

// base + relative with "\" read as "/", each component that exists found without regard to case (an exact
// match first, else the first case-insensitive one in directory order sorted by name); components from the
// first missing one on are kept as written. "." components are dropped and ".." goes up. An absolute
// `relative` ignores base. The spelling of base is kept; a "/" is put between the two when needed; a trailing
// "/" of relative is kept.
QString resolvePath(const QString& base, const QString& relative);

// The program named by a stored path: "bin\X.exe" → base + "bin/X", "X.dll"/"X.ocx" (in bin\ or
// with no folder) → base + "bin/X.so", found as resolvePath finds it. Other names are resolved as they are.
QString programPath(const QString& base, const QString& stored);
// The same name as a relative path ("bin\X.exe" → "bin/X"), the installation not looked into.
QString programName(const QString& stored);

// The private per-user work folder that stands for "c:\temp1": the setting "Tivorex"/"Percorsi"/
// "Lavoro", by default <cache>/tivorex/temp1; created (mode 0700) when missing. Ends in "/".
QString workFolder();
// The development folders of "Runtime" and "Debug" (settings "Tivorex"/"Percorsi"/"Runtime" and "Debug"); ""
// when not set, else ending in "/".
QString runtimeFolder();
QString debugFolder();

// folder + stem + n + extension, with n the drawn number or the next one above it whose file does not exist
// yet, so that an export never replaces an earlier one.
QString nextFreeFile(const QString& folder, const QString& stem, qint64 n, const QString& extension);

// Creates the folder and its parents; failure is ignored (the result tells whether the folder is there).
bool makeFolder(const QString& folder);
// Copies `from` to `to`, replacing `to` when it exists (through a temporary file beside it).
bool copyReplacing(const QString& from, const QString& to);
// A file written whole: a writer fills the temporary file beside the target by its path, and commit() puts it
// in the target's place (readable by all, writable by the owner). An existing target the user may not write
// is refused, as a write in place would be, even where the folder would let it be replaced. Until then, and
// after any failure, the target stays as it was, and the temporary file goes with the object. Failures are
// tiv::Error 75 naming the target.
class ReplacingFile {
public:
    explicit ReplacingFile(const QString& target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    const QString& temporaryPath() const { return temp_; }
    void commit();

private:
    QString target_;
    QString temp_;
    bool committed_ = false;
};

// A unique, newly created empty file in the system temp folder: <temp>/<prefix><random>.tmp ("LRP…").
QString tempFileName(QStringView prefix);
// True when a file or folder of that path exists (the path resolved without case, as resolvePath does).
bool fileExists(const QString& path);

} // namespace tiv::sys
