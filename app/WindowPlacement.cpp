/*
 * Centres a window's current size on its screen's available area, falling back to the primary
 * screen, and does nothing when no screen exists.
 */
#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>

namespace app {

void centreOnScreen(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QRect frame(QPoint(0, 0), window->size());
    frame.moveCenter(area.center());
    window->move(frame.topLeft());
}

} // namespace app
