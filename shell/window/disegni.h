#pragma once

// The shell window's own pictures and face, drawn in code: the ribbon's button icons, the window icons and
// the pictures of the menu style chooser.

#include <QFont>
#include <QIcon>
#include <QImage>

namespace tiv::shell {

class RibbonImageList;

// Fills the list with the 26 button icons of the main window's ribbon, numbered from 1.
// The sans-serif face of the shell's windows, in points.
QFont fontSansSerif(double points, bool bold = false);

void riempiImmaginiRibbon(RibbonImageList& list);
// The main window's icon and the style chooser's icon.
QIcon iconaMenuPrincipale();
QIcon iconaTipoMenu();
// The chooser's pictures: the movie menu, the picture grid, save and cancel.
QImage disegnoMenuDinamico();
QImage disegnoMenuStatico();
QImage disegnoSalva();
QImage disegnoAnnulla();

} // namespace tiv::shell
