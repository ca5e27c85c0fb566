// The program's animated logo: the amber gear turning behind the product name,
// with a light sweep across the name. Every motion is periodic in the movie's
// length, so the last frame leads seamlessly into the first when it loops.
#include "MovieKit.h"
#include "Scenes.h"
#include "resources/Theme.h"
#include "resources/app/TransaxleSketch.h"

#include <QPainter>
#include <QRadialGradient>

namespace media {

namespace {

constexpr int Teeth = 14;
constexpr int Frames = 36;

void paintLogo(QPainter &p, int f)
{
    using namespace art::theme;
    const QRectF all(0, 0, 200, 150);
    QRadialGradient ground(QPointF(100, 60), 140);
    ground.setColorAt(0, Steel);
    ground.setColorAt(1, Navy.darker(130));
    p.fillRect(all, ground);

    // Two tooth pitches a loop: the gear looks the same at frame 0 and frame 36.
    const qreal angle = 2.0 * 360.0 / Teeth * f / Frames;
    art::sketch::drawGear(p, QPointF(100, 58), 40, Teeth, angle, Amber);
    p.setPen(Qt::NoPen);
    p.setBrush(Navy);
    p.drawEllipse(QPointF(100, 58), 12, 12);
    art::sketch::drawGear(p, QPointF(146, 30), 18, 8, -angle * Teeth / 8.0 + 11, SteelLight);

    const QRectF nameBox(0, 100, 200, 28);
    p.setFont(font(24, true));
    kit::drawShadowText(p, nameBox, QStringLiteral("Pellinor"), White);
    p.setFont(font(12, true));
    kit::drawShadowText(p, QRectF(0, 126, 200, 18), QStringLiteral("汽车自动变速器 3.0"), AmberLight);

    // The sweep crosses the name in the first two thirds of the loop, then rests off-screen.
    const qreal t = kit::progress(f, 0, Frames * 2 / 3);
    if (t > 0 && t < 1) {
        const qreal x = -40 + t * 280;
        QLinearGradient sweep(QPointF(x - 24, 0), QPointF(x + 24, 0));
        sweep.setColorAt(0, QColor(255, 255, 255, 0));
        sweep.setColorAt(0.5, QColor(255, 255, 255, 90));
        sweep.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillRect(QRectF(0, 98, 200, 48), sweep);
    }
}

} // namespace

MovieScene logoMovie()
{
    return {QStringLiteral("logo"), QSize(200, 150), 12, Frames, paintLogo};
}

} // namespace media
