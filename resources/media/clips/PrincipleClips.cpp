// The clutch principle clip (theory_clutch, custom resource "AVI" 117) and the
// brake principle clip (braker_theory, "AVI" 116).
//
// Clutch: a multi-plate clutch cut along its axis. Released, the hub turns and
// the drum stands; oil fills the chamber behind the piston, the piston presses
// the plates together against the backing plate and the drum turns with the
// hub; the oil drains and the return spring pushes the piston back.
// Brake: a band round a drum, seen along the axis. Released, the drum turns with
// the planetary member it carries; the servo's oil pulls the band tight and the
// drum stops, while the input keeps turning; the oil drains and the band lets go.
#include "ClipKit.h"
#include "MovieKit.h"
#include "Scenes.h"
#include "Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace media {

namespace {

using namespace art::theme;
using namespace clips;
using kit::progress;

const QColor Oil{70, 150, 230};

// Timeline of both clips, seconds: released, oil in, applied, oil out, released.
constexpr double OilIn = 3, Applied = 5.5, OilOut = 10, Released = 12, Length = 14;

// How far the apply has gone at `t`: 0 released, 1 fully applied.
double applyAt(double t)
{
    if (t < OilIn)
        return 0;
    if (t < Applied)
        return kit::easeOut((t - OilIn) / (Applied - OilIn));
    if (t < OilOut)
        return 1;
    if (t < Released)
        return 1 - kit::easeOut((t - OilOut) / (Released - OilOut));
    return 0;
}

QString stepText(double t, bool clutch)
{
    if (t < OilIn)
        return clutch ? QStringLiteral("分离：离合器毂转动，鼓不转") : QStringLiteral("松开：制动鼓随行星齿轮组转动");
    if (t < Applied)
        return clutch ? QStringLiteral("油压进入活塞腔，推动活塞") : QStringLiteral("油压进入伺服缸，拉紧制动带");
    if (t < OilOut)
        return clutch ? QStringLiteral("钢片与摩擦片压紧：毂与鼓一起转动")
                      : QStringLiteral("制动带抱紧制动鼓：鼓被固定，输入仍在转动");
    if (t < Released)
        return clutch ? QStringLiteral("油压泄去，回位弹簧推回活塞") : QStringLiteral("油压泄去，回位弹簧使制动带松开");
    return clutch ? QStringLiteral("离合器分离") : QStringLiteral("制动器松开");
}

// A small end view: two concentric members with marks, each turned by its angle.
void drawSpinInset(QPainter &p, QPointF centre, double outerAngle, double innerAngle, const QString &outerName,
                   const QString &innerName)
{
    p.setPen(QPen(SteelDark, 1));
    p.setBrush(SteelPart);
    p.drawEllipse(centre, 58, 58);
    p.setBrush(QColor(8, 20, 42));
    p.drawEllipse(centre, 44, 44);
    p.setBrush(Bronze);
    p.drawEllipse(centre, 30, 30);
    p.setPen(QPen(White, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(onCircle(centre, 46, outerAngle), onCircle(centre, 57, outerAngle));
    p.setPen(QPen(Ink, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(onCircle(centre, 6, innerAngle), onCircle(centre, 28, innerAngle));
    p.setFont(font(12, true));
    p.setPen(SteelLight);
    p.drawText(QRectF(centre.x() - 70, centre.y() + 62, 140, 16), Qt::AlignCenter, outerName);
    p.setPen(AmberLight);
    p.drawText(QRectF(centre.x() - 70, centre.y() + 78, 140, 16), Qt::AlignCenter, innerName);
}

// Angle a member has turned by time t when its speed follows `speedAt`, summed frame by frame.
template <typename SpeedAt>
double turned(double t, SpeedAt speedAt)
{
    double angle = 0;
    const double step = 1.0 / ClipRate;
    for (double s = 0; s < t; s += step)
        angle += speedAt(s) * step;
    return angle;
}

void paintClutchPrinciple(QPainter &p, int frame)
{
    const double t = double(frame) / ClipRate;
    const double apply = applyAt(t);
    drawClipFrame(p, QStringLiteral("离合器工作原理"), QStringLiteral("多片离合器剖面"));

    // Section above the axis; the axis runs along y = AxisY.
    constexpr double AxisY = 400, Left = 40, ShellTop = 80, ChamberTop = 102, ChamberBottom = 300;
    p.setPen(QPen(Frame, 1, Qt::DashDotLine));
    p.drawLine(QPointF(20, AxisY), QPointF(440, AxisY));
    // Drum: end wall on the left, shell along the top, inner hub along the shaft.
    p.setPen(QPen(SteelDark, 1));
    p.setBrush(SteelPart);
    p.drawRect(QRectF(Left, ShellTop, 20, ChamberBottom + 26 - ShellTop));
    p.drawRect(QRectF(Left, ShellTop, 380, 18));
    p.drawRect(QRectF(Left + 20, ChamberBottom + 4, 150, 22));
    // Oil chamber behind the piston.
    const double pistonX = Left + 24 + apply * 16;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(Oil.red(), Oil.green(), Oil.blue(), int(60 + 180 * std::min(1.0, apply * 1.5))));
    p.drawRect(QRectF(Left + 20, ChamberTop, pistonX - Left - 20, ChamberBottom - ChamberTop));
    // Piston, with the finger that reaches the plates.
    const double platesLeft = pistonX + 150;
    p.setPen(QPen(Navy, 1));
    p.setBrush(SteelLight);
    p.drawRect(QRectF(pistonX, ChamberTop, 22, ChamberBottom - ChamberTop));
    p.drawRect(QRectF(pistonX + 22, ChamberTop + 8, platesLeft - pistonX - 24, 18));
    // Return spring between the piston and its retainer, fixed on the drum's hub.
    constexpr double RetainerX = Left + 150;
    p.setPen(QPen(Spring, 2.5));
    const double springLeft = pistonX + 22;
    QPainterPath coil;
    coil.moveTo(springLeft, ChamberBottom - 14);
    for (int i = 1; i <= 12; ++i)
        coil.lineTo(springLeft + (RetainerX - springLeft) * i / 12.0, ChamberBottom - 14 + (i % 2 ? -12 : 12));
    p.drawPath(coil);
    p.setPen(QPen(SteelDark, 1));
    p.setBrush(SteelDark);
    p.drawRect(QRectF(RetainerX, ChamberBottom - 36, 8, 40));
    // Plates: steel plates keyed to the drum hang from the shell, lined plates keyed to the hub stand on it.
    const double gap = 9 * (1 - apply);
    double x = platesLeft;
    for (int i = 0; i < 7; ++i) {
        const bool steel = i % 2 == 0;
        p.setPen(QPen(steel ? SteelDark : Friction.darker(130), 1));
        p.setBrush(steel ? SteelPart : Friction);
        p.drawRect(steel ? QRectF(x, ShellTop + 18, 9, 140) : QRectF(x, ShellTop + 60, 9, 140));
        x += 9 + gap;
    }
    // Backing plate and its snap ring, fixed in the drum.
    p.setPen(QPen(SteelDark, 1));
    p.setBrush(SteelDark);
    p.drawRect(QRectF(Left + 380 - 100, ShellTop + 18, 14, 140));
    p.setBrush(Spring);
    p.drawEllipse(QPointF(Left + 380 - 80, ShellTop + 26), 5, 5);
    // Hub under the lined plates, on its shaft.
    p.setPen(QPen(Bronze.darker(150), 1));
    p.setBrush(Bronze);
    p.drawRect(QRectF(platesLeft - 10, ShellTop + 200, Left + 380 - 100 - platesLeft + 30, 18));
    p.drawRect(QRectF(Left + 380 - 90, ShellTop + 218, 20, AxisY - ShellTop - 218));

    // Names.
    kit::drawTag(p, QPointF(Left + 190, 66), QStringLiteral("离合器鼓"), 12);
    kit::drawTag(p, QPointF(pistonX + 11, ChamberBottom + 46), QStringLiteral("活塞"), 12);
    kit::drawTag(p, QPointF(Left + 110, ChamberBottom - 48), QStringLiteral("回位弹簧"), 12);
    kit::drawTag(p, QPointF(platesLeft + 50, ShellTop + 172), QStringLiteral("钢片/摩擦片"), 12);
    kit::drawTag(p, QPointF(Left + 300, ShellTop + 250), QStringLiteral("离合器毂"), 12);
    kit::drawTag(p, QPointF(Left + 380 - 60, ShellTop + 172), QStringLiteral("压盘"), 12);
    if (apply > 0.05)
        kit::drawTag(p, QPointF(Left + 40, 200), QStringLiteral("油压"), 12);

    // End view: hub always turns; the drum turns only as far as the plates grip.
    const double hubAngle = turned(t, [](double) { return 120.0; });
    const double drumAngle = turned(t, [](double s) { return applyAt(s) > 0.95 ? 120.0 : 0.0; });
    drawSpinInset(p, QPointF(530, 170), drumAngle, hubAngle, QStringLiteral("鼓(白线)"), QStringLiteral("毂(黑线)"));
    p.setFont(font(14, true));
    const bool together = apply > 0.95;
    kit::drawShadowText(p, QRectF(450, 280, 170, 24),
                        together ? QStringLiteral("一起转动") : QStringLiteral("毂转 鼓不转"),
                        together ? QColor(120, 220, 130) : AmberLight);
    drawCaption(p, stepText(t, true));
}

void paintBrakePrinciple(QPainter &p, int frame)
{
    const double t = double(frame) / ClipRate;
    const double apply = applyAt(t);
    drawClipFrame(p, QStringLiteral("制动器工作原理"), QStringLiteral("制动带式制动器"));
    const QPointF centre(240, 250);
    constexpr double DrumRadius = 130;

    // The drum slows to a stop as the band grips, and starts again when it lets go.
    const double drumAngle = turned(t, [](double s) { return 90.0 * (1 - applyAt(s)); });
    const double inputAngle = turned(t, [](double) { return 90.0; });
    // Drum with its marks; inside it, the input member keeps turning.
    p.setPen(QPen(SteelDark, 1));
    p.setBrush(SteelPart);
    p.drawEllipse(centre, DrumRadius, DrumRadius);
    p.setBrush(QColor(8, 20, 42));
    p.drawEllipse(centre, DrumRadius - 18, DrumRadius - 18);
    p.setPen(QPen(White, 3, Qt::SolidLine, Qt::RoundCap));
    for (int k = 0; k < 6; ++k)
        p.drawLine(onCircle(centre, DrumRadius - 16, drumAngle + 60 * k), onCircle(centre, DrumRadius - 3, drumAngle + 60 * k));
    drawGear(p, centre, 70, 40, inputAngle, QColor(86, 190, 96));
    kit::drawTag(p, centre + QPointF(0, 20), QStringLiteral("输入(继续转动)"), 12);

    // Band: a lined ring round the drum, open at the top between its anchor and apply ends.
    const double bandGap = 10 * (1 - apply);
    const double bandInner = DrumRadius + 1 + bandGap;
    QPainterPath band;
    band.addEllipse(centre, bandInner + 14, bandInner + 14);
    QPainterPath inside;
    inside.addEllipse(centre, bandInner, bandInner);
    QPainterPath opening;
    opening.addRect(QRectF(centre.x() - 14, centre.y() - DrumRadius - 60, 28, 60));
    p.setPen(QPen(Friction.darker(140), 1));
    p.setBrush(apply > 0.95 ? Friction.lighter(130) : Friction);
    p.drawPath(band.subtracted(inside).subtracted(opening));
    // Anchor on the left end, servo rod on the right end.
    const double top = centre.y() - bandInner - 14;
    p.setPen(QPen(SteelDark, 1));
    p.setBrush(SteelDark);
    p.drawRect(QRectF(centre.x() - 40, top - 26, 24, 30));
    const QRectF cylinder(centre.x() + 40, top - 40, 150, 44);
    p.setBrush(SteelPart);
    p.drawRect(cylinder);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(Oil.red(), Oil.green(), Oil.blue(), int(40 + 200 * apply)));
    const double pistonX = cylinder.right() - 36 - 20 * (1 - apply);
    p.drawRect(QRectF(pistonX + 16, cylinder.top() + 4, cylinder.right() - pistonX - 20, cylinder.height() - 8));
    p.setBrush(SteelLight);
    p.drawRect(QRectF(pistonX, cylinder.top() + 4, 16, cylinder.height() - 8));
    p.setPen(QPen(SteelDark, 5));
    p.drawLine(QPointF(pistonX, cylinder.center().y()), QPointF(centre.x() + 16, top - 4));

    kit::drawTag(p, QPointF(centre.x() - 28, top - 42), QStringLiteral("固定端"), 12);
    kit::drawTag(p, QPointF(cylinder.center().x(), cylinder.top() - 16), QStringLiteral("伺服活塞"), 12);
    kit::drawTag(p, centre + QPointF(DrumRadius + 30, 90), QStringLiteral("制动带"), 12);
    kit::drawTag(p, centre + QPointF(-DrumRadius - 10, 110), QStringLiteral("制动鼓"), 12);

    p.setFont(font(15, true));
    const bool held = apply > 0.95;
    kit::drawShadowText(p, QRectF(430, 300, 200, 24), held ? QStringLiteral("制动鼓静止") : QStringLiteral("制动鼓转动"),
                        held ? QColor(214, 72, 60) : AmberLight);
    drawCaption(p, stepText(t, false));
}

} // namespace

std::vector<MovieScene> principleClips()
{
    const int frames = int(Length * ClipRate);
    return {
        {QStringLiteral("theory_clutch"), QSize(ClipWidth, ClipHeight), ClipRate, frames, paintClutchPrinciple},
        {QStringLiteral("braker_theory"), QSize(ClipWidth, ClipHeight), ClipRate, frames, paintBrakePrinciple},
    };
}

} // namespace media
