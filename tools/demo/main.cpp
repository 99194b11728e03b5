// Draws the pictures of the demo installation: tivdemomenu <folder> writes each picture under <folder> at
// its path in the installation (the menu's under xml/img/, the start-up forms' under immagini/).
// The menu file names its pictures .gif; they hold PNG data, which the menu reads by content.
#include "tools/demo/disegnamenu.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tivdemomenu <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (const auto& figura : tiv::demo::figureMenu() + tiv::demo::figureAvvio()) {
        const QString file = folder + QLatin1Char('/') + figura.file;
        if (!QDir().mkpath(QFileInfo(file).absolutePath()) || !figura.picture.save(file, "PNG")) {
            std::fprintf(stderr, "tivdemomenu: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
