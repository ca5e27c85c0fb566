// The three one-way clutch clips: an outer race, an inner race with wedge-shaped
// ramps, and a roller in each ramp, seen along the axis. Lock: the inner race
// turns forward, the ramps push the rollers against the outer race and both
// races turn together. Freewheel: the inner race turns backward, the rollers stay
// with it and the outer race stands still. Overrun: both races turn forward at
// different speeds, the rollers with the inner race. Arrows show each race's sense.
// The inner race drives; the outer race and the rollers take the colour code's
// colour of what they do in each state, and every frame carries the legend.
#include "ClipKit.h"
#include "resources/media/ColourCode.h"
#include "resources/media/MovieKit.h"
#include "resources/media/Scenes.h"
#include "resources/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <array>

namespace media {

namespace {

using namespace art::theme;
using namespace clips;
using code::State;

constexpr int Seconds = 12;
constexpr int Ramps = 8;
constexpr double OuterInner = 140;    // bore of the outer race
constexpr double OuterOuter = 170;
constexpr double InnerBase = 96;      // inner race radius at the deep end of a ramp
constexpr double InnerHigh = 124;     // and at its shallow end
constexpr double Roller = 13;         // roller radius
const QPointF Centre(240, 246);
constexpr QPointF LegendAt(515, 312);
// The key on the right, and the width its numbered steps are broken to.
const QRectF Key(462, 56, 166, 250);
constexpr double StepWidth = 150;
constexpr double StepLineHeight = 19;

struct ClutchClip {
    const char *name;
    const char16_t *title;
    double innerSpeed;    // degrees a second, counter-clockwise positive (forward)
    double outerSpeed;
    State outer;     // what the outer race does: turns with the inner, stands, or overruns it
    State rollers;   // locked between the races, or loose
    const char16_t *lines[3];
};

constexpr std::array<ClutchClip, 3> Clips{{
    {"SingleClutch_Lock", u"单向离合器 锁止", 40, 40, State::Output, State::Applied,
     {u"内圈正向旋转", u"楔形推动滚珠卡紧外圈", u"内外圈一起转动"}},
    {"SingleClutch_open", u"单向离合器 自由", -40, 0, State::Released, State::Released,
     {u"内圈反向旋转", u"滚珠随内圈退入宽处", u"外圈不转"}},
    {"SingleClutch_Excess", u"单向离合器 超越", 30, 60, State::Overrunning, State::Released,
     {u"内外圈同向旋转", u"外圈转速高于内圈", u"滚珠不卡紧，各自转动"}},
}};

// The radius of the inner race at `within` (0..1) of a ramp sector: it falls from
// the shallow end to the deep end counter-clockwise, so when the inner race turns
// forward (counter-clockwise) the ramps wedge the rollers against the outer race.
double rampRadius(double within) { return InnerHigh - (InnerHigh - InnerBase) * within; }

// The inner race's outline, ramp after ramp.
QPainterPath innerRace(double angle)
{
    QPainterPath path;
    const int stepsPerRamp = 24;
    for (int i = 0; i <= Ramps * stepsPerRamp; ++i) {
        const double within = double(i % stepsPerRamp) / stepsPerRamp;
        const double r = rampRadius(within);
        const QPointF point = onCircle(Centre, r, angle + 360.0 * i / (Ramps * stepsPerRamp));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

// The states a clip shows: the driving inner race, and what the outer race and the balls do.
code::LegendPlace legendOf(const ClutchClip &clip)
{
    code::LegendPlace place{code::LegendLayout::Column, LegendAt, {}};
    for (int s = 0; s < code::StateCount; ++s)
        if (State(s) == State::Driven || State(s) == clip.outer || State(s) == clip.rollers)
            place.states.push_back(State(s));
    return place;
}

// The key's numbered steps as drawn: the number in a column of its own, the words
// beside it, a second line under the first line's words (a hanging indent), and
// one gap between steps whatever their number of lines.
constexpr double StepsTop = 100;   // below the three race lines, from the key's top
constexpr double StepGap = 8;

std::vector<KeyStep> keySteps(const ClutchClip &clip)
{
    const QFont stepFont = font(14);
    const double numberWidth = QFontMetricsF(stepFont).horizontalAdvance(QStringLiteral("0. "));
    std::vector<KeyStep> steps;
    double y = Key.top() + StepsTop;
    for (int i = 0; i < 3; ++i) {
        KeyStep step;
        step.number = QStringLiteral("%1.").arg(i + 1);
        step.numberBox = QRectF(Key.left() + 10, y, numberWidth, StepLineHeight);
        step.lines = kit::breakLines(QString::fromUtf16(clip.lines[i]), stepFont, StepWidth - numberWidth);
        for (int line = 0; line < step.lines.size(); ++line)
            step.lineBoxes.push_back(QRectF(step.numberBox.right(), y + StepLineHeight * line,
                                            StepWidth - numberWidth, StepLineHeight));
        y += StepLineHeight * step.lines.size() + StepGap;
        steps.push_back(step);
    }
    return steps;
}

void paintClutchFrame(QPainter &p, const ClutchClip &clip, int frame)
{
    const double seconds = double(frame) / ClipRate;
    drawClipFrame(p, QString::fromUtf16(clip.title), QStringLiteral("滚珠式单向离合器"));

    const double outerAngle = clip.outerSpeed * seconds;
    const double innerAngle = clip.innerSpeed * seconds;
    const bool locked = clip.innerSpeed == clip.outerSpeed && clip.innerSpeed != 0;
    const QColor innerColour = code::colourOf(State::Driven);
    const QColor outerColour = code::colourOf(clip.outer);
    const QColor rollerColour = code::colourOf(clip.rollers);

    // Outer race with a mark, so its standing still shows as clearly as its turning.
    QPainterPath outer;
    outer.addEllipse(Centre, OuterOuter, OuterOuter);
    QPainterPath bore;
    bore.addEllipse(Centre, OuterInner, OuterInner);
    p.setPen(QPen(outerColour.darker(170), 1));
    p.setBrush(outerColour);
    p.drawPath(outer.subtracted(bore));
    p.setPen(QPen(White, 3, Qt::SolidLine, Qt::RoundCap));
    for (int k = 0; k < 4; ++k)
        p.drawLine(onCircle(Centre, OuterInner + 6, outerAngle + 90 * k), onCircle(Centre, OuterOuter - 6, outerAngle + 90 * k));

    // Inner race.
    p.setPen(QPen(innerColour.darker(170), 1));
    p.setBrush(innerColour);
    p.drawPath(innerRace(innerAngle));
    p.setBrush(Navy.darker(130));
    p.drawEllipse(Centre, 40, 40);
    p.setPen(QPen(White, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(onCircle(Centre, 44, innerAngle), onCircle(Centre, InnerBase - 8, innerAngle));

    // Rollers: each sits in its ramp; locked, it is pushed up the ramp against the outer race.
    const double sector = 360.0 / Ramps;
    // Where in its ramp a roller sits: wedged between the races, or loose in the deep part.
    const double rollerPlace = locked ? (InnerHigh - (OuterInner - 2 * Roller)) / (InnerHigh - InnerBase) : 0.72;
    const double spin = clip.innerSpeed != clip.outerSpeed ? (clip.outerSpeed - clip.innerSpeed) * 6 * seconds : 0;
    for (int k = 0; k < Ramps; ++k) {
        const double a = innerAngle + sector * (k + rollerPlace);
        const double r = rampRadius(rollerPlace) + Roller;
        const QPointF c = onCircle(Centre, r, a);
        p.setPen(QPen(rollerColour.darker(170), 1));
        p.setBrush(rollerColour);
        p.drawEllipse(c, Roller, Roller);
        p.setPen(QPen(Ink, 1.5));
        p.drawLine(onCircle(c, 3, spin + a), onCircle(c, Roller - 3, spin + a));
    }

    // Arrows: the sense of each turning race; a race that stands still has none
    // (its marks stand still, and the key says so).
    auto arrowFor = [&](double speed, double radius, const QColor &colour, double at) {
        if (speed == 0)
            return;
        // Longer for the faster race.
        const double sweep = std::clamp(speed, -70.0, 70.0);
        drawTurnArrow(p, Centre, radius, at - sweep / 2, sweep, colour, 5);
    };
    arrowFor(clip.outerSpeed, OuterOuter + 14, outerColour.lighter(115), 270);
    arrowFor(clip.innerSpeed, 64, Ink, 90);   // dark on the bright race

    // The key on the right.
    const QRectF &key = Key;
    p.setPen(QPen(SteelLight, 1));
    p.setBrush(QColor(10, 24, 48, 210));
    p.drawRoundedRect(key, 8, 8);
    p.setFont(font(14, true));
    auto speedWord = [](double speed) {
        if (speed == 0)
            return QStringLiteral("不转");
        return speed > 0 ? QStringLiteral("正向旋转") : QStringLiteral("反向旋转");
    };
    p.setPen(outerColour.lighter(115));
    p.drawText(QRectF(key.left() + 10, key.top() + 10, 150, 20), QStringLiteral("外圈: ") + speedWord(clip.outerSpeed));
    p.setPen(innerColour.lighter(115));
    p.drawText(QRectF(key.left() + 10, key.top() + 36, 150, 20), QStringLiteral("内圈: ") + speedWord(clip.innerSpeed));
    p.setPen(rollerColour.lighter(115));
    p.drawText(QRectF(key.left() + 10, key.top() + 62, 150, 20),
               locked ? QStringLiteral("滚珠: 卡紧") : QStringLiteral("滚珠: 松开"));
    p.setPen(White);
    p.setFont(font(14));
    // The three steps appear one after another.
    const std::vector<KeyStep> steps = keySteps(clip);
    for (int i = 0; i < 3; ++i) {
        if (seconds < 1.0 + 2.5 * i)
            break;
        const KeyStep &step = steps[size_t(i)];
        p.drawText(step.numberBox, Qt::AlignLeft | Qt::AlignVCenter, step.number);
        for (int line = 0; line < step.lines.size(); ++line)
            p.drawText(step.lineBoxes[size_t(line)], Qt::AlignLeft | Qt::AlignVCenter, step.lines[line]);
    }
    code::drawLegend(p, legendOf(clip));
    if (clip.innerSpeed != 0 && clip.outerSpeed != 0 && !locked)
        drawCaption(p, QStringLiteral("外圈比内圈转得快：外圈超越内圈"));
    else if (locked)
        drawCaption(p, QStringLiteral("锁止：动力由内圈经滚珠传给外圈"));
    else
        drawCaption(p, QStringLiteral("自由：内圈空转，不传递动力"));
}

} // namespace

std::vector<MovieScene> oneWayClutchClips()
{
    std::vector<MovieScene> scenes;
    for (const ClutchClip &clip : Clips) {
        MovieScene scene{QLatin1String(clip.name), QSize(ClipWidth, ClipHeight), ClipRate, Seconds * ClipRate,
                         [clip](QPainter &p, int frame) { paintClutchFrame(p, clip, frame); }, legendOf(clip)};
        scene.periodicKeyFrames = false;   // the inner race and the balls turn all through
        scenes.push_back(scene);
    }
    return scenes;
}

std::vector<KeyStep> oneWayClutchKeySteps(const QString &name)
{
    for (const ClutchClip &clip : Clips)
        if (name == QLatin1String(clip.name))
            return keySteps(clip);
    return {};
}

QRectF oneWayClutchKey() { return Key; }

} // namespace media
