#pragma once
// Drawing shared by the lesson clips: the 640 x 480 frame with its title bar,
// toothed gears, turning arrows and caption plates. Angles are in degrees,
// counter-clockwise positive as on a drawing (the painter's y axis points down,
// so the helpers turn them into screen angles themselves).
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

namespace media::clips {

inline constexpr int ClipWidth = 640;
inline constexpr int ClipHeight = 480;
inline constexpr int ClipRate = 15;   // frames a second

// The stage and the title bar across the top (title left, `note` right).
void drawClipFrame(QPainter &p, const QString &title, const QString &note);
// A caption on a dark plate along the bottom of the frame.
void drawCaption(QPainter &p, const QString &text);

// A spur gear seen along its axis: `teeth` teeth on a pitch circle of `pitchRadius`,
// turned by `angle`. Internal gears have their teeth on the inside of a rim
// `rimWidth` wide.
void drawGear(QPainter &p, QPointF centre, double pitchRadius, int teeth, double angle, const QColor &fill,
              bool internal = false, double rimWidth = 12);
// A curved arrow on a circle of `radius` from `startAngle` sweeping `sweep`
// degrees (positive: counter-clockwise), its head at the end.
void drawTurnArrow(QPainter &p, QPointF centre, double radius, double startAngle, double sweep, const QColor &colour,
                   double width = 4);
// The point at `angle` degrees on a circle.
QPointF onCircle(QPointF centre, double radius, double angle);

} // namespace media::clips
