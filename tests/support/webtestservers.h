#pragma once

// The web servers that http-test-servers.sh starts: nginx (plain and TLS) over the folder www/, and
// tinyproxy.

#include <QString>
#include <optional>

namespace tiv::test {

struct TestWebServers {
    QString folder; // ends in "/"
    quint16 port = 0;
    quint16 tlsPort = 0;
    quint16 proxyPort = 0;

    QString www() const { return folder + QStringLiteral("www/"); }
    // The authority of the TLS port's certificate (for "localhost" only), trusted by nothing else.
    QString authorityPath() const { return folder + QStringLiteral("ca.pem"); }
    QString accessLog() const { return folder + QStringLiteral("access.log"); }
    QString proxyLog() const { return folder + QStringLiteral("tinyproxy.log"); }

    // The servers of the test run (the fixture "http"), or nothing when they are not running.
    static std::optional<TestWebServers> find();
    // The servers whose script keeps its files in `dir`; nothing when they are not running.
    static std::optional<TestWebServers> inFolder(QString dir);
};

} // namespace tiv::test
