/*
 * Lays an empty folder tree in a unique temporary directory and lets a test place files in it by
 * relative path.
 */
#include "tests/support/tempinstallation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tiv::test {

TempInstallation::TempInstallation()
    : dir_(QDir::tempPath() + "/tivinst-XXXXXX") {
    QDir root(dir_.path());
    for (const char* sub :
         {"bin", "parametri", "database", "xml", "pers", "temp", "log", "export", "documenti"})
        root.mkpath(QString::fromLatin1(sub));
}

QString TempInstallation::path() const {
    // path() of QTemporaryDir has no trailing slash; file() relies on this one.
    return dir_.path() + "/";
}

QString TempInstallation::file(const QString& relative) const {
    return path() + relative;
}

void TempInstallation::write(const QString& relative, const QByteArray& content) const {
    const QString target = file(relative);
    // QFile does not create missing parent folders, so they come first.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile f(target);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
}

} // namespace tiv::test
