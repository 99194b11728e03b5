/*
 * Centres a widget on its screen, halving the size difference in twips through centredPosition and
 * converting the corner back to pixels.
 */
#include "platform/ui/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tiv::ui {

void centre(QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QPoint corner =
        centredPosition(area.size() * TwipsPerPixel, window->frameGeometry().size() * TwipsPerPixel);
    // The screen's own origin is added, since a second monitor need not start at 0,0.
    window->move(area.topLeft() + corner / TwipsPerPixel);
}

} // namespace tiv::ui
