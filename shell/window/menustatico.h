#pragma once

// The static menu: the icons of the menu file "xml\menu.xml" and the grid they stand in.

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

namespace tiv::shell {

// One icon of the menu file, as the window takes it: the picture (relative to the installation folder,
// always the ".gif" of the name written), the command code and the tooltip.
struct VoceMenu {
    QString immagine;
    QString comando;
    QString tooltip;
};

// The text of a file written in the Windows ANSI code page (1252).
QString testoAnsi(const QByteArray& bytes);

// The icons of the menu file's text, in file order. Every "/" is read as "\" first; each `<icon image="`
// (letter case ignored) opens one icon; the picture is the text up to its first "." followed by "gif", the
// command the text after the first `Comando="`, the tooltip the text after the next `tooltip="`, each up to
// the next double quote. A missing attribute gives an empty text.
QList<VoceMenu> leggiMenu(const QString& testo);

// The icons of "xml\menu.xml" under the installation folder; none when the file is missing or unreadable.
QList<VoceMenu> caricaFileMenu(const QString& percorsoInstallazione);

// Columns of the grid: the icon count divided by 3, rounded up.
int colonneMenu(int icone);

// The grid's cell of icon k (from 0) of n, in pixels: three rows between the ribbon and the bottom, with
// side margins as wide as the clock and 500 twips free above and below the grid. An empty rectangle when
// there is no grid to lay (no icons, or a window too small for the margins).
QRect cellaMenu(int n, int k, QSize interno, int larghezzaOrologio, int altezzaRibbon);

} // namespace tiv::shell
