/*
 * Draws the print preview's toolbar pictures on a 24 x 24 grid and serves them by number.
 * previewBitmapArt pairs PreviewToolSize with a painting function for each known number, and
 * previewBitmapNumbers lists the same eight numbers. The small helpers (sheet, text lines,
 * chevron, magnifier) each set their own pen and brush before drawing, so the pictures can combine
 * them in any order. The exit picture reuses the theme's round cross button.
 */
#include "PreviewArt.h"

#include "Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace art {

namespace {

using namespace art::theme;

// All pictures are drawn on a 24 x 24 grid with 1.5-pixel Navy strokes, so they
// read alike at any scale.
QPen outline(qreal width = 1.5)
{
    // Width defaults to 1.5; callers pass 1.2 for finer outlines and 1.8 for the lens rim.
    return QPen(Navy, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A sheet of paper with a folded corner.
void drawSheet(QPainter &p, const QRectF &r)
{
    QPainterPath sheet;
    // The fold is 30% of the sheet's width: 4.5 pixels on paintPage's 15-wide sheet, 3.45 on the
    // navigation sheet's 11.5.
    const qreal fold = r.width() * 0.3;
    sheet.moveTo(r.topLeft());
    sheet.lineTo(r.right() - fold, r.top());
    sheet.lineTo(r.right(), r.top() + fold);
    sheet.lineTo(r.bottomRight());
    sheet.lineTo(r.bottomLeft());
    sheet.closeSubpath();
    p.setPen(outline());
    p.setBrush(White);
    p.drawPath(sheet);
    // Drawn after the filled outline, so the white fill cannot cover the fold's two inner edges.
    p.drawPolyline(QPolygonF{QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold),
                             QPointF(r.right(), r.top() + fold)});
}

// Text lines on a sheet.
void drawLines(QPainter &p, qreal left, qreal right, qreal top, int count)
{
    // Lines are 3 pixels apart: paintPage's two lines sit at y 7 and 10.
    p.setPen(QPen(SteelLight, 1.2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(left, top + i * 3), QPointF(right, top + i * 3));
}

// An amber arrow head pointing up (up true) or down, centred on `c`.
void drawChevron(QPainter &p, QPointF c, bool up)
{
    // The tip lies dy from the centre and the arms half of dy the other way. For up at y 16, the
    // tip is at 12.5 and the arms at 17.75.
    const qreal dy = up ? -3.5 : 3.5;
    QPainterPath arrow;
    arrow.moveTo(c.x() - 5, c.y() - dy / 2);
    arrow.lineTo(c.x(), c.y() + dy);
    arrow.lineTo(c.x() + 5, c.y() - dy / 2);
    // A wide dark amber stroke under a narrower amber one leaves a dark rim of (3.2 - 1.8) / 2 =
    // 0.7 pixels on each side.
    p.setPen(QPen(Amber.darker(125), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arrow);
    p.setPen(QPen(Amber, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(arrow);
}

// A magnifying glass with `mark` drawn in its lens ("+", "-" or "%").
void drawMagnifier(QPainter &p, const QString &mark)
{
    const QPointF centre(10, 10);
    // The handle goes first so that the lens, drawn over it, hides its inner end.
    p.setPen(QPen(Navy, 3.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15.5, 15.5), QPointF(21, 21));
    // The gradient's centre sits 2 pixels up and left of the lens, and its radius 8 reaches past
    // the lens radius 7, giving a lit upper-left.
    QRadialGradient glass(centre - QPointF(2, 2), 8);
    glass.setColorAt(0, White);
    glass.setColorAt(1, QColor(210, 226, 244));
    p.setPen(outline(1.8));
    p.setBrush(glass);
    p.drawEllipse(centre, 7, 7);
    p.setPen(QPen(Steel, 2, Qt::SolidLine, Qt::RoundCap));
    // "%" draws a slash and two dots, then returns. Every other mark gets the minus bar, and "+"
    // adds the upright bar, so an unknown mark shows as "-".
    if (mark == QLatin1String("%")) {
        p.drawLine(QPointF(7.2, 13), QPointF(12.8, 7));
        p.setPen(Qt::NoPen);
        p.setBrush(Steel);
        p.drawEllipse(QPointF(7.5, 7.6), 1.4, 1.4);
        p.drawEllipse(QPointF(12.5, 12.4), 1.4, 1.4);
        return;
    }
    p.drawLine(QPointF(6.5, 10), QPointF(13.5, 10));
    if (mark == QLatin1String("+"))
        p.drawLine(QPointF(10, 6.5), QPointF(10, 13.5));
}

void paintNavigation(QPainter &p)
{
    // Page thumbnails in a column beside a large page.
    p.setPen(outline(1.2));
    p.setBrush(SteelLight);
    p.drawRoundedRect(QRectF(1.5, 2.5, 7, 19), 1.5, 1.5);
    p.setBrush(White);
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(3, 4 + i * 5.8, 4, 4.6));
    // The amber frame over the first thumbnail marks the current page; with no brush, the
    // thumbnail's white fill stays.
    p.setPen(QPen(Amber, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(3, 4, 4, 4.6));
    drawSheet(p, QRectF(11, 2.5, 11.5, 19));
    drawLines(p, 13.5, 19.5, 9, 4);
}

void paintPage(QPainter &p, bool up)
{
    drawSheet(p, QRectF(4.5, 1.5, 15, 21));
    drawLines(p, 7.5, 16.5, 7, 2);
    // The centre moves with the direction so the chevron stays under the lines: up spans y 12.5 to
    // 17.75, down (at 15) spans 13.25 to 18.5.
    drawChevron(p, QPointF(12, up ? 16 : 15), up);
}

void paintPrint(QPainter &p)
{
    // Paper in the tray above, the printer's body, and the printed sheet below.
    p.setPen(outline(1.2));
    p.setBrush(White);
    p.drawRect(QRectF(6.5, 2, 11, 7));
    // The gradient runs from y 8 to 17, matching the body's height.
    QLinearGradient body(QPointF(0, 8), QPointF(0, 17));
    body.setColorAt(0, SteelLight);
    body.setColorAt(1, Steel);
    p.setPen(outline());
    p.setBrush(body);
    p.drawRoundedRect(QRectF(2, 8, 20, 9.5), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(Amber);
    p.drawEllipse(QPointF(18.2, 11), 1.3, 1.3);
    p.setPen(outline(1.2));
    p.setBrush(White);
    // Drawn after the body, so the printed sheet covers the body's lower part from y 14 to 17.5.
    p.drawRect(QRectF(6.5, 14, 11, 8));
    drawLines(p, 8.5, 15.5, 17, 2);
}

void paintExit(QPainter &p)
{
    // The program's exit symbol: the round cross button.
    drawRoundButton(p, QRectF(1.5, 1.5, 21, 21), QStringLiteral("cross"), false);
}

// Pictures that need an argument pass a lambda instead of using this wrapper.
BitmapArt tool(void (*paint)(QPainter &)) { return BitmapArt{PreviewToolSize, paint}; }

} // namespace

std::optional<BitmapArt> previewBitmapArt(int number)
{
    // Any number outside 1201-1208 yields nothing.
    switch (number) {
    case PreviewNavigation: return tool(paintNavigation);
    case PreviewPageUp: return BitmapArt{PreviewToolSize, [](QPainter &p) { paintPage(p, true); }};
    case PreviewPageDown: return BitmapArt{PreviewToolSize, [](QPainter &p) { paintPage(p, false); }};
    case PreviewZoomUp: return BitmapArt{PreviewToolSize, [](QPainter &p) { drawMagnifier(p, QStringLiteral("+")); }};
    case PreviewZoomDown: return BitmapArt{PreviewToolSize, [](QPainter &p) { drawMagnifier(p, QStringLiteral("-")); }};
    case PreviewZoomRatio: return BitmapArt{PreviewToolSize, [](QPainter &p) { drawMagnifier(p, QStringLiteral("%")); }};
    case PreviewPrint: return tool(paintPrint);
    case PreviewExit: return tool(paintExit);
    default: return std::nullopt;
    }
}

std::vector<int> previewBitmapNumbers()
{
    // Must list exactly the numbers the switch above handles.
    return {PreviewNavigation, PreviewPageUp, PreviewPageDown, PreviewZoomUp,
            PreviewZoomDown,   PreviewZoomRatio, PreviewPrint,  PreviewExit};
}

} // namespace art
