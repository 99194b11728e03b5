// Paths of the installation and the file helpers.
#include "platform/sys/paths.h"
#include "platform/sys/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tiv::sys;

namespace {

// Creates the missing parent folders first, because opening a file for writing creates the file
// but not its folder. WriteOnly also cuts an existing file to nothing, so a second call replaces
// the content. The ASSERT leaves this helper only; the calling test goes on.
void touch(const QString& path, const QByteArray& content = "x") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

class Paths : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        base = dir.path() + QLatin1Char('/');
        touch(base + "parametri/menu.mdb");
        touch(base + "Pers/Personalizzazioni.mdb");
        touch(base + "bin/Strubel");
        touch(base + "bin/TivManutenzione.so");
        touch(base + "database/Sala.mdb");
        // Two names that differ only in case need a case-sensitive file system. They let the table
        // in ResolveFindsEachComponentWithoutCase show that an exact spelling wins over a match
        // that ignores case.
        touch(base + "case/a.txt");
        touch(base + "case/A.txt");
    }
    // Deletes the whole tree when the fixture is destroyed. Each test has its own fixture, so
    // files made by one are not seen by the next.
    QTemporaryDir dir;
    // Ends in "/", so relative names are appended to it directly.
    QString base;
};

struct ResolveCase {
    const char* relative;
    const char* expected; // below base
};

// Each component is looked up on its own and takes the spelling found on disk, so
// `PERS\PERSONALIZZAZIONI.MDB` gives `Pers/Personalizzazioni.mdb`. From the first component that
// does not exist the text stays as typed: `Parametri\Nuovo\File.txt` gives
// `parametri/Nuovo/File.txt`. "." components are dropped, ".." is kept, and a final separator
// survives as "/".
TEST_F(Paths, ResolveFindsEachComponentWithoutCase) {
    const ResolveCase cases[] = {
        {"Parametri\\Menu.MDB", "parametri/menu.mdb"},
        {"parametri\\menu.mdb", "parametri/menu.mdb"},
        {"pers\\Personalizzazioni.mdb", "Pers/Personalizzazioni.mdb"},
        {"PERS\\PERSONALIZZAZIONI.MDB", "Pers/Personalizzazioni.mdb"},
        {"Parametri\\Nuovo\\File.txt", "parametri/Nuovo/File.txt"}, // a missing tail kept as written
        {"Export\\Xls\\", "Export/Xls/"},
        {"Parametri/", "parametri/"},
        {"DATABASE\\sala.MDB", "database/Sala.mdb"},
        {".\\Parametri\\.\\menu.mdb", "parametri/menu.mdb"},
        {"bin\\..\\Parametri\\MENU.mdb", "bin/../parametri/menu.mdb"},
        {"case\\a.txt", "case/a.txt"}, // an exact match first
        {"case\\A.txt", "case/A.txt"},
        {"", ""},
    };
    // The expected text is put after base, so the empty row expects base itself, with its final
    // "/".
    for (const auto& c : cases)
        EXPECT_EQ(resolvePath(base, QString::fromUtf8(c.relative)), base + QString::fromUtf8(c.expected))
            << c.relative;
    // A base without its "/" and in "\" form.
    EXPECT_EQ(resolvePath(dir.path(), QStringLiteral("Parametri\\Menu.MDB")), base + "parametri/menu.mdb");
    // An absolute relative path ignores base.
    EXPECT_EQ(resolvePath(QStringLiteral("/nowhere/"), base + "PARAMETRI/menu.MDB"),
              base + "parametri/menu.mdb");
    EXPECT_TRUE(QFileInfo::exists(resolvePath(base, QStringLiteral("Parametri\\Menu.MDB"))));
}

// The extension is translated before the lookup, in any case: ".exe" is dropped, while ".dll" and
// ".ocx" become ".so". A library named without a folder is expected in bin. A program that does
// not exist still loses its extension, so `bin\Nuovo.exe` gives `bin/Nuovo`.
TEST_F(Paths, ProgramPaths) {
    const ResolveCase cases[] = {
        {"bin\\Strubel.exe", "bin/Strubel"},
        {"BIN\\strubel.EXE", "bin/Strubel"},
        {"bin\\Nuovo.exe", "bin/Nuovo"},
        {"TivManutenzione.dll", "bin/TivManutenzione.so"},
        {"bin\\tivmanutenzione.OCX", "bin/TivManutenzione.so"},
        {"bin\\TivManutenzione.dll", "bin/TivManutenzione.so"},
        {"bin\\Altro.dll", "bin/Altro.so"},
        {"bin/Strubel", "bin/Strubel"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(programPath(base, QString::fromUtf8(c.relative)), base + QString::fromUtf8(c.expected))
            << c.relative;
}

// The result is absolute, uses "/" and ends in exactly one of them. Unlike resolvePath, which
// keeps "..", this folds it away: `/opt/x/../tivorex` gives `/opt/tivorex/`.
TEST_F(Paths, InstallationFolder) {
    EXPECT_EQ(installationFolder(QStringLiteral("/opt/tivorex")), QStringLiteral("/opt/tivorex/"));
    EXPECT_EQ(installationFolder(QStringLiteral("/opt/tivorex/")), QStringLiteral("/opt/tivorex/"));
    EXPECT_EQ(installationFolder(QStringLiteral("/opt/tivorex//")), QStringLiteral("/opt/tivorex/"));
    EXPECT_EQ(installationFolder(QStringLiteral("\\opt\\tivorex\\")), QStringLiteral("/opt/tivorex/"));
    EXPECT_EQ(installationFolder(QStringLiteral("/opt/x/../tivorex")), QStringLiteral("/opt/tivorex/"));
    EXPECT_EQ(installationFolder(QStringLiteral("rel")), QDir::currentPath() + QStringLiteral("/rel/"));
}

TEST_F(Paths, WorkAndDevelopmentFolders) {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // Stops the test before any setting is removed or written if the cache location does not begin
    // with XDG_CACHE_HOME.
    ASSERT_TRUE(cache.startsWith(QString::fromLocal8Bit(qgetenv("XDG_CACHE_HOME")))) << "private test home";
    // Values left in this section would replace the defaults checked next.
    UserSettings::remove(UserSettings::Platform, UserSettings::PathsSection);
    const QString work = workFolder();
    EXPECT_EQ(work, cache + QStringLiteral("/tivorex/temp1/"));
    EXPECT_TRUE(QFileInfo(work).isDir());
    EXPECT_EQ(QFile::permissions(work) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);

    // The saved folder has no final "/" and does not exist yet; workFolder must add the one and
    // create the other.
    UserSettings::save(UserSettings::Platform, UserSettings::PathsSection, QStringLiteral("Lavoro"),
                       base + QStringLiteral("lavoro"));
    EXPECT_EQ(workFolder(), base + QStringLiteral("lavoro/"));
    EXPECT_TRUE(QFileInfo(base + QStringLiteral("lavoro")).isDir());

    // Unlike the work folder, these two have no default: without a setting the answer is empty.
    EXPECT_EQ(runtimeFolder(), QString());
    EXPECT_EQ(debugFolder(), QString());
    // One value is saved without the final "/" and one with it; both must come back with exactly
    // one.
    UserSettings::save(UserSettings::Platform, UserSettings::PathsSection, QStringLiteral("Runtime"),
                       QStringLiteral("/srv/tivorex"));
    UserSettings::save(UserSettings::Platform, UserSettings::PathsSection, QStringLiteral("Debug"),
                       QStringLiteral("/home/dev/Ludora/"));
    EXPECT_EQ(runtimeFolder(), QStringLiteral("/srv/tivorex/"));
    EXPECT_EQ(debugFolder(), QStringLiteral("/home/dev/Ludora/"));
    UserSettings::remove(UserSettings::Platform, UserSettings::PathsSection);
    // The answer follows the removal at once, so a value read earlier must not be kept between
    // calls.
    EXPECT_EQ(runtimeFolder(), QString());
}

TEST_F(Paths, FileHelpers) {
    EXPECT_TRUE(makeFolder(base + QStringLiteral("Export\\Xls")));
    EXPECT_TRUE(QFileInfo(base + QStringLiteral("Export/Xls")).isDir());
    EXPECT_TRUE(makeFolder(base + QStringLiteral("Export/Xls"))); // already there
    // menu.mdb is a file, so no folder can be created below it.
    EXPECT_FALSE(makeFolder(base + QStringLiteral("parametri/menu.mdb/sotto")));
    EXPECT_FALSE(makeFolder(QString()));

    // The old content is longer than the new (17 bytes against 5), so overwriting without
    // shortening the file would leave a tail that readAll shows.
    touch(base + QStringLiteral("origine.txt"), "nuovo");
    touch(base + QStringLiteral("copia.txt"), "vecchio contenuto");
    EXPECT_TRUE(copyReplacing(base + QStringLiteral("origine.txt"), base + QStringLiteral("copia.txt")));
    QFile copy(base + QStringLiteral("copia.txt"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("nuovo"));
    EXPECT_TRUE(copyReplacing(base + QStringLiteral("origine.txt"), base + QStringLiteral("nuova.txt")));
    EXPECT_TRUE(QFileInfo::exists(base + QStringLiteral("nuova.txt")));
    // A missing source must fail without leaving an empty target behind.
    EXPECT_FALSE(copyReplacing(base + QStringLiteral("manca.txt"), base + QStringLiteral("x.txt")));
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("x.txt")));
    // No work file may remain after the two copies and the failed one. Names that begin with a dot
    // are listed only with QDir::Hidden.
    EXPECT_EQ(QDir(base).entryList({QStringLiteral(".tivcopy*")}, QDir::Files | QDir::Hidden).size(), 0);

    // The call creates the file as well as naming it, which the isFile check below relies on. Both
    // files lie in the system's temporary folder, outside the fixture's, so the test removes them
    // itself.
    const QString t1 = tempFileName(u"LRP");
    const QString t2 = tempFileName(u"LRP");
    EXPECT_NE(t1, t2);
    EXPECT_TRUE(t1.startsWith(QDir::tempPath() + QStringLiteral("/LRP"))) << t1.toStdString();
    EXPECT_TRUE(t1.endsWith(QStringLiteral(".tmp")));
    EXPECT_TRUE(QFileInfo(t1).isFile());
    QFile::remove(t1);
    QFile::remove(t2);

    // The lookup ignores case, as in resolvePath, and a folder counts as existing too.
    EXPECT_TRUE(fileExists(base + QStringLiteral("PARAMETRI/Menu.mdb")));
    EXPECT_TRUE(fileExists(base + QStringLiteral("Parametri")));
    EXPECT_FALSE(fileExists(base + QStringLiteral("parametri/altro.mdb")));
}

} // namespace
