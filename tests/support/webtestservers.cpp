/*
 * Finds the test servers through the port files in their folder, and returns them only when all
 * three ports read as non-zero.
 */
#include "tests/support/webtestservers.h"

#include "tests/support/mariadbserver.h"

namespace tiv::test {

std::optional<TestWebServers> TestWebServers::find() {
    return inFolder(QStringLiteral(TIV_BUILD_DIR "/http"));
}

std::optional<TestWebServers> TestWebServers::inFolder(QString dir) {
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    TestWebServers servers{dir};
    // toUInt() gives 0 for empty or non-numeric text, which the check below takes as not running.
    servers.port = quint16(readFirstLine(dir + QStringLiteral("port")).toUInt());
    servers.tlsPort = quint16(readFirstLine(dir + QStringLiteral("tlsport")).toUInt());
    servers.proxyPort = quint16(readFirstLine(dir + QStringLiteral("proxyport")).toUInt());
    if (servers.port == 0 || servers.tlsPort == 0 || servers.proxyPort == 0)
        return std::nullopt;
    return servers;
}

} // namespace tiv::test
