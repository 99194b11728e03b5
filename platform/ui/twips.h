#pragma once

// Twips, the unit the system's windows are laid out in (1/1440 inch), and the one centring rule of its
// windows.

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace tiv::ui {

// Twips per pixel at 96 dots per inch.
inline constexpr int TwipsPerPixel = 15;

// A length in twips as whole pixels, to the nearest.
constexpr int pixels(int twips) {
    return twips >= 0 ? (twips + TwipsPerPixel / 2) / TwipsPerPixel
                      : -((-twips + TwipsPerPixel / 2) / TwipsPerPixel);
}
constexpr QRect pixels(int left, int top, int width, int height) {
    return QRect(pixels(left), pixels(top), pixels(width), pixels(height));
}

// The top-left corner, in twips, of a window of that size centred on a screen of that size: half of the
// difference, the remainder dropped toward zero (a window wider than the screen gets a negative left).
constexpr QPoint centredPosition(QSize screenTwips, QSize windowTwips) {
    return {(screenTwips.width() - windowTwips.width()) / 2,
            (screenTwips.height() - windowTwips.height()) / 2};
}

// Moves the window, its size unchanged, to the centre of its whole screen (no allowance for task bars).
void centre(QWidget* window);

} // namespace tiv::ui
