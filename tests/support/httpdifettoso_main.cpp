// tivhttpdifettoso FOLDER: the scripted HTTP server of serverhttpdifettoso.h, until it is ended.
#include "tests/support/serverhttpdifettoso.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tivhttpdifettoso FOLDER\n");
        return 2;
    }
    tiv::test::ServerHttpDifettoso server(QString::fromLocal8Bit(argv[1]));
    if (!server.ascolta()) {
        std::fprintf(stderr, "tivhttpdifettoso: cannot listen on loopback\n");
        return 1;
    }
    std::printf("porta %u\n", unsigned(server.porta()));
    std::fflush(stdout);
    return app.exec();
}
