// Draws the pictures of the demo installation's menu: tivdemomenu <folder> writes <folder>/<name>.gif.
// The menu file names its pictures .gif; they hold PNG data, which the menu reads by content.
#include "tools/demo/disegnamenu.h"

#include <QDir>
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
    if (!QDir().mkpath(folder))
        return 1;
    for (const auto& figura : tiv::demo::figureMenu())
        if (!figura.picture.save(folder + QLatin1Char('/') + figura.file, "PNG")) {
            std::fprintf(stderr, "tivdemomenu: cannot write %s\n", qPrintable(figura.file));
            return 1;
        }
    return 0;
}
