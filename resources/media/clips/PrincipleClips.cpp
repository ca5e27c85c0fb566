// The clutch principle clip (theory_clutch, custom resource "AVI" 117) and the
// brake principle clip (braker_theory, "AVI" 116).
//
// Clutch, in two parts, each named on screen. First the principle the lesson's
// text describes: a single-plate clutch cut along its axis, whose springs press
// the pressure plate against the driven plate's rear friction face so that the
// flywheel and the clutch shaft turn together; the release bearing pulls the
// pressure plate back and the shaft stops, the springs apply it again. Then the
// transaxle's own clutch: a wet multi-plate clutch, applied by oil and released
// by its spring. Released, the hub turns and the drum stands; oil fills the
// chamber behind the piston, the piston presses the plates together against the
// backing plate held by its snap ring and the drum turns with the hub; the oil
// drains and the return spring pushes the piston back.
// Brake: a band round a drum, seen along the axis. Released, the drum turns with
// the planetary member it carries; the servo's oil pulls the band tight and the
// drum stops, while the input keeps turning; the oil drains and the band lets go.
#include "ClipKit.h"
#include "resources/media/MovieKit.h"
#include "resources/media/Scenes.h"
#include "resources/Theme.h"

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

// Seconds of the single-plate part; the multi-plate part follows on the timeline above.
constexpr double SinglePlateLength = 12;
// The single-plate clutch's release, seconds: engaged, released, engaged again.
constexpr double ReleaseStart = 4, ReleasedAt = 5.5, ReapplyStart = 8, ReappliedAt = 9.5;

// How far the single-plate clutch is released at `t`: 0 engaged (springs apply it), 1 released.
double releaseAt(double t)
{
    if (t < ReleaseStart)
        return 0;
    if (t < ReleasedAt)
        return kit::easeOut((t - ReleaseStart) / (ReleasedAt - ReleaseStart));
    if (t < ReapplyStart)
        return 1;
    if (t < ReappliedAt)
        return 1 - kit::easeOut((t - ReapplyStart) / (ReappliedAt - ReapplyStart));
    return 0;
}

QString singlePlateStep(double t)
{
    if (t < ReleaseStart)
        return QStringLiteral("弹簧张力使压盘压紧从动盘：飞轮与离合器轴一起转动");
    if (t < ReleasedAt)
        return QStringLiteral("分离轴承推动分离杠杆，压盘后移，弹簧被压缩");
    if (t < ReapplyStart)
        return QStringLiteral("离合器分离：从动盘不受压，离合器轴不转");
    if (t < ReappliedAt)
        return QStringLiteral("分离轴承退回，弹簧把压盘推回");
    return QStringLiteral("离合器锁止：压盘压紧从动盘的后摩擦面，一起转动");
}

// The name of a part of the clip, shown large for its first second and a half.
void drawPartCard(QPainter &p, double t, const QString &name)
{
    if (t > 1.5)
        return;
    p.save();
    p.setOpacity(t < 1.0 ? 1.0 : (1.5 - t) / 0.5);
    const QRectF card(70, 190, 500, 70);
    p.setPen(QPen(Amber, 2));
    p.setBrush(QColor(10, 24, 48, 235));
    p.drawRoundedRect(card, 10, 10);
    p.setFont(font(22, true));
    p.setPen(White);
    p.drawText(card, Qt::AlignCenter, name);
    p.restore();
}

// A tag with a thin line to the point it names, so that it never has to sit on the part.
void drawLeaderTag(QPainter &p, QPointF tag, QPointF target, const QString &text)
{
    p.save();
    p.setPen(QPen(AmberLight, 1.2));
    p.drawLine(tag, target);
    p.setPen(Qt::NoPen);
    p.setBrush(AmberLight);
    p.drawEllipse(target, 2.5, 2.5);
    p.restore();
    kit::drawTag(p, tag, text, 12);
}

void paintSinglePlate(QPainter &p, double t)
{
    const double release = releaseAt(t);
    drawClipFrame(p, QStringLiteral("离合器工作原理"), QStringLiteral("一、单片离合器(弹簧压紧)"));

    // Section above the axis, the engine on the left.
    constexpr double AxisY = 392, Top = 96;
    p.setPen(QPen(Frame, 1, Qt::DashDotLine));
    p.drawLine(QPointF(20, AxisY), QPointF(440, AxisY));
    // Clutch shaft along the axis, the driven plate's splined hub on it.
    p.setPen(QPen(Bronze.darker(150), 1));
    p.setBrush(Bronze);
    p.drawRect(QRectF(96, AxisY - 14, 344, 14));
    // Flywheel, bolted to the crankshaft.
    p.setPen(QPen(SteelDark, 1));
    p.setBrush(SteelPart);
    p.drawRect(QRectF(30, AxisY - 14, 40, 14));
    p.drawRect(QRectF(60, Top, 36, AxisY - 14 - Top));
    // Clutch cover, bolted to the flywheel: a lid over the pressure plate.
    p.setBrush(SteelDark);
    p.drawRect(QRectF(96, Top, 170, 12));
    p.drawRect(QRectF(254, Top, 12, 150));
    // Driven plate: a disc with a friction facing on each face, on its hub.
    const double gap = 10 * release;        // how far the pressure plate has moved back
    const double plateX = 97 + gap * 0.3;   // the driven plate floats a little off the flywheel
    p.setPen(QPen(Friction.darker(130), 1));
    p.setBrush(Friction);
    p.drawRect(QRectF(plateX, Top + 40, 4, 210));
    p.drawRect(QRectF(plateX + 10, Top + 40, 4, 210));
    p.setPen(QPen(SteelDark, 1));
    p.setBrush(SteelLight);
    p.drawRect(QRectF(plateX + 4, Top + 30, 6, 230));
    p.setPen(QPen(Bronze.darker(150), 1));
    p.setBrush(Bronze.lighter(115));
    p.drawRect(QRectF(plateX - 2, AxisY - 40, 30, 26));   // splined hub
    // Pressure plate, pressed against the driven plate's rear face by the springs.
    const double pressureX = plateX + 14 + gap;
    p.setPen(QPen(SteelDark, 1));
    p.setBrush(SteelPart.lighter(110));
    p.drawRect(QRectF(pressureX, Top + 36, 26, 214));
    // Springs between the cover and the pressure plate.
    p.setPen(QPen(Spring, 2.5));
    for (double y : {Top + 50.0, Top + 100.0}) {
        QPainterPath coil;
        const double from = pressureX + 26, to = 254;
        coil.moveTo(from, y);
        for (int i = 1; i <= 10; ++i)
            coil.lineTo(from + (to - from) * i / 10.0, y + (i % 2 ? -9 : 9));
        p.drawPath(coil);
    }
    // Release bearing on the shaft and the release lever about its pivot on the cover.
    const QPointF pivot(266, 262);
    const double bearingX = 316 - 2 * gap;
    const QPointF bearing(bearingX, AxisY - 48);
    const QPointF leverEnd = pivot + (pivot - bearing) * 0.5;
    p.setPen(QPen(SteelDark, 1));
    p.setBrush(SteelLight);
    p.drawRect(QRectF(bearingX, AxisY - 54, 22, 40));
    p.setPen(QPen(SteelDark, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(bearing, leverEnd);
    p.drawLine(QPointF(pressureX + 26, leverEnd.y()), leverEnd);   // the pressure plate's lug
    p.setPen(Qt::NoPen);
    p.setBrush(Spring);
    p.drawEllipse(pivot, 4, 4);

    drawLeaderTag(p, QPointF(70, 72), QPointF(78, Top + 10), QStringLiteral("飞轮"));
    drawLeaderTag(p, QPointF(180, 72), QPointF(200, Top + 6), QStringLiteral("离合器盖"));
    drawLeaderTag(p, QPointF(44, 300), QPointF(plateX + 2, 300), QStringLiteral("从动盘"));
    drawLeaderTag(p, QPointF(190, 290), QPointF(pressureX + 13, 280), QStringLiteral("压盘"));
    drawLeaderTag(p, QPointF(318, 150), QPointF(230, Top + 50), QStringLiteral("弹簧"));
    drawLeaderTag(p, QPointF(180, 414), QPointF(plateX + 12, AxisY - 30), QStringLiteral("花键毂"));
    drawLeaderTag(p, QPointF(400, 356), QPointF(400, AxisY - 7), QStringLiteral("离合器轴"));
    drawLeaderTag(p, QPointF(370, 300), QPointF(bearingX + 20, AxisY - 40), QStringLiteral("分离轴承"));

    // End view: the flywheel always turns; the shaft turns while the plate is gripped.
    const double flywheelAngle = turned(t, [](double) { return 120.0; });
    const double shaftAngle = turned(t, [](double s) { return releaseAt(s) < 0.05 ? 120.0 : 0.0; });
    drawSpinInset(p, QPointF(530, 170), flywheelAngle, shaftAngle, QStringLiteral("飞轮(白线)"),
                  QStringLiteral("离合器轴(黑线)"));
    p.setFont(font(14, true));
    const bool together = release < 0.05;
    kit::drawShadowText(p, QRectF(450, 280, 170, 24),
                        together ? QStringLiteral("一起转动") : QStringLiteral("飞轮转 轴不转"),
                        together ? QColor(120, 220, 130) : AmberLight);
    drawCaption(p, singlePlateStep(t));
    drawPartCard(p, t, QStringLiteral("一、单片离合器：弹簧压紧"));
}

void paintMultiPlate(QPainter &p, double t)
{
    const double apply = applyAt(t);
    drawClipFrame(p, QStringLiteral("离合器工作原理"), QStringLiteral("二、本变速器的湿式多片离合器"));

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
    kit::drawTag(p, QPointF(Left + 380 - 60, ShellTop + 172), QStringLiteral("挡板"), 12);
    drawLeaderTag(p, QPointF(Left + 380 - 36, ShellTop - 14), QPointF(Left + 380 - 80, ShellTop + 26),
                  QStringLiteral("卡环"));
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
    drawPartCard(p, t, QStringLiteral("二、湿式多片离合器：油压接合，弹簧分离"));
}

void paintClutchPrinciple(QPainter &p, int frame)
{
    const double t = double(frame) / ClipRate;
    if (t < SinglePlateLength)
        paintSinglePlate(p, t);
    else
        paintMultiPlate(p, t - SinglePlateLength);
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
    drawGear(p, centre, 70, 40, inputAngle, SteelLight);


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

    // Every name outside the parts, with a line to the part it names.
    drawLeaderTag(p, QPointF(centre.x() - 110, top - 30), QPointF(centre.x() - 28, top - 12), QStringLiteral("固定端"));
    drawLeaderTag(p, QPointF(cylinder.center().x() + 40, cylinder.bottom() + 26),
                  QPointF(pistonX + 8, cylinder.center().y() + 10), QStringLiteral("伺服活塞"));
    drawLeaderTag(p, centre + QPointF(DrumRadius + 70, 70), onCircle(centre, bandInner + 7, -25), QStringLiteral("制动带"));
    drawLeaderTag(p, centre + QPointF(-DrumRadius - 40, 150), onCircle(centre, DrumRadius - 9, 230),
                  QStringLiteral("制动鼓"));
    drawLeaderTag(p, centre + QPointF(DrumRadius + 60, 150), onCircle(centre, 60, -40), QStringLiteral("输入(继续转动)"));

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
        {QStringLiteral("theory_clutch"), QSize(ClipWidth, ClipHeight), ClipRate,
         int((SinglePlateLength + Length) * ClipRate), paintClutchPrinciple},
        {QStringLiteral("braker_theory"), QSize(ClipWidth, ClipHeight), ClipRate, frames, paintBrakePrinciple},
    };
}

} // namespace media
