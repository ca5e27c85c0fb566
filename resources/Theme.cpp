/*
 * Supplies the theme's type face and draws its shared controls. font() calls ensureFont first so
 * the face is loaded before any text is set. Button, list entry and round button share
 * setControlFace for their plain and highlighted looks. Every drawing function saves the painter,
 * draws inside its rectangle and restores it, so the caller's pen, brush and font are unchanged
 * afterwards.
 */
#include "Theme.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace art::theme {

QString fontFamily()
{
    // ensureFont and font() both compare against this fixed name.
    return QStringLiteral("WenQuanYi Micro Hei");
}

bool ensureFont()
{
    // Looked up once: where fontconfig does not know the face (a bare offscreen
    // run, a minimal container) it is loaded from Debian's font files directly.
    if (!qGuiApp)
        return false;   // asked again once the application exists
    // The static is computed on the first call made while an application exists and then kept for
    // the process. Calls made before that return false without filling it.
    static const bool available = [] {
        if (QFontDatabase::families().contains(fontFamily()))
            return true;
        // The paths are tried in order. The first file that loads decides the answer; if it loads
        // but the family is still missing, the result is false and the second path is never tried.
        for (const char *file : {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                                 "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc"}) {
            // addApplicationFont returns a negative id when the file cannot be loaded.
            if (QFontDatabase::addApplicationFont(QString::fromLatin1(file)) >= 0)
                return QFontDatabase::families().contains(fontFamily());
        }
        return false;
    }();
    return available;
}

QFont font(qreal pixelSize, bool bold)
{
    ensureFont();
    QFont f(fontFamily());
    // Rounded to whole pixels and at least 1: 0.4 gives 1, 19.5 gives 20.
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

namespace {

// The face every control shares: a steel gradient from its top to its bottom with a
// navy rim, amber with a darker amber rim under the pointer. Sets the painter's pen
// and brush for the control's outline.
void setControlFace(QPainter &p, const QRectF &face, bool highlighted, qreal rimWidth)
{
    const QColor AmberRim(170, 110, 10);
    // The gradient follows the face's own top and bottom, so taller controls stretch it.
    QLinearGradient g(face.topLeft(), face.bottomLeft());
    g.setColorAt(0, highlighted ? AmberLight : SteelLight);
    g.setColorAt(1, highlighted ? Amber : Steel);
    p.setPen(QPen(highlighted ? AmberRim : Navy, rimWidth));
    p.setBrush(g);
}

} // namespace

void drawButton(QPainter &p, const QRectF &r, const QString &text, bool highlighted)
{
    p.save();
    // The half-pixel inset puts a 1-pixel rim on pixel centres and keeps it inside r.
    const QRectF body = r.adjusted(0.5, 0.5, -0.5, -0.5);
    // Half the height, capped at 8: a 31-high button (body 30) gets 8, a 12-high one gets 5.5 and
    // becomes a pill.
    const qreal radius = qMin(body.height() / 2.0, 8.0);
    setControlFace(p, body, highlighted, 1);
    p.drawRoundedRect(body, radius, radius);
    // Words are 52% of the body height: 30 gives 15.6, rounded to 16 pixels.
    p.setFont(font(body.height() * 0.52, true));
    p.setPen(highlighted ? Ink : White);
    p.drawText(body, Qt::AlignCenter, text);
    p.restore();
}

void drawListEntry(QPainter &p, const QRectF &r, const QString &words, bool highlighted)
{
    p.save();
    const QRectF body = r.adjusted(0.5, 0.5, -0.5, -0.5);
    setControlFace(p, body, highlighted, 1);
    p.drawRoundedRect(body, 5, 5);
    // Designed at 24 pixels high; a taller entry scales the triangle and the type with it.
    const qreal s = r.height() / 24.0;
    QPainterPath triangle;
    triangle.moveTo(r.left() + 9 * s, r.top() + 7 * s);
    triangle.lineTo(r.left() + 17 * s, r.top() + 12 * s);
    triangle.lineTo(r.left() + 9 * s, r.top() + 17 * s);
    triangle.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(highlighted ? Navy : AmberLight);
    p.drawPath(triangle);
    p.setPen(highlighted ? Ink : White);
    p.setFont(font(13 * s, true));
    // The width leaves a 4s margin at the right.
    p.drawText(QRectF(r.left() + 24 * s, r.top(), r.width() - 28 * s, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
               words);
    p.restore();
}

void drawRoundButton(QPainter &p, const QRectF &r, const QString &symbol, bool highlighted)
{
    p.save();
    // A 35 x 34 button gives a 33 x 32 disc, so s is 7.26 and the pen is 2.97 wide.
    const QRectF disc = r.adjusted(1, 1, -1, -1);
    setControlFace(p, disc, highlighted, 1.2);
    p.drawEllipse(disc);
    const QColor ink = highlighted ? Ink : White;
    const QPointF c = disc.center();
    const qreal s = disc.width() * 0.22;
    p.setPen(QPen(ink, qMax(1.5, disc.width() * 0.09), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // A filled brush fills the play triangle and the return arrow's head; the return shaft turns
    // the brush off so its curve is not filled.
    p.setBrush(ink);
    if (symbol == QLatin1String("cross")) {
        p.drawLine(c + QPointF(-s, -s), c + QPointF(s, s));
        p.drawLine(c + QPointF(-s, s), c + QPointF(s, -s));
    } else if (symbol == QLatin1String("play")) {
        QPolygonF tri;
        tri << c + QPointF(-s * 0.8, -s * 1.1) << c + QPointF(s * 1.2, 0) << c + QPointF(-s * 0.8, s * 1.1);
        p.drawPolygon(tri);
    } else if (symbol == QLatin1String("return")) {
        QPainterPath path;
        path.moveTo(c + QPointF(s * 1.1, s * 0.9));
        path.lineTo(c + QPointF(s * 1.1, -s * 0.1));
        path.quadTo(c + QPointF(s * 1.1, -s * 0.7), c + QPointF(s * 0.4, -s * 0.7));
        path.lineTo(c + QPointF(-s * 0.9, -s * 0.7));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        p.setBrush(ink);
        QPolygonF head;
        head << c + QPointF(-s * 1.4, -s * 0.7) << c + QPointF(-s * 0.5, -s * 1.3) << c + QPointF(-s * 0.5, -s * 0.1);
        p.drawPolygon(head);
    } else {
        p.setFont(font(disc.height() * 0.55, true));
        p.drawText(disc, Qt::AlignCenter, symbol);
    }
    p.restore();
}

void drawBanner(QPainter &p, const QRectF &r, const QString &title, const QString &subtitle)
{
    p.save();
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, Navy);
    g.setColorAt(1, Steel);
    p.fillRect(r, g);
    p.fillRect(QRectF(r.left(), r.bottom() - 3, r.width(), 3), Amber);
    p.setPen(White);
    p.setFont(font(r.height() * 0.42, true));
    const QRectF titleBox(r.left() + 24, r.top(), r.width() * 0.5, r.height() - 3);
    p.drawText(titleBox, Qt::AlignVCenter | Qt::AlignLeft, title);
    // Measured before the font changes, so the width is the title's; the subtitle then starts 14
    // pixels after it.
    const qreal titleWidth = p.fontMetrics().horizontalAdvance(title);
    p.setFont(font(r.height() * 0.26, false));
    p.setPen(AmberLight);
    p.drawText(QRectF(titleBox.left() + titleWidth + 14, r.top(), r.width() * 0.4, r.height() - 3),
               Qt::AlignVCenter | Qt::AlignLeft, subtitle);
    p.restore();
}

void drawPanel(QPainter &p, const QRectF &r)
{
    p.save();
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, Steel);
    g.setColorAt(1, Navy);
    p.setPen(QPen(SteelLight, 1));
    p.setBrush(g);
    // The half-pixel inset keeps the 1-pixel rim sharp and inside r.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.restore();
}

void drawScreenBackground(QPainter &p, const QRectF &r, qreal gridTop)
{
    p.save();
    QLinearGradient ground(r.topLeft(), r.bottomLeft());
    ground.setColorAt(0, QColor(226, 232, 240));
    ground.setColorAt(1, QColor(196, 206, 220));
    p.fillRect(r, ground);
    p.setPen(QPen(QColor(255, 255, 255, 70), 1));
    // Lines start at gridTop, so the banner stays clear. The half-pixel offset keeps 1-pixel lines
    // sharp.
    for (qreal x = r.left(); x <= r.right(); x += 20)
        p.drawLine(QPointF(x + 0.5, qMax(r.top(), gridTop)), QPointF(x + 0.5, r.bottom()));
    for (qreal y = qMax(r.top(), gridTop); y <= r.bottom(); y += 20)
        p.drawLine(QPointF(r.left(), y + 0.5), QPointF(r.right(), y + 0.5));
    p.restore();
}

void drawScreenFrame(QPainter &p, const QRectF &screen)
{
    p.save();
    // The bevel reaches 6 pixels outside the screen. The dark fill is then drawn 1 pixel larger
    // than the screen, covering the bevel's inner edge.
    const QRectF bevel = screen.adjusted(-6, -6, 6, 6);
    p.setPen(QPen(Navy, 1));
    p.setBrush(SteelLight);
    p.drawRoundedRect(bevel, 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(Navy.darker(140));
    p.drawRect(screen.adjusted(-1, -1, 1, 1));
    p.restore();
}

} // namespace art::theme
