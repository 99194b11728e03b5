#pragma once

// The shell window's own pictures, drawn in code: the ribbon's button icons, the window icons and the
// pictures of the menu style chooser.

#include <QIcon>
#include <QImage>

namespace tiv::shell {

class RibbonImageList;

// Fills the list with the 26 button icons of the main window's ribbon, numbered from 1.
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
