/*
 * Resolves the target to its spelling on disk, makes sure its folder is there, lets the caller's
 * callback fill a QSaveFile and then commits it. A failure found here leaves as one Error built
 * from the path and a reason, while an exception from the callback passes through unchanged.
 */
#include "platform/ui/grid/gridfiles.h"

#include "platform/sys/error.h"
#include "platform/sys/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace tiv::ui {

namespace {

Error notWritten(const QString& path, const QString& reason) {
    return Error(
        griderr::FileNotWritten,
        QStringLiteral("Impossibile scrivere il file %1: %2").arg(QDir::toNativeSeparators(path), reason),
        QStringLiteral("DataGrid"));
}

} // namespace

QString existingSpelling(const QString& path) {
    return sys::resolvePath(QString(), QFileInfo(path).absoluteFilePath());
}

void writeFileWhole(const QString& path, const std::function<void(QIODevice&)>& fill,
                    const CommitStep& commit) {
    const QString target = existingSpelling(path);
    const QString folder = QFileInfo(target).absolutePath();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        throw notWritten(
            target,
            QStringLiteral("la cartella %1 non può essere creata").arg(QDir::toNativeSeparators(folder)));
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        throw notWritten(target, file.errorString());
    fill(file); // an exception leaves the temporary file behind, and QSaveFile removes it
    // The callback returns nothing, so a write that failed inside it shows only in the file's
    // error state. It is checked before the commit step runs, so a custom step never receives a
    // file already in error.
    if (file.error() != QFileDevice::NoError) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw notWritten(target, reason);
    }
    const bool committed = commit ? commit(file) : file.commit();
    if (!committed) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw notWritten(target, reason.isEmpty() ? QStringLiteral("scrittura non completata") : reason);
    }
}

} // namespace tiv::ui
