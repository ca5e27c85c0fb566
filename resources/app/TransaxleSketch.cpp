#include "TransaxleSketch.h"

#include "resources/Theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace art::sketch {

namespace {

using namespace art::theme;

QPointF polar(QPointF c, qreal r, qreal degrees)
{
    const qreal a = qDegreesToRadians(degrees);
    return c + QPointF(r * qCos(a), r * qSin(a));
}

QBrush metalBrush(QPointF c, qreal r, const QColor &metal)
{
    QRadialGradient g(c - QPointF(r * 0.35, r * 0.35), r * 1.6);
    g.setColorAt(0, metal.lighter(135));
    g.setColorAt(1, metal.darker(125));
    return g;
}

// The closed outline of `teeth` teeth standing from the circle `root` to the circle
// `tip` (inward where tip < root, as a ring gear's), the first centred at `angle`
// (degrees). Each tooth leaves the root `flank` of a pitch before its centre and
// keeps the tip over `top` of a pitch on either side of it.
QPainterPath toothedOutline(QPointF c, qreal root, qreal tip, int teeth, qreal angle, qreal flank, qreal top)
{
    const qreal pitch = 360.0 / teeth;
    QPainterPath path;
    for (int i = 0; i < teeth; ++i) {
        const qreal a = angle + i * pitch;
        const QPointF pts[] = {polar(c, root, a - pitch * 0.5), polar(c, root, a - pitch * flank),
                               polar(c, tip, a - pitch * top), polar(c, tip, a + pitch * top),
                               polar(c, root, a + pitch * flank)};
        if (i == 0)
            path.moveTo(pts[0]);
        else
            path.lineTo(pts[0]);
        for (int k = 1; k < 5; ++k)
            path.lineTo(pts[k]);
    }
    path.closeSubpath();
    return path;
}

QPen outline(qreal width = 1.0) { return QPen(Ink.lighter(140), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

} // namespace

void drawGear(QPainter &p, QPointF c, qreal radius, int teeth, qreal angle, const QColor &metal)
{
    p.save();
    const qreal root = radius - qMax(2.0, radius * 0.14);
    const QPainterPath path = toothedOutline(c, root, radius, teeth, angle, 0.28, 0.16);
    p.setPen(outline(qMax(0.8, radius * 0.025)));
    p.setBrush(metalBrush(c, radius, metal));
    p.drawPath(path);
    // Web ring and bore, with a key mark that shows the turning.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(metal.darker(140), qMax(0.6, radius * 0.03)));
    p.drawEllipse(c, root * 0.72, root * 0.72);
    p.setPen(outline(qMax(0.8, radius * 0.025)));
    p.setBrush(metal.darker(160));
    p.drawEllipse(c, radius * 0.22, radius * 0.22);
    p.setBrush(metal.lighter(120));
    p.drawEllipse(polar(c, root * 0.48, angle), radius * 0.08, radius * 0.08);
    p.restore();
}

void drawConverterBolts(QPainter &p, QPointF c, qreal radius, qreal angle)
{
    for (int i = 0; i < 6; ++i)
        p.drawEllipse(polar(c, radius * 0.88, angle + i * 60.0), radius * 0.045, radius * 0.045);
}

void drawConverterTurbine(QPainter &p, QPointF c, qreal radius, qreal angle)
{
    p.setBrush(QColor(70, 90, 116));
    p.drawEllipse(c, radius * 0.76, radius * 0.76);
    p.setPen(QPen(SteelPart.lighter(125), qMax(0.8, radius * 0.03), Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 18; ++i) {
        const qreal a = angle + i * 20.0;
        QPainterPath blade;
        blade.moveTo(polar(c, radius * 0.36, a));
        blade.quadTo(polar(c, radius * 0.58, a + 14), polar(c, radius * 0.74, a + 8));
        p.drawPath(blade);
    }
}

void drawTorqueConverter(QPainter &p, QPointF c, qreal radius, qreal angle)
{
    p.save();
    p.setPen(outline(qMax(1.0, radius * 0.03)));
    p.setBrush(metalBrush(c, radius, SteelPart));
    p.drawEllipse(c, radius, radius);
    // Flex-plate bolts on the cover.
    p.setBrush(SteelDark);
    drawConverterBolts(p, c, radius, angle);
    // Turbine: curved blades between two shrouds.
    drawConverterTurbine(p, c, radius, angle);
    // Stator with its one-way clutch hub.
    p.setPen(outline(qMax(1.0, radius * 0.025)));
    p.setBrush(metalBrush(c, radius * 0.34, Bronze));
    p.drawEllipse(c, radius * 0.34, radius * 0.34);
    p.setBrush(SteelDark);
    p.drawEllipse(c, radius * 0.14, radius * 0.14);
    p.restore();
}

void drawPlanetarySet(QPainter &p, QPointF c, qreal radius, qreal angle)
{
    // Tooth counts chosen so the planets mesh: ring = sun + 2 x planet.
    constexpr int sunTeeth = 18, planetTeeth = 12, ringTeeth = 42;
    const qreal module = radius * 0.86 / (ringTeeth / 2.0);
    const qreal sunR = module * sunTeeth / 2.0;
    const qreal planetR = module * planetTeeth / 2.0;
    const qreal orbit = sunR + planetR;
    p.save();
    // Ring gear: a band with internal teeth.
    QPainterPath ring;
    ring.addEllipse(c, radius, radius);
    const qreal ringAngle = -angle * sunTeeth / ringTeeth;
    const qreal ringRoot = radius * 0.93, ringTip = module * ringTeeth / 2.0 - module * 0.6;
    const QPainterPath inner = toothedOutline(c, ringRoot, ringTip, ringTeeth, ringAngle, 0.22, 0.12);
    p.setPen(outline(qMax(0.8, radius * 0.012)));
    p.setBrush(metalBrush(c, radius, SteelPart));
    p.drawPath(ring.subtracted(inner));
    // Carrier plate behind the planets.
    p.setBrush(QColor(60, 70, 84, 120));
    p.setPen(Qt::NoPen);
    p.drawEllipse(c, orbit + planetR * 0.35, orbit + planetR * 0.35);
    // Planets turn on their pins the other way, at sun/planet of the sun's speed.
    const qreal planetSpin = -angle * sunTeeth / planetTeeth;
    for (int i = 0; i < 3; ++i)
        drawGear(p, polar(c, orbit, 90.0 + i * 120.0), planetR + module * 0.5, planetTeeth, planetSpin + 15, Bronze);
    drawGear(p, c, sunR + module * 0.5, sunTeeth, angle, SteelPart.lighter(108));
    p.restore();
}

void drawClutchPack(QPainter &p, const QRectF &r, qreal engaged)
{
    p.save();
    constexpr int plates = 7;
    const qreal plateW = r.width() / (plates + (plates - 1) * 0.55 * (1.0 - qBound<qreal>(0, engaged, 1)) + 0.001);
    const qreal gap = plateW * 0.55 * (1.0 - qBound<qreal>(0, engaged, 1));
    qreal x = r.left();
    for (int i = 0; i < plates; ++i) {
        const bool steel = i % 2 == 0;
        // Steel plates are splined to the drum (outer), friction plates to the hub (inner).
        const QRectF plate = steel ? QRectF(x, r.top(), plateW, r.height() * 0.82)
                                   : QRectF(x, r.top() + r.height() * 0.18, plateW, r.height() * 0.82);
        QLinearGradient g(plate.topLeft(), plate.topRight());
        g.setColorAt(0, steel ? SteelPart.lighter(120) : Friction.lighter(125));
        g.setColorAt(1, steel ? SteelDark : Friction.darker(115));
        p.setPen(outline(0.8));
        p.setBrush(g);
        p.drawRect(plate);
        x += plateW + gap;
    }
    p.restore();
}

void drawChainDrive(QPainter &p, QPointF a, qreal ra, QPointF b, qreal rb, qreal angle)
{
    p.save();
    drawGear(p, a, ra, 24, angle, SteelPart);
    drawGear(p, b, rb, qRound(24 * rb / ra), -0.0 + angle * ra / rb, SteelPart);
    // The chain: outer tangents of the two pitch circles, drawn as a dashed band
    // whose dash offset moves with the sprockets' surface speed.
    const QPointF d = b - a;
    const qreal dist = std::hypot(d.x(), d.y());
    const qreal base = qRadiansToDegrees(std::atan2(d.y(), d.x()));
    const qreal off = qRadiansToDegrees(std::acos(qBound<qreal>(-1, (ra - rb) / dist, 1)));
    const qreal pa = ra * 0.95, pb = rb * 0.95;
    QPainterPath chain;
    chain.moveTo(polar(a, pa, base + off));
    chain.arcTo(QRectF(a.x() - pa, a.y() - pa, 2 * pa, 2 * pa), -(base + off), -(360.0 - 2 * off));
    chain.lineTo(polar(b, pb, base - off));
    chain.arcTo(QRectF(b.x() - pb, b.y() - pb, 2 * pb, 2 * pb), -(base - off), -(2 * off));
    chain.closeSubpath();
    QPen link(QColor(52, 56, 64), qMax(2.0, ra * 0.14), Qt::CustomDashLine, Qt::FlatCap);
    link.setDashPattern({1.2, 0.6});
    link.setDashOffset(-angle / 360.0 * 2 * M_PI * pa / link.widthF());
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(30, 30, 34), qMax(2.6, ra * 0.18)));
    p.drawPath(chain);
    p.setPen(link.color().lighter(230));
    QPen pin = link;
    pin.setColor(QColor(176, 180, 188));
    p.setPen(pin);
    p.drawPath(chain);
    p.restore();
}

void drawDifferential(QPainter &p, QPointF c, qreal radius, qreal angle)
{
    drawDifferential(p, c, radius, angle, Bronze);
}

void drawDifferential(QPainter &p, QPointF c, qreal radius, qreal angle, const QColor &metal)
{
    p.save();
    drawGear(p, c, radius, 36, angle, metal.lighter(110));
    // Carrier with the cross shaft and two bevel pinions, seen face on.
    p.setPen(outline(qMax(0.8, radius * 0.02)));
    p.setBrush(metalBrush(c, radius * 0.6, SteelPart));
    p.drawEllipse(c, radius * 0.58, radius * 0.58);
    p.save();
    p.translate(c);
    p.rotate(angle);
    p.setBrush(SteelDark);
    p.drawRect(QRectF(-radius * 0.5, -radius * 0.06, radius, radius * 0.12));
    for (int side : {-1, 1}) {
        QPolygonF bevel;
        const qreal x0 = side * radius * 0.18, x1 = side * radius * 0.42;
        bevel << QPointF(x0, -radius * 0.12) << QPointF(x1, -radius * 0.22) << QPointF(x1, radius * 0.22)
              << QPointF(x0, radius * 0.12);
        p.setBrush(metal);
        p.drawPolygon(bevel);
    }
    p.restore();
    p.setBrush(SteelDark.darker(130));
    p.drawEllipse(c, radius * 0.14, radius * 0.14);
    p.restore();
}

void drawTransaxle(QPainter &p, const QRectF &r, qreal angle)
{
    p.save();
    // Designed in a 400 x 260 box and scaled to fit `r`, centred.
    const qreal s = qMin(r.width() / 400.0, r.height() / 260.0);
    p.translate(r.center() - QPointF(200 * s, 130 * s));
    p.scale(s, s);

    // Case outline behind the parts: a light aluminium shell.
    QPainterPath shell;
    shell.moveTo(20, 40);
    shell.cubicTo(20, 10, 120, 6, 180, 14);
    shell.lineTo(300, 20);
    shell.cubicTo(370, 24, 392, 70, 388, 130);
    shell.cubicTo(384, 200, 350, 248, 280, 250);
    shell.lineTo(110, 250);
    shell.cubicTo(40, 250, 20, 220, 20, 180);
    shell.closeSubpath();
    QLinearGradient caseGrad(0, 0, 0, 260);
    caseGrad.setColorAt(0, QColor(226, 231, 238));
    caseGrad.setColorAt(1, QColor(176, 186, 198));
    p.setPen(QPen(SteelDark, 1.6));
    p.setBrush(caseGrad);
    p.drawPath(shell);

    drawTorqueConverter(p, QPointF(92, 112), 70, angle);
    drawPlanetarySet(p, QPointF(228, 92), 62, angle * 1.4);
    drawClutchPack(p, QRectF(300, 48, 70, 50), 0.8);
    drawClutchPack(p, QRectF(300, 108, 70, 50), 0.2);
    drawChainDrive(p, QPointF(150, 206), 26, QPointF(236, 208), 30, angle);
    drawDifferential(p, QPointF(326, 202), 38, -angle * 0.6);
    p.restore();
}

} // namespace art::sketch
