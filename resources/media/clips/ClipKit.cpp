#include "ClipKit.h"

#include "resources/media/MovieKit.h"
#include "resources/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace media::clips {

using namespace art::theme;

QPointF onCircle(QPointF centre, double radius, double angle)
{
    const double a = qDegreesToRadians(angle);
    return centre + QPointF(radius * std::cos(a), -radius * std::sin(a));
}

void drawClipFrame(QPainter &p, const QString &title, const QString &note)
{
    const QRectF whole(0, 0, ClipWidth, ClipHeight);
    kit::drawStage(p, whole);
    const QRectF bar(0, 0, ClipWidth, 40);
    QLinearGradient g(bar.topLeft(), bar.topRight());
    g.setColorAt(0, Navy);
    g.setColorAt(1, Steel);
    p.fillRect(bar, g);
    p.fillRect(QRectF(0, 38, ClipWidth, 2), Amber);
    p.setFont(font(20, true));
    kit::drawShadowText(p, bar.adjusted(16, 0, -16, -2), title, White, Qt::AlignLeft | Qt::AlignVCenter);
    p.setFont(font(16, true));
    kit::drawShadowText(p, bar.adjusted(16, 0, -16, -2), note, AmberLight, Qt::AlignRight | Qt::AlignVCenter);
}

void drawCaption(QPainter &p, const QString &text)
{
    const QRectF plate(20, ClipHeight - 46, ClipWidth - 40, 34);
    p.save();
    p.setPen(QPen(SteelLight, 1));
    p.setBrush(QColor(10, 24, 48, 230));
    p.drawRoundedRect(plate, 8, 8);
    p.setFont(font(17, true));
    p.setPen(White);
    p.drawText(plate, Qt::AlignCenter, text);
    p.restore();
}

void drawGear(QPainter &p, QPointF centre, double pitchRadius, int teeth, double angle, const QColor &fill,
              bool internal, double rimWidth)
{
    // Tooth height in proportion to the tooth spacing, as real gears of one module have.
    const double module = 2 * pitchRadius / teeth;
    const double addendum = module * 0.9;
    QPainterPath outline;
    const int steps = teeth * 4;
    for (int i = 0; i <= steps; ++i) {
        const double a = angle + 360.0 * i / steps;
        // Each tooth: tip, tip, root, root; tips point outward on an external gear and inward on an internal one.
        const bool tip = (i % 4) < 2;
        const double r = pitchRadius + (tip ? addendum : -addendum) * (internal ? -1 : 1);
        const QPointF point = onCircle(centre, r, a);
        if (i == 0)
            outline.moveTo(point);
        else
            outline.lineTo(point);
    }
    outline.closeSubpath();
    p.save();
    p.setPen(QPen(fill.darker(170), 1));
    if (internal) {
        QPainterPath rim;
        rim.addEllipse(centre, pitchRadius + addendum + rimWidth, pitchRadius + addendum + rimWidth);
        p.setBrush(fill);
        p.drawPath(rim.subtracted(outline));
    } else {
        p.setBrush(fill);
        p.drawPath(outline);
        // The shaft through the gear in plain steel: a darker shade of the gear's
        // own colour would be a colour the legend does not show.
        p.setBrush(SteelDark);
        p.drawEllipse(centre, pitchRadius * 0.3, pitchRadius * 0.3);
    }
    // A mark on the gear so its turning shows.
    p.setPen(QPen(White, 2.5, Qt::SolidLine, Qt::RoundCap));
    const double markInner = internal ? pitchRadius + addendum + 2 : pitchRadius * 0.35;
    const double markOuter = internal ? pitchRadius + addendum + rimWidth - 2 : pitchRadius - addendum - 2;
    p.drawLine(onCircle(centre, markInner, angle), onCircle(centre, markOuter, angle));
    p.restore();
}

void drawTurnArrow(QPainter &p, QPointF centre, double radius, double startAngle, double sweep, const QColor &colour,
                   double width)
{
    p.save();
    QPainterPath arc;
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    arc.arcMoveTo(box, startAngle);
    arc.arcTo(box, startAngle, sweep);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(arc);
    // The head: a triangle pointing along the circle at the arc's end.
    const double end = startAngle + sweep;
    const double direction = sweep >= 0 ? 1 : -1;
    const QPointF tip = onCircle(centre, radius, end + direction * 6);
    const QPointF back1 = onCircle(centre, radius + width * 2, end - direction * 2);
    const QPointF back2 = onCircle(centre, radius - width * 2, end - direction * 2);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(QPolygonF{tip, back1, back2});
    p.restore();
}

} // namespace media::clips
