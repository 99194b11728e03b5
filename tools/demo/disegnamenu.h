#pragma once

#include <QImage>
#include <QList>
#include <QString>

namespace tiv::demo {

// One picture of the demo menu: the file name under xml/img/ (".gif") and the picture.
struct FiguraMenu {
    QString file;
    QImage picture;
};

// The pictures of the demo installation's menu file, drawn in code.
QList<FiguraMenu> figureMenu();

} // namespace tiv::demo
