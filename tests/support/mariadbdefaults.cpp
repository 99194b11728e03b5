#include "tests/support/mariadbdefaults.h"

#include <QFile>

namespace tiv::test {

std::optional<MariaDbServer> findDefaultsServer(bool caseInsensitiveNames) {
    const QString dir =
        QStringLiteral(TIV_BUILD_DIR "/mariadb-%1/")
            .arg(caseInsensitiveNames ? QStringLiteral("defaults") : QStringLiteral("casesensitive"));
    const auto firstLine = [&](const char* name) {
        QFile f(dir + QLatin1String(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readLine()).trimmed() : QString();
    };
    MariaDbServer s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = firstLine("port").toInt();
    s.socket = dir + QStringLiteral("mysqld.sock");
    s.user = QStringLiteral("tivtest");
    s.password = firstLine("password");
    if (s.port <= 0 || s.password.isEmpty() || !QFile::exists(s.socket))
        return std::nullopt;
    return s;
}

} // namespace tiv::test
