#include "tests/support/testenv.h"

#include <QDir>
#include <QLocale>
#include <clocale>

namespace tiv::test {

std::unique_ptr<QTemporaryDir> prepareTestEnvironment() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    auto home = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/tivtest-home-XXXXXX");
    qputenv("XDG_CONFIG_HOME", (home->path() + "/config").toUtf8());
    qputenv("XDG_CACHE_HOME", (home->path() + "/cache").toUtf8());
    qputenv("XDG_DATA_HOME", (home->path() + "/data").toUtf8());
    // A private temporary folder too, so that tests running side by side never see each other's files.
    QDir().mkpath(home->path() + "/tmp");
    qputenv("TMPDIR", (home->path() + "/tmp").toUtf8());

    // The machine's C locale must not leak into what the system writes: tests run under a foreign one.
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    return home;
}

} // namespace tiv::test
