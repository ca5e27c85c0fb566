#include "PartViews.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <limits>
#include <cmath>
#include <numbers>

namespace art::parts {

namespace {

constexpr double Pi = std::numbers::pi;
// Three-quarter view: the assembly turned about the vertical by 40 degrees, so the
// axis keeps 77 % of its length on screen and a disc's face shows 64 % of its width.
constexpr double AxisFactor = 0.77;
constexpr double FaceFactor = 0.64;

QColor edgeOf(const QColor &c) { return c.darker(190); }

QBrush sectionBrush(const Body &b, const QRectF &r)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, b.colour.lighter(135));
    g.setColorAt(1, b.colour.darker(115));
    return g;
}

// Section hatching: the cut faces of metal parts carry 45-degree lines.
void hatch(QPainter &p, const QPainterPath &area, const QColor &colour)
{
    const QRectF box = area.boundingRect();
    if (box.width() < 3 || box.height() < 3)
        return;
    p.save();
    p.setClipPath(area, Qt::IntersectClip);
    p.setPen(QPen(colour, 0.5));
    for (double x = box.left() - box.height(); x < box.right(); x += 4)
        p.drawLine(QPointF(x, box.bottom()), QPointF(x + box.height(), box.top()));
    p.restore();
}

// The upper half of a body's cut, y measured downwards from the axis (negative above).
QPainterPath upperCut(const Body &b, QPointF c)
{
    const double x0 = c.x() + b.a0, x1 = c.x() + b.a1;
    const double yo = c.y() + b.offsetY - b.rOut, yi = c.y() + b.offsetY - b.rIn;
    QPainterPath path;
    using P = Body::Profile;
    switch (b.profile) {
    case P::Ring:
        path.addRect(QRectF(QPointF(x0, yo), QPointF(x1, yi)));
        break;
    case P::BowlOpenLeft:
    case P::BowlOpenRight: {
        // Half a torus: an arc bulging towards the closed side.
        const double w = x1 - x0;
        const bool openLeft = b.profile == P::BowlOpenLeft;
        const QRectF oval(openLeft ? x0 - w : x0, yo, 2 * w, yi - yo);
        path.moveTo(openLeft ? x0 : x1, yo);
        path.arcTo(oval, 90, openLeft ? -180 : 180);
        path.closeSubpath();
        break;
    }
    case P::ConeUp:
    case P::ConeDown: {
        const double th = std::max(1.5, (x1 - x0) * 0.35);
        const bool up = b.profile == P::ConeUp;
        QPolygonF poly;
        if (up)
            poly << QPointF(x0, yi) << QPointF(x0 + th, yi) << QPointF(x1, yo) << QPointF(x1 - th, yo);
        else
            poly << QPointF(x1, yi) << QPointF(x1 - th, yi) << QPointF(x0, yo) << QPointF(x0 + th, yo);
        path.addPolygon(poly);
        path.closeSubpath();
        break;
    }
    }
    return path;
}

QPainterPath mirrored(const QPainterPath &path, double axisY)
{
    QTransform t;
    t.translate(0, axisY);
    t.scale(1, -1);
    t.translate(0, -axisY);
    return t.map(path);
}

void drawSectionBody(QPainter &p, const Body &b, QPointF c)
{
    const double axisY = c.y() + b.offsetY;
    // An offset body (the driven sprocket) is cut across its own centre.
    const QPainterPath up = upperCut(b, c);
    for (const QPainterPath &half : {up, mirrored(up, axisY)}) {
        p.setPen(QPen(edgeOf(b.colour), 0.8));
        p.setBrush(sectionBrush(b, half.boundingRect()));
        p.drawPath(half);
        if (b.finish == Finish::Metal || b.finish == Finish::Cast)
            hatch(p, half, b.colour.darker(150));
        if (b.finish == Finish::Lined) {
            p.setPen(QPen(b.colour.lighter(160), 0.6, Qt::DotLine));
            const QRectF r = half.boundingRect();
            p.drawLine(QPointF(r.center().x(), r.top() + 1), QPointF(r.center().x(), r.bottom() - 1));
        }
        const QRectF r = half.boundingRect();
        const bool above = r.center().y() < axisY;
        p.setPen(QPen(edgeOf(b.colour), 0.6, Qt::DashLine));
        if (b.outerTeeth > 0) {
            const double y = above ? r.top() + 2 : r.bottom() - 2;
            p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
        }
        if (b.innerTeeth > 0) {
            const double y = above ? r.bottom() - 2 : r.top() + 2;
            p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
        }
        if (b.blades > 0) {
            // Blade edges seen in the cut.
            p.setPen(QPen(edgeOf(b.colour), 0.6));
            const double step = std::max(2.5, r.width() / 4);
            for (double x = r.left() + step; x < r.right() - 0.5; x += step)
                p.drawLine(QPointF(x, r.top() + r.height() * 0.2), QPointF(x, r.bottom() - r.height() * 0.2));
        }
    }
}

void drawSectionSatellite(QPainter &p, const Satellite &s, QPointF c)
{
    for (double sign : {-1.0, 1.0}) {
        const double yc = c.y() + sign * s.pitch;
        const QRectF r(QPointF(c.x() + s.a0, yc - s.radius), QPointF(c.x() + s.a1, yc + s.radius));
        switch (s.type) {
        case Satellite::Type::Pinion: {
            QLinearGradient g(r.topLeft(), r.bottomLeft());
            g.setColorAt(0, s.colour.lighter(140));
            g.setColorAt(1, s.colour.darker(120));
            p.setPen(QPen(edgeOf(s.colour), 0.8));
            p.setBrush(g);
            p.drawRect(r);
            p.setPen(QPen(edgeOf(s.colour), 0.5, Qt::DashDotLine));
            p.drawLine(QPointF(r.left() - 1, yc), QPointF(r.right() + 1, yc));
            break;
        }
        case Satellite::Type::Coil: {
            // A coil spring seen from the side: a zigzag of turns.
            const int turns = std::max(3, int(r.width() / 2.5));
            QPainterPath zig;
            zig.moveTo(r.left(), r.bottom());
            for (int i = 0; i < turns; ++i) {
                const double x = r.left() + (i + 0.5) * r.width() / turns;
                zig.lineTo(x, i % 2 ? r.bottom() : r.top());
            }
            zig.lineTo(r.right(), turns % 2 ? r.bottom() : r.top());
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(s.colour, std::max(0.8, s.radius * 0.22), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(zig);
            break;
        }
        case Satellite::Type::Sprag: {
            QPolygonF sprag;
            const double w = std::max(1.5, r.width() * 0.5);
            sprag << QPointF(r.center().x() - w, r.top()) << QPointF(r.center().x() + w * 0.4, r.top())
                  << QPointF(r.center().x() + w, r.bottom()) << QPointF(r.center().x() - w * 0.4, r.bottom());
            p.setPen(QPen(edgeOf(s.colour), 0.6));
            p.setBrush(s.colour);
            p.drawPolygon(sprag);
            break;
        }
        }
    }
}

void drawSpokeRect(QPainter &p, const QRectF &r, const Spoke &s, bool vertical)
{
    QLinearGradient g(r.topLeft(), vertical ? r.topRight() : r.bottomLeft());
    g.setColorAt(0, s.colour.lighter(140));
    g.setColorAt(1, s.colour.darker(120));
    p.setPen(QPen(edgeOf(s.colour), 0.8));
    p.setBrush(g);
    p.drawRect(r);
    if (s.toothed) {
        p.setPen(QPen(edgeOf(s.colour), 0.5));
        for (double y = r.top() + 2; y < r.bottom() - 1; y += 2.5)
            p.drawLine(QPointF(r.left() + 1, y), QPointF(r.right() - 1, y));
    }
}

void drawSectionSpoke(QPainter &p, const Spoke &s, QPointF c)
{
    const double x0 = c.x() + s.a - s.halfLength, x1 = c.x() + s.a + s.halfLength;
    drawSpokeRect(p, QRectF(QPointF(x0, c.y() - s.r1), QPointF(x1, c.y() - s.r0)), s, true);
    if (s.bothSides)
        drawSpokeRect(p, QRectF(QPointF(x0, c.y() + s.r0), QPointF(x1, c.y() + s.r1)), s, true);
}

void drawChainLinks(QPainter &p, const QPainterPath &loop, double width)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(60, 62, 68), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(loop);
    p.setPen(QPen(QColor(170, 174, 182), std::max(0.6, width * 0.35), Qt::DashLine, Qt::FlatCap));
    p.drawPath(loop);
}

void drawSectionChain(QPainter &p, const Chain &ch, QPointF c)
{
    const QRectF r(QPointF(c.x() + ch.a0, c.y() + ch.offsetY - ch.r2 - 1.5), QPointF(c.x() + ch.a1, c.y() + ch.r1 + 1.5));
    QPainterPath loop;
    loop.addRoundedRect(r, 2, 2);
    drawChainLinks(p, loop, 2.2);
}

// ---- three-quarter view ----

struct Projector {
    QPointF origin;
    double k = 1;
    double sigma = 1;   // +1: viewer at the left end of the axis, -1: at the right end

    double x(double a) const { return origin.x() + sigma * a * AxisFactor * k; }
    QRectF ellipse(double a, double offsetY, double r, double dz = 0, double dy = 0) const
    {
        const double cx = x(a) + dz * FaceFactor * k;
        const double cy = origin.y() + (offsetY + dy) * k;
        return QRectF(cx - r * FaceFactor * k, cy - r * k, 2 * r * FaceFactor * k, 2 * r * k);
    }
    QPointF onFace(double a, double offsetY, double r, double angle) const
    {
        return QPointF(x(a) + r * std::cos(angle) * FaceFactor * k, origin.y() + (offsetY - r * std::sin(angle)) * k);
    }
    // The end nearest the viewer and the far end of an axial range.
    double nearEnd(double a0, double a1) const { return sigma > 0 ? a0 : a1; }
    double farEnd(double a0, double a1) const { return sigma > 0 ? a1 : a0; }
};

QPainterPath ellipsePath(const QRectF &r)
{
    QPainterPath path;
    path.addEllipse(r);
    return path;
}

// Solid cylinder outline from the near face ellipse to the far one, built directly
// (the far end always lies to the right on screen): the near ellipse's left half,
// the far ellipse's right half and the two straight edges between them.
QPainterPath cylinderPath(const Projector &pr, double aNear, double aFar, double offsetY, double r, double dz = 0, double dy = 0)
{
    const QRectF e0 = pr.ellipse(aNear, offsetY, r, dz, dy), e1 = pr.ellipse(aFar, offsetY, r, dz, dy);
    QPainterPath path;
    path.moveTo(e0.center().x(), e0.top());
    path.lineTo(e1.center().x(), e1.top());
    path.arcTo(e1, 90, -180);
    path.lineTo(e0.center().x(), e0.bottom());
    path.arcTo(e0, 270, -180);
    path.closeSubpath();
    return path;
}

QBrush sideBrush(const QColor &c, const QRectF &r)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, c.lighter(150));
    g.setColorAt(0.35, c.lighter(110));
    g.setColorAt(1, c.darker(150));
    return g;
}

QBrush faceBrush(const QColor &c, const QRectF &r)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, c.lighter(140));
    g.setColorAt(1, c.darker(105));
    return g;
}

// The inside of a hollow body's bore, seen through its near opening. It lies behind
// whatever sits inside the body, so it is drawn in a layer of its own, early.
void drawIsoBore(QPainter &p, const Body &b, double axial, const Projector &pr)
{
    if (b.rIn <= 0.5)
        return;
    const double aNear = axial + pr.nearEnd(b.a0, b.a1), aFar = axial + pr.farEnd(b.a0, b.a1);
    const QRectF hole0 = pr.ellipse(aNear, b.offsetY, b.rIn);
    // The bore shows where the near opening does not line up with the far one.
    QPainterPath bore;
    bore.setFillRule(Qt::OddEvenFill);
    bore.addEllipse(hole0);
    bore.addEllipse(pr.ellipse(aFar, b.offsetY, b.rIn));
    p.save();
    p.setClipPath(ellipsePath(hole0), Qt::IntersectClip);
    QLinearGradient g(hole0.topLeft(), hole0.bottomLeft());
    g.setColorAt(0, b.colour.darker(230));
    g.setColorAt(1, b.colour.darker(150));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(bore);
    p.restore();
}

// How far an open ring's gap reaches each side of the top of its near face, unscaled.
double gapHalfWidth(const Body &b) { return std::max(2.0, (b.rOut - b.rIn) * 0.6); }

void drawIsoBody(QPainter &p, const Body &b, double axial, const Projector &pr)
{
    const double aNear = axial + pr.nearEnd(b.a0, b.a1), aFar = axial + pr.farEnd(b.a0, b.a1);
    const QPainterPath outer = cylinderPath(pr, aNear, aFar, b.offsetY, b.rOut);
    const QPainterPath face0 = ellipsePath(pr.ellipse(aNear, b.offsetY, b.rOut));
    QPainterPath gapCut;
    if (b.gap) {
        const QRectF top = pr.ellipse(aNear, b.offsetY, b.rOut);
        const double w = gapHalfWidth(b) * pr.k;
        const double farX = pr.ellipse(aFar, b.offsetY, b.rOut).center().x();
        gapCut.addRect(QRectF(QPointF(top.center().x() - w, top.top() - 2),
                              QPointF(farX + w, pr.origin.y() + (b.offsetY - b.rIn) * pr.k + 1)));
    }
    // Through the near opening the bore (drawn earlier) or the parts inside show.
    QPainterPath body = outer;
    QPainterPath face = face0;
    body.setFillRule(Qt::OddEvenFill);
    face.setFillRule(Qt::OddEvenFill);
    if (b.rIn > 0.5) {
        body.addEllipse(pr.ellipse(aNear, b.offsetY, b.rIn));
        face.addEllipse(pr.ellipse(aNear, b.offsetY, b.rIn));
    }
    if (b.gap) {
        body = body.subtracted(gapCut);
        face = face.subtracted(gapCut);
    }
    const QColor edge = edgeOf(b.colour);
    p.setPen(QPen(edge, 0.7));
    p.setBrush(sideBrush(b.colour, body.boundingRect()));
    p.drawPath(body);
    p.setBrush(faceBrush(b.colour, face.boundingRect()));
    p.drawPath(face);

    const double depthX = pr.ellipse(aFar, 0, 0).center().x() - pr.ellipse(aNear, 0, 0).center().x();
    if (b.finish == Finish::Lined) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(b.colour.lighter(150), 0.6));
        p.drawEllipse(pr.ellipse(aNear, b.offsetY, (b.rIn + b.rOut) / 2));
    }
    if (b.outerTeeth > 0) {
        p.setPen(QPen(edge, std::max(0.6, 1.2 * pr.k)));
        for (int i = 0; i < b.outerTeeth; ++i) {
            const double angle = 2 * Pi * i / b.outerTeeth;
            const QPointF o = pr.onFace(aNear, b.offsetY, b.rOut, angle);
            p.drawLine(pr.onFace(aNear, b.offsetY, b.rOut - 2, angle), o);
            if (std::cos(angle) > 0.1)
                p.drawLine(o, o + QPointF(depthX, 0));
        }
    }
    if (b.innerTeeth > 0 && b.rIn > 2) {
        p.setPen(QPen(edge, std::max(0.5, 0.8 * pr.k)));
        for (int i = 0; i < b.innerTeeth; ++i) {
            const double angle = 2 * Pi * i / b.innerTeeth;
            p.drawLine(pr.onFace(aNear, b.offsetY, b.rIn, angle), pr.onFace(aNear, b.offsetY, b.rIn + 1.5, angle));
        }
    }
    if (b.blades > 0) {
        p.setPen(QPen(edge, 0.7));
        p.setBrush(Qt::NoBrush);
        for (int i = 0; i < b.blades; ++i) {
            const double angle = 2 * Pi * i / b.blades;
            QPainterPath blade;
            blade.moveTo(pr.onFace(aNear, b.offsetY, b.rIn + 1.5, angle));
            blade.quadTo(pr.onFace(aNear, b.offsetY, (b.rIn + b.rOut) / 2, angle + 0.12),
                         pr.onFace(aNear, b.offsetY, b.rOut - 1.5, angle + 0.35));
            p.drawPath(blade);
        }
    }
    if (b.fingers > 0) {
        p.setPen(QPen(edge, 0.8));
        for (int i = 0; i < b.fingers; ++i) {
            const double angle = 2 * Pi * i / b.fingers;
            p.drawLine(pr.onFace(aNear, b.offsetY, b.rIn, angle),
                       pr.onFace(aNear, b.offsetY, b.rIn + (b.rOut - b.rIn) * 0.6, angle));
        }
    }
}

// Pinions, springs and sprags are drawn over their part's face: the student sees
// them through the carrier's windows and between the retainer rings.
void drawIsoSatellite(QPainter &p, const Satellite &s, double axial, const Projector &pr)
{
    struct Element { double angle, depth; };
    std::vector<Element> elements;
    for (int i = 0; i < s.count; ++i) {
        const double angle = 2 * Pi * i / s.count + Pi / s.count;
        elements.push_back({angle, -std::cos(angle)});
    }
    std::sort(elements.begin(), elements.end(), [](const Element &l, const Element &r) { return l.depth > r.depth; });
    const double aNear = axial + pr.nearEnd(s.a0, s.a1), aFar = axial + pr.farEnd(s.a0, s.a1);
    for (const Element &e : elements) {
        const double dz = s.pitch * std::cos(e.angle), dy = -s.pitch * std::sin(e.angle);
        switch (s.type) {
        case Satellite::Type::Pinion: {
            const QRectF face = pr.ellipse(aNear, 0, s.radius, dz, dy);
            p.setPen(QPen(edgeOf(s.colour), 0.7));
            p.setBrush(faceBrush(s.colour, face));
            p.drawEllipse(face);
            p.setPen(QPen(edgeOf(s.colour), std::max(0.6, pr.k)));
            for (int t = 0; t < 12; ++t) {
                const double angle = 2 * Pi * t / 12;
                const QPointF c = face.center();
                const QPointF dir(std::cos(angle) * face.width() / 2, -std::sin(angle) * face.height() / 2);
                p.drawLine(c + dir * 0.82, c + dir);
            }
            p.setBrush(s.colour.darker(160));
            p.drawEllipse(QRectF(face.center() - QPointF(face.width() * 0.15, face.height() * 0.15),
                                 QSizeF(face.width() * 0.3, face.height() * 0.3)));
            break;
        }
        case Satellite::Type::Coil: {
            // The wire as a helix, sixteen segments a turn, one turn per 3 pixels of length.
            const int turns = std::max(3, int(std::abs(s.a1 - s.a0) / 3.0));
            const int segments = turns * 16;
            QPainterPath helix;
            for (int i = 0; i <= segments; ++i) {
                const double phi = 2 * Pi * i / 16;
                const double a = aNear + (aFar - aNear) * i / segments;
                const QPointF point(pr.x(a) + (dz + s.radius * std::cos(phi)) * FaceFactor * pr.k,
                                    pr.origin.y() + (dy - s.radius * std::sin(phi)) * pr.k);
                if (i == 0)
                    helix.moveTo(point);
                else
                    helix.lineTo(point);
            }
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(s.colour.darker(140), std::max(0.9, s.radius * 0.3 * pr.k)));
            p.drawPath(helix);
            p.setPen(QPen(s.colour.lighter(130), std::max(0.4, s.radius * 0.12 * pr.k)));
            p.drawPath(helix);
            break;
        }
        case Satellite::Type::Sprag: {
            const QRectF face = pr.ellipse(aNear, 0, s.radius, dz, dy);
            p.setPen(QPen(edgeOf(s.colour), 0.5));
            p.setBrush(s.colour.lighter(120));
            p.drawRect(QRectF(face.center() - QPointF(face.width() * 0.3, face.height() * 0.5),
                              QSizeF(face.width() * 0.6, face.height())));
            break;
        }
        }
    }
}

void drawIsoSpoke(QPainter &p, const Spoke &s, double axial, const Projector &pr)
{
    const double xa = pr.x(axial + s.a - s.halfLength), xb = pr.x(axial + s.a + s.halfLength);
    const double x0 = std::min(xa, xb), x1 = std::max(xa, xb);
    const double w = std::max(1.5, (x1 - x0));
    auto bar = [&](double y0, double y1) {
        drawSpokeRect(p, QRectF(QPointF(x0, pr.origin.y() + y0 * pr.k), QSizeF(w, (y1 - y0) * pr.k)), s, true);
    };
    bar(-s.r1, -s.r0);
    if (s.bothSides)
        bar(s.r0, s.r1);
}

void drawIsoChain(QPainter &p, const Chain &c, double axial, const Projector &pr)
{
    const double a = axial + (c.a0 + c.a1) / 2;
    const QRectF lower = pr.ellipse(a, 0, c.r1), upper = pr.ellipse(a, c.offsetY, c.r2);
    QPainterPath loop;
    loop.addEllipse(lower);
    loop = loop.united(ellipsePath(upper));
    QPainterPath band;
    band.addRect(QRectF(QPointF(upper.left(), upper.center().y()), QPointF(upper.right(), lower.center().y())));
    drawChainLinks(p, loop.united(band), std::max(1.2, 2.2 * pr.k));
}

// ---- end view ----

void drawEndBody(QPainter &p, const Body &b, QPointF c, double k, double sideSign)
{
    const QPointF centre(c.x(), c.y() + b.offsetY * k);
    const double R = b.rOut * k, ri = b.rIn * k;
    QPainterPath outer;
    if (b.outerTeeth > 0 && b.rOut > 6) {
        // A gear outline with square-ish teeth.
        const int n = b.outerTeeth;
        const double depth = std::min(2.5 * k, R * 0.12);
        for (int i = 0; i < n; ++i) {
            const double a0 = 2 * Pi * i / n, a1 = 2 * Pi * (i + 0.5) / n;
            const auto pt = [&](double r, double a) { return centre + QPointF(r * std::cos(a), -r * std::sin(a)); };
            if (i == 0)
                outer.moveTo(pt(R - depth, a0));
            outer.lineTo(pt(R - depth, a0));
            outer.lineTo(pt(R, a0 + 0.12 * (a1 - a0)));
            outer.lineTo(pt(R, a1 - 0.12 * (a1 - a0)));
            outer.lineTo(pt(R - depth, a1));
        }
        outer.closeSubpath();
    } else {
        outer.addEllipse(centre, R, R);
    }
    QPainterPath shape = outer;
    shape.setFillRule(Qt::OddEvenFill);
    if (ri > 0.5)
        shape.addEllipse(centre, ri, ri);
    if (b.gap) {
        QPainterPath cut;
        const double w = std::max(2.0, (R - ri) * 0.6);
        cut.addRect(QRectF(QPointF(centre.x() - w, centre.y() - R - 3), QPointF(centre.x() + w, centre.y() - ri + 1)));
        shape = shape.subtracted(cut);
    }
    QRadialGradient g(centre - QPointF(R * 0.3, R * 0.3), R * 1.4);
    g.setColorAt(0, b.colour.lighter(145));
    g.setColorAt(1, b.colour.darker(125));
    p.setPen(QPen(edgeOf(b.colour), 0.8));
    p.setBrush(g);
    p.drawPath(shape);
    if (b.finish == Finish::Lined) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(b.colour.lighter(150), 0.6));
        p.drawEllipse(centre, (R + ri) / 2, (R + ri) / 2);
    }
    if (b.innerTeeth > 0 && ri > 3) {
        p.setPen(QPen(edgeOf(b.colour), 0.7));
        for (int i = 0; i < b.innerTeeth; ++i) {
            const double a = 2 * Pi * i / b.innerTeeth;
            const QPointF d(std::cos(a), -std::sin(a));
            p.drawLine(centre + d * ri, centre + d * (ri + 1.5 * k));
        }
    }
    if (b.blades > 0) {
        p.setPen(QPen(edgeOf(b.colour), 0.8));
        p.setBrush(Qt::NoBrush);
        for (int i = 0; i < b.blades; ++i) {
            const double a = 2 * Pi * i / b.blades;
            const double bend = 0.35 * sideSign;
            const auto pt = [&](double r, double an) { return centre + QPointF(r * std::cos(an), -r * std::sin(an)); };
            QPainterPath blade;
            blade.moveTo(pt(ri + 1.5 * k, a));
            blade.quadTo(pt((R + ri) / 2, a + bend * 0.35), pt(R - 1.5 * k, a + bend));
            p.drawPath(blade);
        }
    }
    if (b.fingers > 0) {
        p.setPen(QPen(b.colour.lighter(170), 1.0));
        for (int i = 0; i < b.fingers; ++i) {
            const double a = 2 * Pi * i / b.fingers;
            const QPointF d(std::cos(a), -std::sin(a));
            p.drawLine(centre + d * ri, centre + d * (ri + (R - ri) * 0.6));
        }
    }
}

void drawEndSatellite(QPainter &p, const Satellite &s, QPointF c, double k)
{
    for (int i = 0; i < s.count; ++i) {
        const double a = 2 * Pi * i / s.count + Pi / s.count;
        const QPointF e = c + QPointF(std::cos(a), -std::sin(a)) * s.pitch * k;
        const double r = s.radius * k;
        switch (s.type) {
        case Satellite::Type::Pinion: {
            QRadialGradient g(e - QPointF(r * 0.3, r * 0.3), r * 1.5);
            g.setColorAt(0, s.colour.lighter(140));
            g.setColorAt(1, s.colour.darker(120));
            p.setPen(QPen(edgeOf(s.colour), 0.8));
            p.setBrush(g);
            p.drawEllipse(e, r, r);
            p.setPen(QPen(edgeOf(s.colour), std::max(0.6, k)));
            for (int t = 0; t < 12; ++t) {
                const double at = 2 * Pi * t / 12;
                const QPointF d(std::cos(at), -std::sin(at));
                p.drawLine(e + d * r * 0.82, e + d * r);
            }
            p.setBrush(s.colour.darker(170));
            p.drawEllipse(e, r * 0.25, r * 0.25);
            break;
        }
        case Satellite::Type::Coil:
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(s.colour, std::max(0.8, r * 0.35)));
            p.drawEllipse(e, r * 0.8, r * 0.8);
            break;
        case Satellite::Type::Sprag: {
            p.save();
            p.translate(e);
            p.rotate(-a * 180 / Pi + 20);
            p.setPen(QPen(edgeOf(s.colour), 0.5));
            p.setBrush(s.colour.lighter(120));
            p.drawRect(QRectF(-r, -r * 0.35, 2 * r, r * 0.7));
            p.restore();
            break;
        }
        }
    }
}

void drawEndSpoke(QPainter &p, const Spoke &s, QPointF c, double k)
{
    // A bar across the axis points straight up (and down) in the end view.
    const double w = std::max(2.0, s.halfLength * 2 * k);
    drawSpokeRect(p, QRectF(QPointF(c.x() - w / 2, c.y() - s.r1 * k), QPointF(c.x() + w / 2, c.y() - s.r0 * k)), s, true);
    if (s.bothSides)
        drawSpokeRect(p, QRectF(QPointF(c.x() - w / 2, c.y() + s.r0 * k), QPointF(c.x() + w / 2, c.y() + s.r1 * k)), s, true);
}

void drawEndChain(QPainter &p, const Chain &ch, QPointF c, double k)
{
    QPainterPath loop;
    loop.addEllipse(c, ch.r1 * k, ch.r1 * k);
    const QPointF up = c + QPointF(0, ch.offsetY * k);
    QPainterPath top;
    top.addEllipse(up, ch.r2 * k, ch.r2 * k);
    QPainterPath band;
    band.addRect(QRectF(QPointF(c.x() - ch.r1 * k, up.y()), QPointF(c.x() + ch.r1 * k, c.y())));
    drawChainLinks(p, loop.united(top).united(band), std::max(1.2, 2.4 * k));
}

// Drawing order from the far end of the axis to the viewer.
struct Layer {
    double key;
    int partIndex;
    int item;   // index into bodies; -1: the part's satellites, spokes and chains
    bool bore = false;
    // A shaft's piece: only what lies nearer the viewer than this axial place.
    double cut = std::numeric_limits<double>::quiet_NaN();
};

// The widest and narrowest radius of a part's bodies on the axis, and its length.
struct Extent {
    double rIn = 1e9, rOut = 0, a0 = 1e9, a1 = -1e9;
};
Extent extentOf(const Placed &placed)
{
    Extent e;
    for (const Body &b : placed.model->bodies) {
        if (b.offsetY != 0)
            continue;
        e.rIn = std::min(e.rIn, b.rIn);
        e.rOut = std::max(e.rOut, b.rOut);
        e.a0 = std::min(e.a0, placed.axial + b.a0);
        e.a1 = std::max(e.a1, placed.axial + b.a1);
    }
    return e;
}

// Whether the part is a drum: a thin shell over its whole length, closed at
// one end by a wall that reaches in from the shell towards the axis.
bool isDrum(const Placed &placed, const Extent &e)
{
    const Body *shell = nullptr;
    for (const Body &b : placed.model->bodies)
        if (b.offsetY == 0 && b.rOut >= e.rOut && b.rOut - b.rIn <= 0.2 * b.rOut
            && placed.axial + b.a0 <= e.a0 && placed.axial + b.a1 >= e.a1)
            shell = &b;
    if (!shell)
        return false;
    for (const Body &b : placed.model->bodies)
        if (&b != shell && b.offsetY == 0 && b.rOut >= shell->rIn - 1 && b.rIn < 0.6 * shell->rIn
            && (b.a0 <= shell->a0 || b.a1 >= shell->a1))
            return true;
    return false;
}

// For each part, the drum it is wrapped around (a band round its drum), or -1:
// every body of it lies outside every body of the drum, over part of the drum's
// length. Such a part is in front of the drum's side, but behind its near face,
// the closed end or the mouth through which only the drum's inside shows.
std::vector<int> sleevesAround(const std::vector<Placed> &parts)
{
    std::vector<Extent> extents;
    for (const Placed &placed : parts)
        extents.push_back(extentOf(placed));
    std::vector<int> around(parts.size(), -1);
    for (size_t j = 0; j < parts.size(); ++j)
        for (size_t i = 0; i < parts.size(); ++i) {
            const Extent &outer = extents[j], &inner = extents[i];
            if (i == j || inner.rOut <= 0 || outer.rIn < inner.rOut || outer.a1 <= inner.a0 || outer.a0 >= inner.a1
                || !isDrum(parts[i], inner))
                continue;
            if (around[j] < 0 || inner.rOut > extents[size_t(around[j])].rOut)
                around[j] = int(i);
        }
    return around;
}

} // namespace

void drawSection(QPainter &p, const PartModel &model, QPointF centre)
{
    p.save();
    for (const Body &b : model.bodies)
        drawSectionBody(p, b, centre);
    for (const Satellite &s : model.satellites)
        drawSectionSatellite(p, s, centre);
    for (const Spoke &s : model.spokes)
        drawSectionSpoke(p, s, centre);
    for (const Chain &c : model.chains)
        drawSectionChain(p, c, centre);
    p.restore();
}

void drawEnd(QPainter &p, const std::vector<Placed> &parts, QPointF centre, double scale, ViewSide side)
{
    p.save();
    // A case shows the parts inside it; drawn alone it is solid.
    const bool ghostCases = parts.size() > 1;
    const double sigma = side == ViewSide::Left ? 1 : -1;
    std::vector<Layer> layers;
    for (int i = 0; i < int(parts.size()); ++i) {
        const PartModel &m = *parts[i].model;
        for (int j = 0; j < int(m.bodies.size()); ++j) {
            const Body &b = m.bodies[j];
            const double nearA = parts[i].axial + (sigma > 0 ? b.a0 : b.a1);
            layers.push_back({-sigma * nearA - 1e-3 * b.rOut, i, j});
        }
        layers.push_back({-sigma * (parts[i].axial + (sigma > 0 ? m.minA() : m.maxA())) + 1e-6, i, -1});
    }
    std::stable_sort(layers.begin(), layers.end(), [](const Layer &l, const Layer &r) { return l.key < r.key; });
    for (const Layer &l : layers) {
        const PartModel &m = *parts[l.partIndex].model;
        p.setOpacity(ghostCases && l.item >= 0 && m.bodies[l.item].translucent ? 0.3 : 1.0);
        if (l.item >= 0) {
            drawEndBody(p, m.bodies[l.item], centre, scale, sigma);
        } else {
            for (const Satellite &s : m.satellites)
                drawEndSatellite(p, s, centre, scale);
            for (const Spoke &s : m.spokes)
                drawEndSpoke(p, s, centre, scale);
            for (const Chain &c : m.chains)
                drawEndChain(p, c, centre, scale);
        }
    }
    // Hidden edges of the parts behind stay visible as thin circles.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(40, 44, 52, 90), 0.6));
    for (const Placed &placed : parts)
        for (const Body &b : placed.model->bodies)
            if (b.offsetY == 0)
                p.drawEllipse(centre, b.rOut * scale, b.rOut * scale);
    p.restore();
}

// A long slender body: a shaft the other parts are threaded on.
static bool isSlender(const Body &b) { return b.a1 - b.a0 > 4 * b.rOut; }

void drawThreeQuarter(QPainter &p, const std::vector<Placed> &parts, QPointF origin, double scale, ViewSide side)
{
    p.save();
    // A case shows the parts inside it; drawn alone it is solid.
    const bool ghostCases = parts.size() > 1;
    Projector pr{origin, scale, side == ViewSide::Left ? 1.0 : -1.0};
    std::vector<Layer> layers;
    for (int i = 0; i < int(parts.size()); ++i) {
        const PartModel &m = *parts[i].model;
        for (int j = 0; j < int(m.bodies.size()); ++j) {
            const Body &b = m.bodies[j];
            // Far faces first; among faces at one place, the larger ring first. A long
            // slender body (a shaft) passes through the others: it goes in whole at
            // its far end, and the piece of it in front of each face along it again
            // just after that face (below), so that a part threaded on it covers the
            // shaft behind its face, and the shaft in front of the face shows.
            const double at = isSlender(b) ? pr.farEnd(b.a0, b.a1) : pr.nearEnd(b.a0, b.a1);
            layers.push_back({-pr.sigma * (parts[i].axial + at) - 1e-3 * b.rOut, i, j});
            layers.push_back({-pr.sigma * (parts[i].axial + pr.farEnd(b.a0, b.a1)) - 1e-3 * b.rOut, i, j, true});
        }
        layers.push_back({-pr.sigma * (parts[i].axial + pr.nearEnd(m.minA(), m.maxA())) + 1e-6, i, -1});
    }
    // A part wrapped around another goes on after all of the other, in its own
    // order; its bore, the inside of its wrap, before any of the other.
    const std::vector<int> around = sleevesAround(parts);
    std::vector<double> firstKey(parts.size(), 1e18), lastKey(parts.size(), -1e18);
    double lowest = 0;
    for (const Layer &l : layers) {
        firstKey[size_t(l.partIndex)] = std::min(firstKey[size_t(l.partIndex)], l.key);
        lastKey[size_t(l.partIndex)] = std::max(lastKey[size_t(l.partIndex)], l.key);
        lowest = std::min(lowest, l.key);
    }
    for (Layer &l : layers)
        if (const int inner = around[size_t(l.partIndex)]; inner >= 0)
            l.key = l.bore ? std::min(l.key, firstKey[size_t(inner)] - 1e-4)
                           : std::max(l.key, lastKey[size_t(inner)] + 1e-4 + 1e-7 * (l.key - lowest));
    // The shafts' pieces in front of each face that lies along them.
    std::vector<Layer> pieces;
    for (const Layer &shaft : layers) {
        if (shaft.item < 0 || shaft.bore)
            continue;
        const Placed &sp = parts[size_t(shaft.partIndex)];
        const Body &b = sp.model->bodies[size_t(shaft.item)];
        if (!isSlender(b))
            continue;
        const double lo = sp.axial + b.a0, hi = sp.axial + b.a1;
        for (const Layer &face : layers) {
            if (face.item < 0 || face.bore || (face.partIndex == shaft.partIndex && face.item == shaft.item))
                continue;
            const Placed &fp = parts[size_t(face.partIndex)];
            const Body &f = fp.model->bodies[size_t(face.item)];
            if (isSlender(f))
                continue;
            const double at = fp.axial + pr.nearEnd(f.a0, f.a1);
            if (at > lo && at < hi)
                pieces.push_back({face.key + 1e-5, shaft.partIndex, shaft.item, false, at});
        }
    }
    layers.insert(layers.end(), pieces.begin(), pieces.end());
    std::stable_sort(layers.begin(), layers.end(), [](const Layer &l, const Layer &r) { return l.key < r.key; });
    for (const Layer &l : layers) {
        const Placed &placed = parts[l.partIndex];
        const PartModel &m = *placed.model;
        p.setOpacity(ghostCases && l.item >= 0 && m.bodies[l.item].translucent ? 0.3 : 1.0);
        const int inner = around[size_t(l.partIndex)];
        if (l.bore) {
            drawIsoBore(p, m.bodies[l.item], placed.axial, pr);
        } else if (!std::isnan(l.cut)) {
            Body front = m.bodies[l.item];
            (pr.sigma > 0 ? front.a1 : front.a0) = std::clamp(l.cut - placed.axial, front.a0, front.a1);
            drawIsoBody(p, front, placed.axial, pr);
        } else if (l.item >= 0 && inner >= 0) {
            // Behind the near face of the part inside it, in front of its side;
            // what reaches out past that face towards the viewer is in front of all of it.
            const Extent in = extentOf(parts[size_t(inner)]);
            const double face = pr.sigma > 0 ? in.a0 : in.a1;
            QPainterPath outside;
            outside.addRect(p.clipBoundingRect().isEmpty() ? QRectF(-1e5, -1e5, 2e5, 2e5) : p.clipBoundingRect());
            outside = outside.subtracted(ellipsePath(pr.ellipse(face, 0, in.rOut)));
            p.save();
            p.setClipPath(outside, Qt::IntersectClip);
            drawIsoBody(p, m.bodies[l.item], placed.axial, pr);
            p.restore();
            Body front = m.bodies[l.item];
            const double local = face - placed.axial;
            if (pr.sigma > 0 ? front.a0 < local : front.a1 > local) {
                (pr.sigma > 0 ? front.a1 : front.a0) = std::clamp(local, front.a0, front.a1);
                drawIsoBody(p, front, placed.axial, pr);
            }
        } else if (l.item >= 0) {
            drawIsoBody(p, m.bodies[l.item], placed.axial, pr);
        } else {
            for (const Chain &c : m.chains)
                drawIsoChain(p, c, placed.axial, pr);
            for (const Satellite &s : m.satellites)
                drawIsoSatellite(p, s, placed.axial, pr);
            for (const Spoke &s : m.spokes)
                drawIsoSpoke(p, s, placed.axial, pr);
        }
    }
    p.restore();
}

QRectF threeQuarterBounds(const std::vector<Placed> &parts, ViewSide side)
{
    const double sigma = side == ViewSide::Left ? 1 : -1;
    QRectF box;
    for (const Placed &placed : parts) {
        const PartModel &m = *placed.model;
        const double halfWidth = std::max(-m.top(), m.bottom()) * FaceFactor;
        const double xa = sigma * (placed.axial + m.minA()) * AxisFactor;
        const double xb = sigma * (placed.axial + m.maxA()) * AxisFactor;
        const QRectF r(QPointF(std::min(xa, xb) - halfWidth, m.top()), QPointF(std::max(xa, xb) + halfWidth, m.bottom()));
        box = box.isNull() ? r : box.united(r);
    }
    return box;
}

QPointF threeQuarterBesideGap(const Body &ring, double axial, ViewSide side)
{
    const Projector pr{QPointF(0, 0), 1, side == ViewSide::Left ? 1.0 : -1.0};
    const QRectF outer = pr.ellipse(axial + pr.nearEnd(ring.a0, ring.a1), ring.offsetY, ring.rOut);
    // The gap runs from its half width left of the top towards the far face, on
    // the right: the wall on its left is the near face's, metal for sure. Six
    // units clear of the gap's edge, midway between the face's outer and inner rim.
    const double dx = std::min(gapHalfWidth(ring) + 6, 0.9 * ring.rIn * FaceFactor);
    auto rimTop = [&](double r) {
        const double a = r * FaceFactor;
        return outer.center().y() - r * std::sqrt(std::max(0.0, 1 - (dx / a) * (dx / a)));
    };
    return QPointF(outer.center().x() - dx, (rimTop(ring.rOut) + rimTop(ring.rIn)) / 2);
}

QRectF threeQuarterDisc(double a, double r, ViewSide side)
{
    return Projector{QPointF(0, 0), 1, side == ViewSide::Left ? 1.0 : -1.0}.ellipse(a, 0, r);
}

std::vector<Placed> explodedAlongAxis(const std::vector<Placed> &parts, ViewSide side, double spread, double gap)
{
    const double sigma = side == ViewSide::Left ? 1 : -1;
    // Lay the pictures side by side from the right in the list's order: the part
    // everything is fitted into at the far end, each later part on the side the
    // parts come in from (the screen's left in both views); then centre the row
    // where the assembly's middle was.
    std::vector<double> shift(parts.size());
    double x = 0, before = 0, after = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        const QRectF box = threeQuarterBounds({parts[i]}, side);
        const double wanted = x - box.right();   // screen offset that puts the box's right edge at x
        shift[i] = wanted;
        x -= box.width() + gap;
        before += box.center().x();
        after += box.center().x() + wanted;
    }
    const double recentre = (before - after) / double(std::max<size_t>(1, parts.size()));
    std::vector<Placed> moved = parts;
    for (size_t i = 0; i < parts.size(); ++i)
        moved[i].axial += spread * (shift[i] + recentre) / (sigma * AxisFactor);
    return moved;
}

QRectF endBounds(const std::vector<Placed> &parts)
{
    QRectF box;
    for (const Placed &placed : parts) {
        const PartModel &m = *placed.model;
        double width = 0;
        for (const Body &b : m.bodies)
            width = std::max(width, b.rOut);
        for (const Satellite &s : m.satellites)
            width = std::max(width, s.pitch + s.radius);
        const QRectF r(QPointF(-width, m.top()), QPointF(width, std::max(m.bottom(), 0.0)));
        box = box.isNull() ? r : box.united(r);
    }
    return box;
}

} // namespace art::parts
