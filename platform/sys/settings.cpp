/*
 * Reads and writes per-application text values in INI files, matching file, section and key names
 * without regard to case. Each public method takes the one mutex first, finds the file with
 * findFile, opens it as a fresh QSettings and lets locate translate the asked names into their
 * stored spellings before it touches a value. Reading methods return early when the file does not
 * exist. The mutex is not recursive and the helpers do not lock, so a public method must not call
 * another one while it holds the lock.
 */
#include "platform/sys/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QStandardPaths>

namespace tiv::sys {

namespace {

// One process-wide lock: QSettings objects of the same file must not interleave their writes.
QMutex settingsMutex;

QString folder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Tivorex");
}

// A name safe as a file name: path separators replaced.
QString safeName(QString name) {
    // Both separators become "_", so "A/B" gives "A_B" and the file stays directly in the folder.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    if (name.isEmpty() || name == u"." || name == u"..")
        name = QStringLiteral("_");
    return name;
}

// The exact name wins; the directory is scanned only when it is missing. With no match at all the
// wanted path is still returned, and save creates the file there.
QString findFile(const QString& app) {
    const QString dir = folder();
    const QString wanted = safeName(app) + QStringLiteral(".ini");
    if (QFileInfo::exists(dir + QLatin1Char('/') + wanted))
        return dir + QLatin1Char('/') + wanted;
    const QStringList files = QDir(dir).entryList({QStringLiteral("*.ini")}, QDir::Files);
    for (const QString& f : files)
        if (f.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir + QLatin1Char('/') + f;
    return dir + QLatin1Char('/') + wanted;
}

// An exact match is preferred over one differing in case. An empty result means absent, which is
// what the callers test for.
QString findName(const QStringList& names, const QString& wanted) {
    if (names.contains(wanted))
        return wanted;
    for (const QString& n : names)
        if (n.compare(wanted, Qt::CaseInsensitive) == 0)
            return n;
    return QString();
}

// The stored spellings of section and key: `section` is the group path (a section written "A\B" or "A/B" is
// the sub-section B of A, as a registry subkey), complete only when found; `key` is "" when absent.
struct Found {
    QString section;
    bool sectionFound = false;
    QString key;
};

// Walks down the section path one group at a time, since childGroups lists just the groups
// directly under the current one. Needs s to be outside any group and leaves it there.
Found locate(QSettings& s, const QString& section, const QString& key) {
    Found f;
    QString path = section;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QStringList stored;
    bool found = !parts.isEmpty();
    for (const QString& part : parts) {
        QString name;
        if (found) {
            name = findName(s.childGroups(), part);
            found = !name.isEmpty();
        }
        // Once a part is missing, it and the parts after it keep the spelling asked for, so save
        // can create them: with "Login" stored, "login\New" gives "Login/New" and sectionFound
        // false.
        stored.append(found ? name : part);
        s.beginGroup(stored.last());
    }
    for (qsizetype i = 0; i < parts.size(); ++i)
        s.endGroup();
    f.section = stored.join(QLatin1Char('/'));
    f.sectionFound = found;
    if (!found || key.isEmpty())
        return f;
    s.beginGroup(f.section);
    f.key = findName(s.childKeys(), key);
    s.endGroup();
    return f;
}

} // namespace

QString UserSettings::fileName(const QString& app) {
    QMutexLocker lock(&settingsMutex);
    return findFile(app);
}

QString UserSettings::get(const QString& app, const QString& section, const QString& key,
                          const QString& def) {
    QMutexLocker lock(&settingsMutex);
    const QString file = findFile(app);
    if (!QFileInfo::exists(file))
        return def;
    QSettings s(file, QSettings::IniFormat);
    const Found f = locate(s, section, key);
    if (f.key.isEmpty())
        return def;
    s.beginGroup(f.section);
    const QVariant v = s.value(f.key);
    s.endGroup();
    // QSettings reads an unquoted INI value with commas as a list, so a,b is joined back into one
    // text.
    if (v.metaType().id() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

bool UserSettings::contains(const QString& app, const QString& section, const QString& key) {
    QMutexLocker lock(&settingsMutex);
    const QString file = findFile(app);
    if (!QFileInfo::exists(file))
        return false;
    QSettings s(file, QSettings::IniFormat);
    return !locate(s, section, key).key.isEmpty();
}

void UserSettings::save(const QString& app, const QString& section, const QString& key,
                        const QString& value) {
    QMutexLocker lock(&settingsMutex);
    QDir().mkpath(folder());
    QSettings s(findFile(app), QSettings::IniFormat);
    const Found f = locate(s, section, key);
    s.beginGroup(f.section);
    // An existing key keeps its stored spelling; writing the asked one could leave two keys
    // differing only in case.
    s.setValue(f.key.isEmpty() ? key : f.key, value);
    s.endGroup();
    s.sync();
}

void UserSettings::remove(const QString& app, const QString& section, const QString& key) {
    QMutexLocker lock(&settingsMutex);
    const QString file = findFile(app);
    if (!QFileInfo::exists(file))
        return;
    QSettings s(file, QSettings::IniFormat);
    const Found f = locate(s, section, key);
    // An empty section has no parts and counts as not found. Without this return, s.remove would
    // get an empty name, which clears every group in the file.
    if (!f.sectionFound)
        return;
    if (key.isEmpty()) {
        s.remove(f.section);
    } else if (!f.key.isEmpty()) {
        s.beginGroup(f.section);
        s.remove(f.key);
        s.endGroup();
    }
    s.sync();
}

QStringList UserSettings::keys(const QString& app, const QString& section) {
    QMutexLocker lock(&settingsMutex);
    const QString file = findFile(app);
    if (!QFileInfo::exists(file))
        return {};
    QSettings s(file, QSettings::IniFormat);
    // The empty key makes locate stop after the section.
    const Found f = locate(s, section, QString());
    if (!f.sectionFound)
        return {};
    s.beginGroup(f.section);
    const QStringList k = s.childKeys();
    s.endGroup();
    return k;
}

} // namespace tiv::sys
