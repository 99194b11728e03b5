#pragma once

#include <QColor>
#include <QPalette>

namespace tiv::ui {

// Colours as the system stores and passes them: one integer, red in the low byte, then green, then blue
// (red = 255, RGB(9,32,64) = 9 + 32*256 + 64*65536). A value with the top bit set names a colour of the
// desktop scheme by its index in the low byte (0x8000000F is the face of buttons); those are taken from
// the palette.
QColor colorFromBgr(qint64 value, const QPalette& palette = {});
// The integer form of a colour (always a plain colour, never a scheme index).
qint64 bgrFromColor(const QColor& color);

// The scheme colour of button faces, the default background of many of the system's controls.
inline constexpr qint64 ButtonFaceColor = 0x8000000F;

} // namespace tiv::ui
