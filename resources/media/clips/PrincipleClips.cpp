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
#include "PrincipleClips.h"

#include "ClipKit.h"
#include "resources/media/ColourCode.h"
#include "resources/media/LessonMovies.h"
#include "resources/media/MovieKit.h"
#include "resources/media/Scenes.h"
#include "resources/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

namespace media {

namespace {

using namespace art::theme;
using namespace clips;
using kit::progress;

// Oil under pressure in the colour of 主油压, as the hydraulic movies' legend gives
// it, so pressurised oil has one colour in every lesson, apart from the code's
// 固定 red that the held drum wears; the bright steel of
// springs and snap rings; and the clutch's driven side (shaft, hub) in a light
// neutral steel apart from the flywheel's darker one: bronze read as the amber
// the colour code gives to 输入, on the side that is driven.
const QColor Oil = LineOil;
const QColor SpringSteel{206, 210, 216};
const QColor DrivenSteel{184, 188, 194};

// The brake drawing: the drum's rim, the input gear inside it, and how far the
// band's apply end (and with it the servo piston) moves to apply, design pixels.
constexpr double DrumRim = 18, InputPitch = 70, BandTravel = 10;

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
    p.setBrush(DrivenSteel);
    p.drawEllipse(centre, 30, 30);
    p.setPen(QPen(White, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(onCircle(centre, 46, outerAngle), onCircle(centre, 57, outerAngle));
    p.setPen(QPen(Ink, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(onCircle(centre, 6, innerAngle), onCircle(centre, 28, innerAngle));
    p.setFont(font(12, true));
    // In the label white: the names say which mark is which, and amber would be
    // the colour code's 输入 on the driven side.
    p.setPen(White);
    p.drawText(QRectF(centre.x() - 70, centre.y() + 62, 140, 16), Qt::AlignCenter, outerName);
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

// The name of a part of the clip, on its card for its first second and a half:
// the part's number and kind, and under it how it is applied and released.
void drawPartCard(QPainter &p, double t, const QString &name, const QString &how)
{
    if (t > 1.5)
        return;
    p.save();
    p.setOpacity(t < 1.0 ? 1.0 : (1.5 - t) / 0.5);
    p.setPen(QPen(Amber, 2));
    p.setBrush(QColor(10, 24, 48, 235));
    p.drawRoundedRect(PartCard, 10, 10);
    p.setFont(font(17, true));
    p.setPen(White);
    const QRectF inside = PartCard.adjusted(10, 8, -10, -8);
    p.drawText(QRectF(inside.topLeft(), QSizeF(inside.width(), inside.height() / 2)), Qt::AlignCenter, name);
    p.setFont(font(16));
    p.drawText(QRectF(inside.left(), inside.center().y(), inside.width(), inside.height() / 2), Qt::AlignCenter, how);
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
    kit::drawTag(p, tag, text, LeaderTagSize);
}

void drawLeaders(QPainter &p, const std::vector<Leader> &leaders)
{
    for (const Leader &l : leaders)
        drawLeaderTag(p, l.tag, l.target, l.name);
}

void paintSinglePlate(QPainter &p, double t)
{
    const double release = releaseAt(t);
    const SinglePlateClutch c = singlePlateClutch(release);
    drawClipFrame(p, QStringLiteral("离合器工作原理"), QStringLiteral("一、单片离合器(弹簧压紧)"));

    p.setPen(QPen(Frame, 1, Qt::DashDotLine));
    p.drawLine(QPointF(20, c.axisY), QPointF(440, c.axisY));
    // Clutch shaft along the axis.
    p.setPen(QPen(DrivenSteel.darker(150), 1));
    p.setBrush(DrivenSteel);
    p.drawRect(c.shaft);
    // Flywheel, bolted to the crankshaft, and the cover bolted to the flywheel:
    // a lid over the pressure plate, with the bracket the release lever pivots on.
    p.setPen(QPen(SteelDark, 1));
    p.setBrush(SteelPart);
    p.drawRect(c.flywheelHub);
    p.drawRect(c.flywheel);
    p.setBrush(SteelDark);
    p.drawPath(c.cover());
    // Driven plate: a disc with a friction facing on each face, on its splined hub.
    p.setPen(QPen(Friction.darker(130), 1));
    p.setBrush(Friction);
    p.drawRect(c.frontFacing);
    p.drawRect(c.rearFacing);
    p.setPen(QPen(SteelDark, 1));
    p.setBrush(SteelLight);
    p.drawRect(c.drivenPlate);
    p.setPen(QPen(DrivenSteel.darker(150), 1));
    p.setBrush(DrivenSteel.lighter(106));
    p.drawRect(c.splinedHub);
    // Pressure plate, pressed against the driven plate's rear face by the springs.
    p.setPen(QPen(SteelDark, 1));
    p.setBrush(SteelPart.lighter(110));
    p.drawRect(c.pressurePlate);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(SpringSteel, 2.5));
    for (const QLineF &axis : c.springs) {
        QPainterPath coil;
        coil.moveTo(axis.p1());
        for (int i = 1; i <= 10; ++i)
            coil.lineTo(axis.pointAt(i / 10.0) + QPointF(0, i % 2 ? -9 : 9));
        p.drawPath(coil);
    }
    // Release bearing on the shaft, and the release lever about its pin on the cover's bracket.
    p.setPen(QPen(SteelDark, 1));
    p.setBrush(SteelLight);
    p.drawRect(c.releaseBearing);
    p.setPen(QPen(SteelDark, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c.leverToBearing);
    p.drawLine(c.leverToPlate);
    p.drawLine(c.plateLug);
    p.setPen(QPen(SteelDark, 1));
    p.setBrush(SpringSteel);
    p.drawEllipse(c.pivot, 4, 4);
    drawLeaders(p, c.leaders);

    // End view: the flywheel always turns; the shaft turns while the plate is gripped.
    const double flywheelAngle = turned(t, [](double) { return 120.0; });
    const double shaftAngle = turned(t, [](double s) { return releaseAt(s) < 0.05 ? 120.0 : 0.0; });
    drawSpinInset(p, QPointF(530, 170), flywheelAngle, shaftAngle, QStringLiteral("飞轮(白线)"),
                  QStringLiteral("离合器轴(黑线)"));
    p.setFont(font(14, true));
    // White, as in the multi-plate part: these words claim no colour of the lessons' code.
    kit::drawShadowText(p, QRectF(450, 280, 170, 24),
                        release < 0.05 ? QStringLiteral("一起转动") : QStringLiteral("飞轮转 轴不转"), White);
    drawCaption(p, singlePlateStep(t));
    drawPartCard(p, t, QStringLiteral("一、单片离合器"), QStringLiteral("弹簧压紧"));
}

// Oil in a chamber behind a piston, from the moment its leader names it, deeper
// in colour as the pressure rises. Drained, the chamber is left empty: a faint
// tint of the oil's colour would be a colour no legend names.
void drawChamberOil(QPainter &p, const QRectF &chamber, double apply)
{
    if (apply <= OilShown)
        return;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(Oil.red(), Oil.green(), Oil.blue(), int(60 + 180 * std::min(1.0, apply * 1.5))));
    p.drawRect(chamber);
    p.restore();
}

void drawCoil(QPainter &p, const QRectF &extent, int turns)
{
    QPainterPath coil;
    coil.moveTo(extent.left(), extent.center().y());
    for (int i = 1; i <= 2 * turns; ++i)
        coil.lineTo(extent.left() + extent.width() * i / (2.0 * turns), i % 2 ? extent.top() : extent.bottom());
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(SpringSteel, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(coil);
    p.restore();
}

void paintMultiPlate(QPainter &p, double t)
{
    const double apply = applyAt(t);
    const MultiPlateClutch c = multiPlateClutch(apply);
    drawClipFrame(p, QStringLiteral("离合器工作原理"), QStringLiteral("二、本变速器的湿式多片离合器"));

    p.setPen(QPen(Frame, 1, Qt::DashDotLine));
    p.drawLine(QPointF(20, c.hubShaft.bottom()), QPointF(440, c.hubShaft.bottom()));
    // Drum: end wall on the left, shell along the top, inner hub along the shaft.
    p.setPen(QPen(SteelDark, 1));
    p.setBrush(SteelPart);
    for (const QRectF &r : {c.drumWall, c.drumShell, c.drumInnerHub})
        p.drawRect(r);
    drawChamberOil(p, c.oilChamber, apply);
    // Piston, with the finger that reaches the plates.
    p.setPen(QPen(Navy, 1));
    p.setBrush(SteelLight);
    p.drawRect(c.piston);
    p.drawRect(c.pistonFinger);
    // Return spring between the piston and its retainer, fixed on the drum's hub.
    drawCoil(p, c.returnSpring, 6);
    p.setPen(QPen(SteelDark, 1));
    p.setBrush(SteelDark);
    p.drawRect(c.springRetainer);
    // Plates: steel plates keyed to the drum hang from the shell, lined plates keyed to the hub stand on it.
    for (size_t i = 0; i < c.plates.size(); ++i) {
        p.setPen(QPen(c.isSteel(i) ? SteelDark : Friction.darker(130), 1));
        p.setBrush(c.isSteel(i) ? SteelPart : Friction);
        p.drawRect(c.plates[i]);
    }
    // Backing plate and its snap ring, fixed in the drum.
    p.setPen(QPen(SteelDark, 1));
    p.setBrush(SteelDark);
    p.drawRect(c.backingPlate);
    p.setBrush(SpringSteel);
    p.drawEllipse(c.snapRing);
    // The clutch hub under the lined plates, on its shaft.
    p.setPen(QPen(DrivenSteel.darker(150), 1));
    p.setBrush(DrivenSteel);
    p.drawRect(c.clutchHub);
    p.drawRect(c.hubShaft);
    drawLeaders(p, c.leaders);

    // End view: hub always turns; the drum turns only as far as the plates grip.
    const double hubAngle = turned(t, [](double) { return 120.0; });
    const double drumAngle = turned(t, [](double s) { return applyAt(s) > 0.95 ? 120.0 : 0.0; });
    drawSpinInset(p, QPointF(530, 170), drumAngle, hubAngle, QStringLiteral("鼓(白线)"), QStringLiteral("毂(黑线)"));
    p.setFont(font(14, true));
    const bool together = apply > 0.95;
    kit::drawShadowText(p, QRectF(450, 280, 170, 24),
                        together ? QStringLiteral("一起转动") : QStringLiteral("毂转 鼓不转"), White);
    // The oil's colour named as in the brake clip, where the same rose stands beside 固定.
    if (const std::vector<code::LegendEntry> legend = clutchLegend(apply); !legend.empty())
        code::drawLegendEntries(p, code::LegendLayout::Column, LegendAt, legend);
    drawCaption(p, stepText(t, true));
    drawPartCard(p, t, QStringLiteral("二、湿式多片离合器"), QStringLiteral("油压接合，弹簧分离"));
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
    const BandBrake b = bandBrake(apply);
    drawClipFrame(p, QStringLiteral("制动器工作原理"), QStringLiteral("制动带式制动器"));

    // The drum slows to a stop as the band grips, and starts again when it lets go.
    const double drumAngle = turned(t, [](double s) { return 90.0 * (1 - applyAt(s)); });
    const double inputAngle = turned(t, [](double) { return 90.0; });
    // Drum with its marks; inside it, the input member keeps turning, in the
    // colour code's 输入. Held by the band, the drum wears the code's 固定, as a
    // held member does in the gear clips and the movies, and the legend names both.
    const bool held = apply > BrakeHeld;
    p.setPen(QPen(SteelDark, 1));
    p.setBrush(held ? code::colourOf(code::State::Held) : SteelPart);
    p.drawEllipse(b.centre, b.drumRadius, b.drumRadius);
    p.setBrush(QColor(8, 20, 42));
    p.drawEllipse(b.centre, b.drumRadius - DrumRim, b.drumRadius - DrumRim);
    p.setPen(QPen(White, 3, Qt::SolidLine, Qt::RoundCap));
    for (int k = 0; k < 6; ++k)
        p.drawLine(onCircle(b.centre, b.drumRadius - 16, drumAngle + 60 * k),
                   onCircle(b.centre, b.drumRadius - 3, drumAngle + 60 * k));
    drawGear(p, b.centre, InputPitch, 40, inputAngle, code::colourOf(code::State::Driven));

    // Band: a lined ring round the drum, open at the top between its anchored and apply ends.
    p.setPen(QPen(Friction.darker(140), 1));
    p.setBrush(held ? Friction.lighter(130) : Friction);
    p.drawPath(b.band());
    // The anchor in the case, and the lug on the apply end.
    p.setPen(QPen(SteelDark, 1));
    p.setBrush(SteelDark);
    p.drawRect(b.anchor);
    p.setBrush(Friction.darker(120));
    p.drawRect(b.applyLug);
    // Servo: oil fills the bore behind the piston and pushes it toward the band;
    // the rod pushes the apply end toward the anchor; the spring waits on the band's side.
    p.setPen(QPen(SteelDark, 1));
    p.setBrush(SteelPart);
    p.drawRect(b.cylinder);
    p.setBrush(QColor(8, 20, 42));
    p.drawRect(b.cylinder.adjusted(4, 4, -4, -4));
    drawChamberOil(p, b.oilChamber, apply);
    drawCoil(p, b.returnSpring, 5);
    p.setPen(QPen(SteelDark, 5));
    p.drawLine(b.rod);
    p.setPen(QPen(SteelDark, 1));
    p.setBrush(SteelLight);
    p.drawRect(b.piston);
    drawLeaders(p, b.leaders);

    p.setFont(font(15, true));
    kit::drawShadowText(p, QRectF(430, 300, 200, 24), held ? QStringLiteral("制动鼓静止") : QStringLiteral("制动鼓转动"),
                        White);
    code::drawLegendEntries(p, code::LegendLayout::Column, LegendAt, brakeLegend(apply));
    drawCaption(p, stepText(t, false));
}

} // namespace

namespace clips {

namespace {

// The multi-plate clutch's section, design pixels.
constexpr double DrumLeft = 56, ShellTop = 80, ChamberTop = 102, ChamberBottom = 300, ClutchAxisY = 400;
constexpr double PistonWidth = 22, PistonTravel = 16;
constexpr double PlateWidth = 9;
constexpr int PlateCount = 7;
constexpr double BackingLeft = 320, BackingWidth = 14;
constexpr double RetainerX = DrumLeft + 150;

QPainterPath pathOf(std::initializer_list<QRectF> rects)
{
    QPainterPath path;
    for (const QRectF &r : rects)
        path.addRect(r);
    return path;
}

} // namespace

SinglePlateClutch singlePlateClutch(double release)
{
    release = std::clamp(release, 0.0, 1.0);
    constexpr double AxisY = 392, Top = 96;
    SinglePlateClutch c;
    c.axisY = AxisY;
    c.shaft = QRectF(96, AxisY - 14, 344, 14);
    c.flywheelHub = QRectF(30, AxisY - 14, 40, 14);
    c.flywheel = QRectF(60, Top, 36, AxisY - 14 - Top);
    c.coverTop = QRectF(96, Top, 170, 12);
    c.coverWall = QRectF(254, Top, 12, 150);
    // The lever's pin sits in a bracket below the cover's wall, clear of the pressure plate.
    c.pivot = QPointF(260, 276);
    c.pivotBracket = QRectF(c.pivot.x() - 2, c.coverWall.bottom(), 4, c.pivot.y() + 4 - c.coverWall.bottom());
    const double gap = 10 * release;        // how far the pressure plate has moved back
    const double plateX = 97 + gap * 0.3;   // the driven plate floats a little off the flywheel
    c.frontFacing = QRectF(plateX, Top + 40, 4, 210);
    c.rearFacing = QRectF(plateX + 10, Top + 40, 4, 210);
    c.drivenPlate = QRectF(plateX + 4, Top + 30, 6, 230);
    c.splinedHub = QRectF(plateX - 2, AxisY - 40, 30, 26);
    c.pressurePlate = QRectF(plateX + 14 + gap, Top + 36, 26, 214);
    for (double y : {Top + 50.0, Top + 100.0})
        c.springs.push_back(QLineF(c.pressurePlate.right(), y, c.coverWall.left(), y));
    // The lever's arm to the plate is half its arm to the bearing: the bearing
    // moves toward the engine by twice what the pressure plate moves back.
    const double plateTravel = c.pressurePlate.left() - (97 + 14);
    const double bearingX = 316 - 2 * plateTravel;
    c.releaseBearing = QRectF(bearingX, AxisY - 54, 22, 40);
    const QPointF bearing(bearingX, AxisY - 48);
    const QPointF leverEnd = c.pivot + (c.pivot - bearing) * 0.5;
    c.leverToBearing = QLineF(c.pivot, bearing);
    c.leverToPlate = QLineF(c.pivot, leverEnd);
    c.plateLug = QLineF(QPointF(c.pressurePlate.right(), leverEnd.y()), leverEnd);

    c.leaders = {
        {QStringLiteral("飞轮"), QPointF(70, 72), QPointF(78, Top + 10)},
        {QStringLiteral("离合器盖"), QPointF(180, 72), QPointF(200, Top + 6)},
        {QStringLiteral("从动盘"), QPointF(44, 300), QPointF(plateX + 2, 300)},
        {QStringLiteral("压盘"), QPointF(190, 290), QPointF(c.pressurePlate.center().x(), 280)},
        {QStringLiteral("弹簧"), QPointF(318, 150), QPointF(230, Top + 50)},
        {QStringLiteral("分离杠杆"), QPointF(352, 246), c.leverToBearing.pointAt(0.5)},
        {QStringLiteral("花键毂"), QPointF(180, 414), QPointF(plateX + 12, AxisY - 30)},
        {QStringLiteral("离合器轴"), QPointF(400, 356), QPointF(400, AxisY - 7)},
        {QStringLiteral("分离轴承"), QPointF(370, 300), QPointF(bearingX + 20, AxisY - 40)},
    };
    return c;
}

QPainterPath SinglePlateClutch::cover() const
{
    return pathOf({coverTop, coverWall, pivotBracket}).simplified();
}

std::vector<NamedPart> SinglePlateClutch::parts() const
{
    QPainterPath springPath, lever;
    for (const QLineF &axis : springs)
        springPath.addRect(QRectF(axis.p1() - QPointF(0, 9), axis.p2() + QPointF(0, 9)).normalized());
    QPainterPathStroker stroke;
    stroke.setWidth(5);
    stroke.setCapStyle(Qt::RoundCap);
    for (const QLineF &arm : {leverToBearing, leverToPlate}) {
        QPainterPath line;
        line.moveTo(arm.p1());
        line.lineTo(arm.p2());
        lever.addPath(stroke.createStroke(line));
    }
    return {
        {QStringLiteral("飞轮"), pathOf({flywheel, flywheelHub})},
        {QStringLiteral("离合器盖"), cover()},
        {QStringLiteral("从动盘"), pathOf({frontFacing, drivenPlate, rearFacing})},
        {QStringLiteral("压盘"), pathOf({pressurePlate})},
        {QStringLiteral("弹簧"), springPath},
        {QStringLiteral("分离杠杆"), lever.simplified()},
        {QStringLiteral("花键毂"), pathOf({splinedHub})},
        {QStringLiteral("离合器轴"), pathOf({shaft})},
        {QStringLiteral("分离轴承"), pathOf({releaseBearing})},
    };
}

MultiPlateClutch multiPlateClutch(double apply)
{
    apply = std::clamp(apply, 0.0, 1.0);
    MultiPlateClutch c;
    c.drumWall = QRectF(DrumLeft, ShellTop, 20, ChamberBottom + 26 - ShellTop);
    c.drumShell = QRectF(DrumLeft, ShellTop, 420 - DrumLeft, 18);
    c.drumInnerHub = QRectF(DrumLeft + 20, ChamberBottom + 4, 150, 22);
    const double pistonX = DrumLeft + 24 + apply * PistonTravel;
    c.oilChamber = QRectF(QPointF(c.drumWall.right(), ChamberTop), QPointF(pistonX, ChamberBottom));
    c.piston = QRectF(pistonX, ChamberTop, PistonWidth, ChamberBottom - ChamberTop);
    // Applied, the pack is pressed solid against the backing plate; released, the
    // piston's travel opens as clearance between the plates and before the backing plate.
    const double packSolid = PlateCount * PlateWidth;
    const double clearance = PistonTravel * (1 - apply) / PlateCount;
    const double packLeft = BackingLeft - packSolid - PlateCount * clearance;
    c.pistonFinger = QRectF(QPointF(c.piston.right(), ChamberTop + 8), QPointF(packLeft, ChamberTop + 26));
    c.returnSpring = QRectF(QPointF(c.piston.right(), ChamberBottom - 26), QPointF(RetainerX, ChamberBottom - 2));
    c.springRetainer = QRectF(RetainerX, ChamberBottom - 36, 8, 40);
    double x = packLeft;
    for (int i = 0; i < PlateCount; ++i) {
        const bool steel = i % 2 == 0;
        c.plates.push_back(steel ? QRectF(x, ShellTop + 18, PlateWidth, 140) : QRectF(x, ShellTop + 60, PlateWidth, 140));
        x += PlateWidth + clearance;
    }
    c.backingPlate = QRectF(BackingLeft, ShellTop + 18, BackingWidth, 140);
    c.snapRing = QRectF(BackingLeft + BackingWidth + 1, ShellTop + 21, 10, 10);
    c.clutchHub = QRectF(228, ShellTop + 200, BackingLeft + 30 - 228, 18);
    c.hubShaft = QRectF(BackingLeft + 10, c.clutchHub.bottom(), 20, ClutchAxisY - c.clutchHub.bottom());

    const QRectF &firstSteel = c.plates[0], &firstLined = c.plates[1];
    c.leaders = {
        {QStringLiteral("离合器鼓"), QPointF(230, 62), QPointF(230, c.drumShell.center().y())},
        {QStringLiteral("活塞"), QPointF(150, 190), QPointF(c.piston.center().x() + 4, 190)},
        {QStringLiteral("回位弹簧"), QPointF(140, 240), QPointF(150, c.returnSpring.center().y())},
        {QStringLiteral("钢片"), QPointF(205, 150), QPointF(firstSteel.center().x(), 150)},
        {QStringLiteral("摩擦片"), QPointF(212, 250), QPointF(firstLined.center().x(), 250)},
        {QStringLiteral("挡板"), QPointF(398, 200), QPointF(c.backingPlate.center().x(), 200)},
        {QStringLiteral("卡环"), QPointF(398, 150), c.snapRing.center()},
        {QStringLiteral("离合器毂"), QPointF(400, 262), QPointF(c.hubShaft.center().x(), c.clutchHub.center().y())},
    };
    if (apply > OilShown)
        c.leaders.push_back({QStringLiteral("油压"), QPointF(31, 200), QPointF(c.oilChamber.center().x(), 200)});
    return c;
}

std::vector<NamedPart> MultiPlateClutch::parts() const
{
    QPainterPath steel, lined;
    for (size_t i = 0; i < plates.size(); ++i)
        (isSteel(i) ? steel : lined).addRect(plates[i]);
    QPainterPath ring;
    ring.addEllipse(snapRing);
    return {
        {QStringLiteral("离合器鼓"), pathOf({drumWall, drumShell, drumInnerHub})},
        {QStringLiteral("油压"), pathOf({oilChamber})},
        {QStringLiteral("活塞"), pathOf({piston, pistonFinger})},
        {QStringLiteral("回位弹簧"), pathOf({returnSpring})},
        {QStringLiteral("钢片"), steel},
        {QStringLiteral("摩擦片"), lined},
        {QStringLiteral("挡板"), pathOf({backingPlate})},
        {QStringLiteral("卡环"), ring},
        {QStringLiteral("离合器毂"), pathOf({clutchHub, hubShaft})},
    };
}

BandBrake bandBrake(double apply)
{
    apply = std::clamp(apply, 0.0, 1.0);
    BandBrake b;
    b.centre = QPointF(240, 262);
    b.drumRadius = 124;
    // Released, the band stands 10 pixels clear of the drum; applied, it lies on it.
    b.bandInner = b.drumRadius + 1 + 10 * (1 - apply);
    b.bandOuter = b.bandInner + 14;
    b.anchorEndX = b.centre.x() - 14;
    b.applyEndX = b.centre.x() + 14 - BandTravel * apply;
    const double releasedTop = b.centre.y() - (b.drumRadius + 11 + 14);
    const double rodY = releasedTop - 26;
    b.anchor = QRectF(b.anchorEndX - 26, rodY - 12, 26, releasedTop - rodY + 18);
    const double bandTop = b.centre.y() - b.bandOuter;
    b.applyLug = QRectF(b.applyEndX, rodY - 8, 8, bandTop + 8 - (rodY - 8));
    b.cylinder = QRectF(b.centre.x() + 40, rodY - 22, 150, 44);
    const QRectF bore = b.cylinder.adjusted(4, 4, -4, -4);
    const double pistonLeft = b.cylinder.left() + 64 - BandTravel * apply;
    b.piston = QRectF(pistonLeft, bore.top(), 16, bore.height());
    b.oilChamber = QRectF(QPointF(b.piston.right(), bore.top()), bore.bottomRight());
    b.returnSpring = QRectF(QPointF(bore.left(), rodY - 12), QPointF(b.piston.left(), rodY + 12));
    b.rod = QLineF(QPointF(b.applyLug.right(), rodY), QPointF(b.piston.left(), rodY));

    const QPointF drumPoint = onCircle(b.centre, b.drumRadius - DrumRim / 2, 225);
    const QPointF bandPoint = onCircle(b.centre, (b.bandInner + b.bandOuter) / 2, -25);
    b.leaders = {
        {QStringLiteral("固定端"), QPointF(b.anchor.left() - 60, b.anchor.top() - 2), b.anchor.center()},
        {QStringLiteral("回位弹簧"), QPointF(b.cylinder.left() + 34, b.cylinder.bottom() + 24),
         QPointF(b.cylinder.left() + 20, rodY + 8)},
        {QStringLiteral("伺服活塞"), QPointF(b.cylinder.left() + 104, b.cylinder.bottom() + 24),
         QPointF(b.piston.center().x(), b.piston.bottom() - 4)},
        {QStringLiteral("制动带"), b.centre + QPointF(b.drumRadius + 70, 70), bandPoint},
        {QStringLiteral("制动鼓"), b.centre + QPointF(-b.drumRadius - 40, 150), drumPoint},
        {QStringLiteral("输入(继续转动)"), b.centre + QPointF(b.drumRadius + 60, 150), onCircle(b.centre, 40, -40)},
    };
    if (apply > OilShown)
        b.leaders.push_back({QStringLiteral("油压"), QPointF(b.cylinder.right() + 26, b.cylinder.center().y()),
                             b.oilChamber.center()});
    return b;
}

std::vector<code::LegendEntry> clutchLegend(double apply)
{
    if (apply > OilShown)
        return {{Oil, QStringLiteral("油压")}};
    return {};
}

std::vector<code::LegendEntry> brakeLegend(double apply)
{
    // In the order they come on, so that an entry never moves when another joins.
    std::vector<code::LegendEntry> entries{{code::colourOf(code::State::Driven), code::wordOf(code::State::Driven)}};
    if (apply > OilShown)
        entries.push_back({Oil, QStringLiteral("油压")});
    if (apply > BrakeHeld)
        entries.push_back({code::colourOf(code::State::Held), code::wordOf(code::State::Held)});
    return entries;
}

QPainterPath BandBrake::band() const
{
    QPainterPath ring, inside, opening;
    ring.addEllipse(centre, bandOuter, bandOuter);
    inside.addEllipse(centre, bandInner, bandInner);
    opening.addRect(QRectF(QPointF(anchorEndX, centre.y() - bandOuter - 2), QPointF(applyEndX, centre.y())));
    return ring.subtracted(inside).subtracted(opening);
}

std::vector<NamedPart> BandBrake::parts() const
{
    QPainterPath drum, bore, input, rodPath;
    drum.addEllipse(centre, drumRadius, drumRadius);
    bore.addEllipse(centre, drumRadius - DrumRim, drumRadius - DrumRim);
    input.addEllipse(centre, InputPitch, InputPitch);
    return {
        {QStringLiteral("制动鼓"), drum.subtracted(bore)},
        {QStringLiteral("制动带"), band().united(pathOf({applyLug}))},
        {QStringLiteral("固定端"), pathOf({anchor})},
        {QStringLiteral("伺服活塞"), pathOf({piston})},
        {QStringLiteral("油压"), pathOf({oilChamber})},
        {QStringLiteral("回位弹簧"), pathOf({returnSpring})},
        {QStringLiteral("输入(继续转动)"), input},
    };
}

} // namespace clips

std::vector<MovieScene> principleClips()
{
    const int frames = int(Length * ClipRate);
    MovieScene brake{QStringLiteral("braker_theory"), QSize(ClipWidth, ClipHeight), ClipRate, frames, paintBrakePrinciple};
    brake.periodicKeyFrames = false;   // the input member turns all through
    return {
        {QStringLiteral("theory_clutch"), QSize(ClipWidth, ClipHeight), ClipRate,
         int((SinglePlateLength + Length) * ClipRate), paintClutchPrinciple},
        brake,
    };
}

} // namespace media
