/*
 * Implements the shared drawing helpers: breaking text into lines character by character,
 * formatting a speed, painting the gridded stage, shadowed text and amber name tags. drawTag sizes
 * its plate with tagRect, so a tag's drawn plate and the rectangle tagRect reports always match.
 */
#include "MovieKit.h"

#include "resources/Theme.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <cmath>

namespace media::kit {

using namespace art::theme;

QStringList breakLines(const QString &text, const QFont &font, qreal width)
{
    const QFontMetricsF metrics(font);
    // Begins with one empty line so lines.last() always exists. A new line opens only when the
    // current one is non-empty, so each line gets at least one character, even one wider than
    // width. Empty text returns a single empty line.
    QStringList lines{QString()};
    for (const QChar c : text) {
        if (!lines.last().isEmpty() && metrics.horizontalAdvance(lines.last() + c) > width)
            lines << QString();
        lines.last() += c;
    }
    static const QString closing = QStringLiteral("，。、：；！？）,.:;!?)");
    // The previous line gives up its last character only while it keeps two or more. For example,
    // "ABC" then "，" becomes "AB" then "C，".
    for (int i = 1; i < lines.size(); ++i) {
        const bool orphan = i == lines.size() - 1 && lines[i].size() == 1;
        const bool punctuationFirst = closing.contains(lines[i].front());
        if ((orphan || punctuationFirst) && lines[i - 1].size() > 2) {
            lines[i].prepend(lines[i - 1].back());
            lines[i - 1].chop(1);
        }
    }
    return lines;
}

QString speedText(double speed)
{
    // Rounded first, so that a speed like -0.001 does not keep its sign on "0.00".
    const double hundredths = std::round(speed * 100);
    // For example, 1.236 becomes 124 hundredths and reads "1.24".
    return QString::number(hundredths == 0 ? 0.0 : hundredths / 100, 'f', 2);
}

void drawStage(QPainter &p, const QRectF &r)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(16, 40, 76));
    g.setColorAt(1, QColor(8, 20, 42));
    p.fillRect(r, g);
    p.save();
    p.setPen(QPen(QColor(255, 255, 255, 14), 1));
    // The grid lines are 24 px apart and sit half a pixel in, so each 1 px pen line covers one
    // pixel row or column.
    for (qreal x = r.left(); x <= r.right(); x += 24)
        p.drawLine(QPointF(x + 0.5, r.top()), QPointF(x + 0.5, r.bottom()));
    for (qreal y = r.top(); y <= r.bottom(); y += 24)
        p.drawLine(QPointF(r.left(), y + 0.5), QPointF(r.right(), y + 0.5));
    p.restore();
}

void drawShadowText(QPainter &p, const QRectF &r, const QString &text, const QColor &color, int flags)
{
    p.save();
    p.setPen(QColor(0, 0, 0, 150));
    // The shadow is drawn first, 1.5 px down and right, so the coloured text lies over it.
    p.drawText(r.translated(1.5, 1.5), flags, text);
    p.setPen(color);
    p.drawText(r, flags, text);
    p.restore();
}

QRectF tagRect(QPointF centre, const QString &text, qreal pixelSize)
{
    // The width is the text's advance in the bold font plus 0.6 × pixelSize of padding on each
    // side. At the default 13 px, the height is 22.1.
    const qreal w = QFontMetrics(font(pixelSize, true)).horizontalAdvance(text) + pixelSize * 1.2;
    const qreal h = pixelSize * 1.7;
    return QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h);
}

void drawTag(QPainter &p, QPointF centre, const QString &text, qreal pixelSize)
{
    p.save();
    p.setFont(font(pixelSize, true));
    const QRectF plate = tagRect(centre, text, pixelSize);
    const qreal h = plate.height();
    p.setPen(QPen(Amber, 1));
    p.setBrush(QColor(10, 24, 48, 220));
    // A corner radius of half the height makes the ends fully round.
    p.drawRoundedRect(plate, h / 2, h / 2);
    p.setPen(AmberLight);
    p.drawText(plate, Qt::AlignCenter, text);
    p.restore();
}

} // namespace media::kit
