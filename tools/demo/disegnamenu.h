#pragma once

#include <QImage>
#include <QList>
#include <QString>

namespace tiv::demo {

// One picture of the demo installation: its path relative to the installation folder and the picture.
struct FiguraMenu {
    QString file;
    QImage picture;
};

// The pictures of the demo installation's menu file (under xml/img/, named ".gif"), drawn in code.
QList<FiguraMenu> figureMenu();

// The background pictures of the splash and of the login (under immagini/), drawn in code.
QList<FiguraMenu> figureAvvio();

// Points of the start-up pictures that the forms' controls leave uncovered: the gold rule under the splash's
// title, and the login's title band and emblem.
inline constexpr int PuntoTitoloSplash[2] = {240, 138};
inline constexpr int PuntoBandaLogin[2] = {452, 30};
inline constexpr int PuntoEmblemaLogin[2] = {66, 168};

} // namespace tiv::demo
