#include "tests/support/mariadbdefaults.h"

#include <QFile>

namespace tiv::test {

std::optional<MariaDbServer> findDefaultsServer(bool caseInsensitiveNames) {
    const QString dir =
        QStringLiteral(TIV_BUILD_DIR "/mariadb-%1/")
            .arg(caseInsensitiveNames ? QStringLiteral("defaults") : QStringLiteral("casesensitive"));
    MariaDbServer s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = readFirstLine(dir + QStringLiteral("port")).toInt();
    s.socket = dir + QStringLiteral("mysqld.sock");
    s.user = QStringLiteral("tivtest");
    s.password = readFirstLine(dir + QStringLiteral("password"));
    if (s.port <= 0 || s.password.isEmpty() || !QFile::exists(s.socket))
        return std::nullopt;
    return s;
}

} // namespace tiv::test
