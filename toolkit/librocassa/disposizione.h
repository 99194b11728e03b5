#pragma once

// The layout of a cash-book window as a pure function: the places of the panes, the balances frame and the
// resizable controls of each pane, in twips, from the window's inner size, the status bar's height and the
// places the controls hold now (their design places until the first layout). A size that would be negative
// is not assigned: the control keeps its size and the next assignments go on from it.

#include "toolkit/librocassa/libro.h"

#include <QRect>
#include <QString>

#include <map>

namespace tiv::librocassa {

// The top of every pane, just under the 1050-twip toolbar, and the margin.
inline constexpr int CimaPannelli = 1080;
inline constexpr int Margine = 120;

// Places in twips by control name, each relative to its parent control.
using Geometria = std::map<QString, QRect>;

// The names of the closing pane's controls and of the balances frame that the layout moves.
namespace nomi {
inline const QString Stato = QStringLiteral("FrmStato");
inline const QString Cassa = QStringLiteral("FrmCassa");
inline const QString TitoloCassa = QStringLiteral("Picture1");
inline const QString StrisciaCassa = QStringLiteral("Picture12");
inline const QString Chiusure = QStringLiteral("PicChiusure");
inline const QString ListaCassa = QStringLiteral("ListaCassa");
} // namespace nomi

// The geometry after the layout of a window of inner size W × H with a status bar of height S (twips).
// Every control the layout reads must be in `g`.
Geometria disponi(Geometria g, int W, int H, int S, const Libro& libro);

} // namespace tiv::librocassa
