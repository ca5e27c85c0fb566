// The five gear clips (FirstGear_T … FifthGear_T, the fifth being reverse): the
// input and reaction planetary sets and the final drive seen along the axis,
// every member turning at the speed the gear train gives it, the driven, held and
// output members in the colour code's colours with its legend, the sets that
// carry the power lit and those the power bypasses under the code's veil, named
// 不传递动力 (code::setPassesPower, the power-flow movies' rule too), and below
// them each member's speed against the input's.
#include "GearClips.h"

#include "ClipKit.h"
#include "resources/media/ColourCode.h"
#include "transaxle/GearTrain.h"
#include "resources/media/MovieKit.h"
#include "resources/media/Scenes.h"
#include "resources/Theme.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace media {

namespace {

using namespace art::theme;
using namespace clips;
using code::State;
using transaxle::Gear;
using transaxle::Member;

constexpr int Seconds = 12;
constexpr double InputDegreesPerSecond = 72;   // the turbine shaft, slowed down to be followed by eye
// The legend's row, centred across the frame under the ties between the sets:
// the states the gear's members are in, 固定 for the final drive's internal gear
// and 随动 for the pinions, which always are.
code::LegendPlace legendOf(Gear gear)
{
    code::LegendPlace place{code::LegendLayout::Row, QPointF(0, 271), {}};
    std::vector<State> shown{State::Held, State::Idle};
    for (int m = 0; m < transaxle::MemberCount; ++m)
        shown.push_back(code::memberState(gear, Member(m)));
    for (int s = 0; s < code::StateCount; ++s)
        if (std::find(shown.begin(), shown.end(), State(s)) != shown.end())
            place.states.push_back(State(s));
    place.at.setX((ClipWidth - code::legendBounds(place).width()) / 2);
    return place;
}

struct GearClip {
    const char *name;
    Gear gear;
    const char16_t *caption;
};

constexpr std::array<GearClip, 5> Clips{{
    {"FirstGear_T", Gear::First, u"输入太阳齿轮驱动，反作用太阳轮固定，两组行星齿轮共同传力"},
    {"SecondGear_T", Gear::Second, u"输入行星轮架带动反作用内齿圈，反作用太阳轮固定"},
    {"ThirdGear_T", Gear::Third, u"输入行星轮架与输入太阳齿轮同时驱动，整体转动"},
    {"FourthGear_T", Gear::Fourth, u"输入行星轮架驱动，输入太阳齿轮固定，超速输出"},
    {"FifthGear_T", Gear::Reverse, u"输入太阳齿轮驱动，输入行星轮架固定，反向输出"},
}};

QColor colourOf(Gear gear, Member m) { return code::colourOf(code::memberState(gear, m)); }

// The members of the speed panel, top to bottom.
constexpr std::array<Member, SpeedRows> SpeedMembers{Member::InputSun, Member::InputCarrier, Member::ReactionSun,
                                                     Member::InputRing, Member::FinalCarrier};
constexpr double BarLeft = 262, BarRight = 556, NumberLeft = 562;

double rowTop(int row) { return SpeedPanel.top() + 10 + 22 * double(row); }

// The slowest and fastest speed any panel member reaches in any gear, with zero between them.
std::pair<double, double> speedRange()
{
    double low = 0, high = 1;
    for (Gear g : transaxle::AllGears)
        for (Member m : SpeedMembers) {
            low = std::min(low, transaxle::memberSpeeds(g)[int(m)]);
            high = std::max(high, transaxle::memberSpeeds(g)[int(m)]);
        }
    return {low, high};
}

double pixelsPerUnit()
{
    const auto [low, high] = speedRange();
    return (BarRight - BarLeft) / (high - low);
}

double zeroX() { return BarLeft - speedRange().first * pixelsPerUnit(); }

struct SetView {
    const transaxle::PlanetarySet *set;
    Member sun, carrier, ring;   // ring == FinalCarrier marks the final drive's fixed internal gear
    bool ringFixed;
    QPointF centre;
    double ringPitch;            // pixels
    QString name;
};

// One planetary set seen along the axis at time `seconds`.
void drawSet(QPainter &p, const SetView &v, const transaxle::Speeds &speeds, Gear gear, double seconds)
{
    const bool carries = code::setPassesPower(gear, v.sun);
    const transaxle::PlanetarySet &t = *v.set;
    const double module = 2 * v.ringPitch / t.ring;
    const double sunPitch = module * t.sun / 2;
    const double planetPitch = module * t.planet / 2;
    auto angleOf = [&](double speed) { return speed * InputDegreesPerSecond * seconds; };
    const double sunSpeed = speeds[int(v.sun)];
    const double carrierSpeed = speeds[int(v.carrier)];
    const double ringSpeed = v.ringFixed ? 0.0 : speeds[int(v.ring)];

    // A set that passes no power is drawn under the bypassed set's veil, paler in
    // its members' own hues than any carrier plate; one that passes it, in full
    // colour inside a white ring (white, for every colour means a role).
    auto look = [carries](const QColor &colour) { return carries ? colour : code::bypassed(colour); };
    p.save();
    if (carries) {
        p.setPen(QPen(QColor(255, 255, 255, 110), 6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(v.centre, v.ringPitch + 22, v.ringPitch + 22);
    }
    const QColor ringColour = look(v.ringFixed ? code::colourOf(State::Held) : colourOf(gear, v.ring));
    drawGear(p, v.centre, v.ringPitch, t.ring, angleOf(ringSpeed), ringColour, true, 12);
    // The carrier: a plate joining the pinion pins, veiled under its pins and pinions.
    const double carrierAngle = angleOf(carrierSpeed);
    const double pinRadius = sunPitch + planetPitch;
    const QColor carrierCode = colourOf(gear, v.carrier);
    const QColor carrierColour = look(carrierCode);
    p.setPen(QPen(carrierColour.darker(150), 1));
    p.setBrush(look(code::veiled(carrierCode)));
    QPolygonF plate;
    for (int k = 0; k < t.planets; ++k)
        plate << onCircle(v.centre, pinRadius + planetPitch * 0.45, carrierAngle + 360.0 * k / t.planets);
    p.drawPolygon(plate);
    const double spin = transaxle::planetSpin(t, sunSpeed, carrierSpeed);
    for (int k = 0; k < t.planets; ++k) {
        const QPointF pin = onCircle(v.centre, pinRadius, carrierAngle + 360.0 * k / t.planets);
        drawGear(p, pin, planetPitch, t.planet, angleOf(spin), look(code::colourOf(State::Idle)));
        p.setPen(Qt::NoPen);
        p.setBrush(carrierColour);
        p.drawEllipse(pin, 4, 4);
    }
    drawGear(p, v.centre, sunPitch, t.sun, angleOf(sunSpeed), look(colourOf(gear, v.sun)));
    p.restore();

    p.setFont(font(14, true));
    kit::drawShadowText(p, QRectF(v.centre.x() - 110, v.centre.y() + v.ringPitch + 20, 220, 20),
                        carries ? v.name : v.name + QStringLiteral("(%1)").arg(code::noPowerNote()),
                        carries ? White : Frame);
}

void paintGearFrame(QPainter &p, const GearClip &clip, int frame)
{
    const double seconds = double(frame) / ClipRate;
    const transaxle::Speeds speeds = transaxle::memberSpeeds(clip.gear);
    const double ratio = transaxle::ratio(clip.gear);
    const QString gear = transaxle::gearName(clip.gear);
    const QString ratioText = clip.gear == Gear::Reverse
                                  ? QStringLiteral("倒传动比 %1").arg(std::abs(ratio), 0, 'f', 3)
                                  : QStringLiteral("传动比 %1").arg(ratio, 0, 'f', 3);
    drawClipFrame(p, gear + QStringLiteral("动力传递"), ratioText);

    const transaxle::ToothTable &t = transaxle::teeth();
    const SetView input{&t.input, Member::InputSun, Member::InputCarrier, Member::InputRing, false,
                        InputSetAt, SetRingPitch, QStringLiteral("输入行星齿轮组")};
    const SetView reaction{&t.reaction, Member::ReactionSun, Member::InputRing, Member::InputCarrier, false,
                           ReactionSetAt, SetRingPitch, QStringLiteral("反作用行星齿轮组")};
    const SetView finalDrive{&t.finalDrive, Member::InputRing, Member::FinalCarrier, Member::FinalCarrier, true,
                             QPointF(530, 142), 60, QStringLiteral("终传动(内齿圈固定)")};
    drawSet(p, input, speeds, clip.gear, seconds);
    drawSet(p, reaction, speeds, clip.gear, seconds);
    drawSet(p, finalDrive, speeds, clip.gear, seconds);

    // The ties between the sets, in words.
    p.setFont(font(12));
    kit::drawShadowText(p, QRectF(10, 252, 620, 17),
                        QStringLiteral("输入行星轮架 = 反作用内齿圈      输入内齿圈 = 反作用行星轮架 = 终驱动太阳轮"),
                        Frame);
    code::drawLegend(p, legendOf(clip.gear));

    // Each member's speed, the input's being 1.
    p.setPen(QPen(SteelLight, 1));
    p.setBrush(QColor(10, 24, 48, 200));
    p.drawRoundedRect(SpeedPanel, 8, 8);
    const double zero = zeroX();
    p.setPen(QPen(Frame, 1, Qt::DashLine));
    p.drawLine(QPointF(zero, SpeedPanel.top() + 12), QPointF(zero, SpeedPanel.bottom() - 6));
    p.setFont(font(10));
    p.setPen(Frame);
    p.drawText(QRectF(zero + 4, SpeedPanel.top() + 1, BarRight - zero - 4, 12), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("转速(输入=1)"));
    for (int i = 0; i < SpeedRows; ++i) {
        const Member m = SpeedMembers[size_t(i)];
        const State role = code::memberState(clip.gear, m);
        const double y = rowTop(i);
        p.setFont(font(13, true));
        p.setPen(code::colourOf(role));
        p.drawText(QRectF(22, y, 44, 20), Qt::AlignLeft | Qt::AlignVCenter, code::wordOf(role));
        p.setPen(White);
        p.setFont(font(13));
        p.drawText(QRectF(66, y, 190, 20), Qt::AlignLeft | Qt::AlignVCenter, transaxle::memberName(m));
        const double speed = speeds[int(m)];
        p.setPen(Qt::NoPen);
        p.setBrush(code::colourOf(role));
        p.drawRect(speedBar(i, speed));
        p.setPen(White);
        p.drawText(speedNumberBox(i), Qt::AlignRight | Qt::AlignVCenter, kit::speedText(speed));
    }

    drawCaption(p, QString::fromUtf16(clip.caption));
}

} // namespace

namespace clips {

QRectF speedBarArea(int row) { return QRectF(BarLeft, rowTop(row) + 4, BarRight - BarLeft, 12); }

QRectF speedNumberBox(int row) { return QRectF(NumberLeft, rowTop(row), SpeedPanel.right() - 8 - NumberLeft, 20); }

QRectF speedBar(int row, double speed)
{
    const QRectF area = speedBarArea(row);
    const double end = std::clamp(zeroX() + speed * pixelsPerUnit(), area.left(), area.right());
    return QRectF(QPointF(zeroX(), area.top()), QPointF(end, area.bottom())).normalized();
}

} // namespace clips

std::vector<MovieScene> gearClips()
{
    std::vector<MovieScene> scenes;
    for (const GearClip &clip : Clips) {
        MovieScene scene{QLatin1String(clip.name), QSize(ClipWidth, ClipHeight), ClipRate, Seconds * ClipRate,
                         [clip](QPainter &p, int frame) { paintGearFrame(p, clip, frame); }, legendOf(clip.gear)};
        scene.periodicKeyFrames = false;   // every set turns all through
        scenes.push_back(scene);
    }
    return scenes;
}

} // namespace media
