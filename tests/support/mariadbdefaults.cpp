/*
 * Turns the choice of name handling into one of two server folders and leaves the check for a
 * running server to MariaDbServer::inFolder.
 */
#include "tests/support/mariadbdefaults.h"

#include <QFile>

namespace tiv::test {

std::optional<MariaDbServer> findDefaultsServer(bool caseInsensitiveNames) {
    const QString dir =
        QStringLiteral(TIV_BUILD_DIR "/mariadb-%1/")
            .arg(caseInsensitiveNames ? QStringLiteral("defaults") : QStringLiteral("casesensitive"));
    return MariaDbServer::inFolder(dir);
}

} // namespace tiv::test
