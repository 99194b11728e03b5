/*
 * Finds files whose stored paths use backslashes and inexact case, supplies the folders named in
 * the user settings, and replaces files through temporaries. Stored paths get forward slashes
 * first, then are matched component by component against the directories on disk; program lookup
 * and the existence test build on that. Replacement has two forms: the copy function reports
 * failure as false, while ReplacingFile throws and needs commit() before it is destroyed, or its
 * temporary file is deleted.
 */
#include "platform/sys/paths.h"

#include "platform/sys/error.h"
#include "platform/sys/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tiv::sys {

namespace {

QString slashes(QString p) {
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

QString withSlash(QString p) {
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

// The entry of `dir` named `name`, exact first, else without case; "" when none.
QString findEntry(const QString& dir, const QString& name) {
    const QString d = dir.isEmpty() ? QStringLiteral("/") : dir;
    QFileInfo exact(withSlash(d) + name);
    // exists() follows links, so a link whose target is gone needs the second test to count as an
    // entry.
    if (exact.exists() || exact.isSymLink())
        return name;
    // Sorting makes the choice repeatable when several entries differ only in case.
    const QStringList entries =
        QDir(d).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    return QString();
}

QString settingFolder(const QString& key) {
    const QString v = UserSettings::get(UserSettings::Platform, UserSettings::PathsSection, key).trimmed();
    // A blank setting has to be caught here, because installationFolder() would turn it into the
    // current directory.
    return v.isEmpty() ? QString() : installationFolder(v);
}

} // namespace

QString installationFolder(QString folder) {
    folder = slashes(folder.trimmed());
    return withSlash(QDir::cleanPath(QDir(folder).absolutePath()));
}

QString resolvePath(const QString& base, const QString& relative) {
    const QString rel = slashes(relative);
    // Left empty for a relative path without a base: the result stays relative and the lookup
    // starts from the current directory.
    QString root;
    if (rel.startsWith(QLatin1Char('/')))
        root = QStringLiteral("/");
    else if (!base.isEmpty())
        root = withSlash(slashes(base));
    const bool trailing = rel.endsWith(QLatin1Char('/')) && rel.size() > 1;
    // Skipping empty parts makes "a//b" read as "a/b".
    const QStringList parts = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);

    // The directory actually looked into (absolute form of root), kept in step with the written result.
    QString lookup = root.isEmpty() ? QDir::currentPath() : root;
    QStringList out;
    // Once false it stays false for the rest of the path, even after a "..", so no more
    // directories are read.
    bool found = true;
    for (const QString& part : parts) {
        if (part == u".")
            continue;
        // The result keeps ".." as written while lookup really moves up, so the components after
        // it are matched in the right directory.
        if (part == u"..") {
            out.append(part);
            lookup = QDir::cleanPath(withSlash(lookup) + QStringLiteral(".."));
            continue;
        }
        QString name = part;
        if (found) {
            const QString e = findEntry(lookup, part);
            if (e.isEmpty())
                found = false;
            else
                name = e;
        }
        out.append(name);
        lookup = withSlash(lookup) + name;
    }
    QString result = root + out.join(QLatin1Char('/'));
    if (trailing && !out.isEmpty())
        result += QLatin1Char('/');
    return result;
}

QString programPath(const QString& base, const QString& stored) {
    return resolvePath(base, programName(stored));
}

QString programName(const QString& stored) {
    QString p = slashes(stored.trimmed());
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    // Without a slash the index is -1, which makes folderPart empty and name the whole text.
    const QString folderPart = p.left(slash + 1);
    QString name = p.mid(slash + 1);
    // The whole folder part is compared, so "BIN/" counts but "bin/sub/" does not, and a .dll
    // there keeps its name. An .exe loses its extension in any folder.
    const bool inBin = folderPart.isEmpty() || folderPart.compare(u"bin/", Qt::CaseInsensitive) == 0;
    if (name.endsWith(u".exe", Qt::CaseInsensitive)) {
        name.chop(4);
        p = folderPart + name;
    } else if ((name.endsWith(u".dll", Qt::CaseInsensitive) || name.endsWith(u".ocx", Qt::CaseInsensitive)) &&
               inBin) {
        name.chop(4);
        // A given folder keeps its spelling: "BIN\X.dll" becomes "BIN/X.so", while a bare "X.ocx"
        // becomes "bin/X.so".
        p = (folderPart.isEmpty() ? QStringLiteral("bin/") : folderPart) + name + QStringLiteral(".so");
    }
    return p;
}

QString workFolder() {
    QString folder = settingFolder(QStringLiteral("Lavoro"));
    if (folder.isEmpty())
        folder = withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)) +
                 QStringLiteral("tivorex/temp1/");
    // Only a folder created here is narrowed to its owner; an existing one keeps its permissions.
    if (!QFileInfo(folder).isDir()) {
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return folder;
}

QString runtimeFolder() {
    return settingFolder(QStringLiteral("Runtime"));
}

QString debugFolder() {
    return settingFolder(QStringLiteral("Debug"));
}

QString nextFreeFile(const QString& folder, const QString& stem, qint64 n, const QString& extension) {
    // Captures n by reference, so each call names the current number: drawn 7 with 7 and 8 taken
    // gives 9. The folder is joined as it is and must already end in "/".
    auto name = [&] { return folder + stem + QString::number(n) + extension; };
    while (QFileInfo::exists(name()))
        ++n;
    return name();
}

bool makeFolder(const QString& folder) {
    const QString f = slashes(folder);
    if (f.isEmpty())
        return false;
    QDir().mkpath(f);
    // Asks the disk rather than mkpath, so the answer describes the folder itself.
    return QFileInfo(f).isDir();
}

namespace {

// A rename would replace a file the user may not write as long as the folder is writable: an existing
// target must be writable by the process's effective ids.
void checkWritable(const QString& target) {
    const QByteArray path = QFile::encodeName(QFileInfo(target).absoluteFilePath());
    // A missing parent folder also returns here; the constructor then fails when it opens its
    // temporary file.
    if (::faccessat(AT_FDCWD, path.constData(), F_OK, AT_EACCESS) != 0)
        return; // nothing there yet
    if (::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0)
        throw Error::fileAccess(target, QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

ReplacingFile::ReplacingFile(const QString& target)
    : target_(target) {
    checkWritable(target);
    const QFileInfo info(target);
    // Placed in the target's folder because rename() works only within one file system.
    QTemporaryFile temp(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                        QStringLiteral(".XXXXXX"));
    if (!temp.open())
        throw Error::fileAccess(target, temp.errorString());
    // The file must outlive this local object, as the writer opens it by path; from here on the
    // destructor of ReplacingFile removes it.
    temp.setAutoRemove(false);
    temp_ = temp.fileName();
}

ReplacingFile::~ReplacingFile() {
    if (!committed_)
        QFile::remove(temp_);
}

void ReplacingFile::commit() {
    // Checked again because the target may have appeared or changed since construction.
    checkWritable(target_);
    // QTemporaryFile creates files for the owner only; widening before the rename means the target
    // appears with its final permissions.
    QFile::setPermissions(temp_, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (std::rename(QFile::encodeName(temp_).constData(),
                    QFile::encodeName(QFileInfo(target_).absoluteFilePath()).constData()) != 0)
        throw Error::fileAccess(target_, QString::fromLocal8Bit(std::strerror(errno)));
    // Set last, so that a failed rename still leaves the temporary file to the destructor.
    committed_ = true;
}

bool copyReplacing(const QString& from, const QString& to) {
    const QString src = slashes(from), dst = slashes(to);
    if (!QFileInfo(src).isFile())
        return false;
    // Copying a file onto itself, through another spelling or a link, counts as done. A missing
    // dst has an empty canonical path and so never matches.
    if (QFileInfo(src).canonicalFilePath() == QFileInfo(dst).canonicalFilePath())
        return true;
    // Copy beside the target, then put it in place, so that a failed copy leaves the old file.
    QTemporaryFile tmp(QFileInfo(dst).absolutePath() + QStringLiteral("/.tivcopy-XXXXXX"));
    if (!tmp.open())
        return false;
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    char buf[65536];
    for (;;) {
        const qint64 n = in.read(buf, sizeof buf);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (tmp.write(buf, n) != n)
            return false;
    }
    // Brings out write errors still held in the buffer while the old file is in place.
    if (!tmp.flush())
        return false;
    tmp.setPermissions(in.permissions());
    tmp.close();
    // Qt's rename does not overwrite, so the old file has to go first, and only after the whole
    // copy has been written.
    if (QFileInfo::exists(dst) && !QFile::remove(dst))
        return false;
    if (!tmp.rename(dst))
        return false;
    // Otherwise the destructor would delete the file under its new name; the earlier returns rely
    // on that clean-up.
    tmp.setAutoRemove(false);
    return true;
}

QString tempFileName(QStringView prefix) {
    QString p = prefix.toString();
    // A slash in the prefix would be taken as a subfolder.
    p.replace(QLatin1Char('/'), QLatin1Char('_'));
    QTemporaryFile f(QDir::tempPath() + QLatin1Char('/') + p + QStringLiteral("XXXXXX.tmp"));
    f.setAutoRemove(false);
    if (!f.open())
        return QString();
    const QString name = f.fileName();
    f.close();
    return name;
}

bool fileExists(const QString& path) {
    const QString p = slashes(path);
    // The path as written is tried first, which spares the directory scans when its case is right.
    if (QFileInfo::exists(p))
        return true;
    return QFileInfo::exists(resolvePath(QString(), p));
}

} // namespace tiv::sys
