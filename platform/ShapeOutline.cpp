/*
 * Paints a one-pixel rectangle in the given colour along the widget's edge, with no fill or
 * background, and passes mouse events to whatever lies beneath.
 */
#include "ShapeOutline.h"

#include <QPainter>

namespace platform {

ShapeOutline::ShapeOutline(QWidget *parent, const QColor &colour)
    : QWidget(parent), colour_(colour)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void ShapeOutline::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(colour_, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));   // one design pixel, inside the edge
}

} // namespace platform
