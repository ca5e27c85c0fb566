#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace platform {

void centreOnScreen(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QRect frame(QPoint(0, 0), window->size());
    frame.moveCenter(area.center());
    // A window larger than the screen keeps its top-left corner (and the exit
    // and about buttons near it) on the screen.
    window->move(qMax(frame.left(), area.left()), qMax(frame.top(), area.top()));
}

void centreOnParent(QWidget *window) { centreOver(window, window->parentWidget()); }

void centreOver(QWidget *window, QWidget *other)
{
    QWidget *parent = other ? other->window() : nullptr;
    if (!parent || parent == window) {
        centreOnScreen(window);
        return;
    }
    QRect frame(QPoint(0, 0), window->size());
    frame.moveCenter(parent->geometry().center());
    window->move(frame.topLeft());
}

} // namespace platform
