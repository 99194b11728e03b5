#pragma once

// A listener of the remote link's tests on loopback: takes every connection and keeps every byte received;
// it runs nothing.

#include <QByteArray>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

namespace tiv::test {

class Ascoltatore {
public:
    Ascoltatore() {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection())
                QObject::connect(s, &QTcpSocket::readyRead, [this, s] { ricevuti += s->readAll(); });
        });
    }
    QString porta() const { return QString::number(server_.serverPort()); }
    QByteArray ricevuti;

private:
    QTcpServer server_;
};

} // namespace tiv::test
