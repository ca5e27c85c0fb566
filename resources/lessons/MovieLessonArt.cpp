/*
 * Paints the hydraulic lesson's bottom strip at the given design size. It is a top-to-bottom
 * steel-to-navy gradient under a 2-pixel amber rule, with faint vertical grooves at x 10, 30, 50
 * and so on. The grooves are offset half a pixel to keep them sharp and start 4 pixels down. Each
 * call renders the strip at screenRatio() and returns a new pixmap.
 */
#include "MovieLessonArt.h"

#include "resources/Bitmaps.h"
#include "resources/Theme.h"

#include <QLinearGradient>
#include <QPainter>

namespace art {

QPixmap movieLessonStrip(QSize designSize)
{
    const BitmapArt strip{designSize, [designSize](QPainter &p) {
        using namespace theme;
        const QRectF r(QPointF(0, 0), QSizeF(designSize));
        QLinearGradient band(r.topLeft(), r.bottomLeft());
        band.setColorAt(0, Steel);
        band.setColorAt(1, Navy);
        p.fillRect(r, band);
        p.fillRect(QRectF(0, 0, r.width(), 2), Amber);
        // A faint groove every 20 pixels, as on the screens' grid.
        p.setPen(QPen(QColor(255, 255, 255, 18), 1));
        for (qreal x = 10; x < r.width(); x += 20)
            p.drawLine(QPointF(x + 0.5, 4), QPointF(x + 0.5, r.height()));
    }};
    return QPixmap::fromImage(renderArt(strip, screenRatio()));
}

} // namespace art
