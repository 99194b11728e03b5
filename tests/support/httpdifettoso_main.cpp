// tivhttpdifettoso FOLDER [ADDRESS PORT]: the scripted HTTP server of serverhttpdifettoso.h, until it is
// ended.
#include "tests/support/serverhttpdifettoso.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: tivhttpdifettoso FOLDER [ADDRESS PORT]\n");
        return 2;
    }
    tiv::test::ServerHttpDifettoso server(QString::fromLocal8Bit(argv[1]));
    const QHostAddress indirizzo(argc == 4 ? QString::fromLatin1(argv[2]) : QStringLiteral("127.0.0.1"));
    const quint16 porta = argc == 4 ? static_cast<quint16>(QByteArray(argv[3]).toUShort()) : 0;
    if (indirizzo.isNull() || !server.ascolta(indirizzo, porta)) {
        std::fprintf(stderr, "tivhttpdifettoso: cannot listen there\n");
        return 1;
    }
    std::printf("porta %u\n", unsigned(server.porta()));
    std::fflush(stdout);
    return app.exec();
}
