// GoogleTest entry point for every test program: a QApplication on the offscreen platform, an Italian
// default locale, and private per-user and temporary folders so that no test reads or writes the developer's
// settings or another test's files.
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <clocale>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QTemporaryDir home(QDir::tempPath() + "/tivtest-home-XXXXXX");
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    // A private temporary folder too, so that tests running side by side never see each other's files.
    QDir().mkpath(home.path() + "/tmp");
    qputenv("TMPDIR", (home.path() + "/tmp").toUtf8());

    // The machine's C locale must not leak into what the system writes: tests run under a foreign one.
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));

    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
