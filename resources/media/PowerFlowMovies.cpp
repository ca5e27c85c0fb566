// The power flow in one gear: the torque converter and the drive chain turn the
// input shaft; the two planetary sets are seen from the front, every member
// turning at its speed from the gear train's kinematics, the driven, held and
// output members in the colour code's colours with its legend, a set the power
// bypasses under the code's veil and named so, as in the gear clips; the torque path
// runs on to the final drive, the differential and the axle shafts. The converter
// and the drive chain, which turn the input shaft in every gear, wear 输入. The elements
// are coloured applied, overrunning or released; the ratio is shown. No label
// lies under a line or a moving part.
#include "ColourCode.h"
#include "transaxle/GearTrain.h"
#include "LessonMovies.h"
#include "MovieKit.h"
#include "resources/media/clips/ClipKit.h"
#include "resources/Theme.h"
#include "resources/app/TransaxleSketch.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cmath>
#include <tuple>

namespace media {

namespace {

using namespace art::theme;
using code::State;
using transaxle::Element;
using transaxle::Gear;
using transaxle::Member;

constexpr int Frames = 96;   // 8 s

const QColor IdleColour = code::colourOf(State::Idle);   // pinions, the differential, a member turning along
const QColor InputColour = code::colourOf(State::Driven);  // the converter and the chain, ahead of the sets
// In the top right corner, clear of the sets and of the screen's buttons.
constexpr QPointF LegendAt(562, 70);

QPointF polar(QPointF c, qreal r, qreal degrees)
{
    const qreal a = qDegreesToRadians(degrees);
    return c + QPointF(r * std::cos(a), r * std::sin(a));
}

// The two planetary sets on the stage, seen from the front, and their outer radius.
constexpr QPointF InputSetCentre = PowerFlowInputSet, ReactionSetCentre = PowerFlowReactionSet;
constexpr qreal SetRadius = PowerFlowSetRadius;

// A set's members as the front view shows them.
struct SetMembers {
    Member sun, carrier, ring;
};
constexpr SetMembers InputSet{Member::InputSun, Member::InputCarrier, Member::InputRing};
constexpr SetMembers ReactionSet{Member::ReactionSun, Member::InputRing, Member::InputCarrier};

bool contains(const std::vector<Member> &members, Member m)
{
    return std::find(members.begin(), members.end(), m) != members.end();
}

QColor memberColour(Gear gear, Member m) { return code::colourOf(code::memberState(gear, m)); }

// The angle of a member at frame f: whole turns a loop, so the loop has no seam.
qreal angleAt(int turns, int f) { return 360.0 * loopPhase(turns, f, Frames); }

void drawRingGear(QPainter &p, QPointF c, qreal outer, qreal inner, qreal angle, const QColor &colour)
{
    p.save();
    QPainterPath band;
    band.addEllipse(c, outer, outer);
    QPainterPath hole;
    hole.addEllipse(c, inner, inner);
    p.setPen(QPen(colour.darker(170), 1.2));
    p.setBrush(colour);
    p.drawPath(band.subtracted(hole));
    // Internal teeth as short notches, and one mark so its turning shows.
    p.setPen(QPen(colour.darker(150), 2));
    for (int i = 0; i < 36; ++i)
        p.drawLine(polar(c, inner, angle + i * 10.0), polar(c, inner + 4, angle + i * 10.0));
    p.setPen(Qt::NoPen);
    p.setBrush(White);
    p.drawEllipse(polar(c, (outer + inner) / 2, angle), 3, 3);
    p.restore();
}

// One planetary set from the front: ring, carrier with its pinions, sun.
void drawSetFront(QPainter &p, QPointF c, qreal radius, const transaxle::PlanetarySet &teeth, Gear gear,
                  const SetMembers &members, const PowerFlowTurns &turns, int planetTurns, int f,
                  const QString &title, const QRectF &titleBox)
{
    // A set that passes no power: its members in their states' hues under the bypassed set's veil.
    const bool carries = code::setPassesPower(gear, members.sun);
    auto look = [carries](const QColor &colour) { return carries ? colour : code::bypassed(colour); };
    const qreal module = radius * 0.8 / (teeth.ring / 2.0);
    const qreal sunR = module * teeth.sun / 2.0, planetR = module * teeth.planet / 2.0;
    const qreal orbit = sunR + planetR;
    const qreal sunAngle = angleAt(turns[int(members.sun)], f);
    const qreal carrierAngle = angleAt(turns[int(members.carrier)], f);
    const qreal ringAngle = angleAt(turns[int(members.ring)], f);

    drawRingGear(p, c, radius, module * teeth.ring / 2.0 + module, ringAngle, look(memberColour(gear, members.ring)));
    // Carrier: a plate with arms to the pinion pins.
    p.save();
    const QColor carrierCode = memberColour(gear, members.carrier);
    const QColor carrierColour = look(carrierCode);
    p.setPen(QPen(carrierColour.darker(160), 1));
    p.setBrush(look(code::veiled(carrierCode)));   // under its arms and pinions
    p.drawEllipse(c, orbit + planetR * 0.4, orbit + planetR * 0.4);
    p.setPen(QPen(carrierColour, 7, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < teeth.planets; ++i)
        p.drawLine(c, polar(c, orbit, carrierAngle + i * 360.0 / teeth.planets));
    p.restore();
    for (int i = 0; i < teeth.planets; ++i)
        art::sketch::drawGear(p, polar(c, orbit, carrierAngle + i * 360.0 / teeth.planets), planetR + module * 0.5,
                              qMax(8, teeth.planet / 2), angleAt(planetTurns, f), look(IdleColour));
    // The sun in the flat colour of its state, as the ring and the legend's swatch
    // wear it: the metal shading would pale a driven sun's amber to a straw the
    // legend does not show. An idle sun stays metal, as the pinions.
    const QColor sunColour = memberColour(gear, members.sun);
    if (sunColour == IdleColour)
        art::sketch::drawGear(p, c, sunR + module * 0.5, qMax(10, teeth.sun / 2), sunAngle, look(sunColour));
    else
        clips::drawGear(p, c, sunR, qMax(10, teeth.sun / 2), sunAngle, look(sunColour));
    p.save();
    p.setFont(font(12, true));
    p.setPen(carries ? White : Frame);
    p.drawText(titleBox, Qt::AlignCenter, title);
    if (!carries)
        p.drawText(titleBox.translated(0, titleBox.height()), Qt::AlignCenter,
                   QStringLiteral("(%1)").arg(code::noPowerNote()));
    p.restore();
}

// The radii of a set's sun and of its carrier's plate, as drawSetFront draws them.
qreal sunRadius(const transaxle::PlanetarySet &teeth)
{
    const qreal module = SetRadius * 0.8 / (teeth.ring / 2.0);
    return module * teeth.sun / 2.0;
}
qreal carrierRadius(const transaxle::PlanetarySet &teeth)
{
    const qreal module = SetRadius * 0.8 / (teeth.ring / 2.0);
    const qreal planetR = module * teeth.planet / 2.0;
    return sunRadius(teeth) + planetR + planetR * 0.4;
}

std::vector<StateTag> stateTags(Gear gear)
{
    // Over a set whose sun or carrier is held, clear of its ring: the held
    // member's state, in its colour, with a leader down to the member: to the
    // sun's top, or to the carrier's plate between the two upper pinions (a held
    // carrier stands at its starting angle, a pinion straight up).
    const std::vector<Member> &held = transaxle::gearApplication(gear).held;
    const transaxle::ToothTable &teeth = transaxle::teeth();
    std::vector<StateTag> tags;
    for (const auto &[centre, set, setTeeth] : {std::tuple{InputSetCentre, InputSet, teeth.input},
                                                std::tuple{ReactionSetCentre, ReactionSet, teeth.reaction}}) {
        const bool sunHeld = contains(held, set.sun);
        if (!sunHeld && !contains(held, set.carrier))
            continue;
        const QPointF member = sunHeld ? centre + QPointF(0, -sunRadius(setTeeth))
                                       : polar(centre, carrierRadius(setTeeth) - 3, 270.0 + 180.0 / setTeeth.planets);
        tags.push_back({State::Held, code::stateTagRect(centre + QPointF(0, -SetRadius - 12), State::Held), member});
    }
    return tags;
}

// The leader from a state tag to its member: a white line edged in dark, so it
// reads across the ring and the pinions it passes over, ending in a dot.
void drawStateLeader(QPainter &p, const StateTag &tag)
{
    const QPointF from(tag.plate.center().x(), tag.plate.bottom());
    p.save();
    p.setPen(QPen(QColor(10, 20, 40), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, tag.member);
    p.setPen(QPen(White, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, tag.member);
    p.setPen(QPen(QColor(10, 20, 40), 1));
    p.setBrush(White);
    p.drawEllipse(tag.member, 3, 3);
    p.restore();
}

State elementState(Gear gear, Element e)
{
    const transaxle::GearApplication &row = transaxle::gearApplication(gear);
    if (transaxle::isApplied(gear, e))
        return State::Applied;
    if (std::find(row.overrunning.begin(), row.overrunning.end(), e) != row.overrunning.end())
        return State::Overrunning;
    return State::Released;
}

// The elements the movie shows, in the order of their chips.
constexpr Element ShownElements[] = {Element::InputClutch, Element::InputSprag, Element::SecondClutch,
                                     Element::ThirdClutch, Element::ThirdRollerClutch, Element::FourthClutch,
                                     Element::ForwardBand, Element::LowRollerClutch, Element::ReverseBand};

// The states a gear's movie shows: its members' and its elements'.
code::LegendPlace legendOf(Gear gear)
{
    std::vector<QColor> shown{IdleColour};   // the pinions and the differential
    for (int m = 0; m < transaxle::MemberCount; ++m)
        shown.push_back(memberColour(gear, Member(m)));
    for (Element e : ShownElements)
        shown.push_back(code::colourOf(elementState(gear, e)));
    code::LegendPlace place{code::LegendLayout::Column, LegendAt, {}};
    for (int s = 0; s < code::StateCount; ++s)
        if (std::find(shown.begin(), shown.end(), code::colourOf(State(s))) != shown.end())
            place.states.push_back(State(s));
    return place;
}

void drawElementChip(QPainter &p, const QRectF &r, Element e, Gear gear)
{
    const State state = elementState(gear, e);
    const QColor fill = code::colourOf(state);
    // Dark words on the bright fills, light ones on the dull fill of a released element.
    const QColor ink = state == State::Released ? White : Ink;
    p.save();
    p.setPen(QPen(fill.lighter(130), 1));
    p.setBrush(fill);
    p.drawRoundedRect(r, 4, 4);
    p.setFont(font(12, state != State::Released));
    p.setPen(ink);
    p.drawText(r.adjusted(8, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, transaxle::elementName(e));
    const bool oneWay = transaxle::elementInfo(e).actuation == transaxle::Actuation::OneWay;
    p.drawText(r.adjusted(4, 0, -8, 0), Qt::AlignRight | Qt::AlignVCenter,
               state == State::Applied && oneWay ? QStringLiteral("锁止") : code::wordOf(state));
    p.restore();
}

// The drive chain between two sprockets of one size, its links travelling with
// the input shaft: a whole number of links passes in a loop. Chain and sprockets
// turn the input shaft in every gear, so they wear 输入: in metal grey they would
// read as 随动.
void drawChain(QPainter &p, QPointF top, QPointF bottom, qreal radius, int f)
{
    p.save();
    QPainterPath loop;
    loop.addRoundedRect(QRectF(top.x() - radius, top.y() - radius, 2 * radius, bottom.y() - top.y() + 2 * radius),
                        radius, radius);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(30, 30, 34), 6));
    p.drawPath(loop);
    QPen links(InputColour, 4, Qt::CustomDashLine, Qt::FlatCap);
    links.setDashPattern({1.2, 0.6});   // one link is 1.8 pen widths
    links.setDashOffset(-1.8 * loopPhase(PowerFlowInputTurns * 26, f, Frames));   // the sprocket's rim: 26 links a turn
    p.setPen(links);
    p.drawPath(loop);
    p.restore();
    // The sprockets in the flat colour of 输入, as a driven sun gear wears it.
    const qreal angle = 360.0 * loopPhase(PowerFlowInputTurns, f, Frames);
    for (QPointF centre : {top, bottom})
        clips::drawGear(p, centre, radius - 3, 20, angle, InputColour);
}

// The torque converter face on, as the chain's sprockets: its cover, which the
// engine turns, in the flat colour of 输入 with its bolts; the turbine's blades
// inside it; the stator's hub, held or freewheeling on its one-way clutch and
// so no member of the code, in dark steel.
void drawConverter(QPainter &p, QPointF c, qreal radius, qreal angle)
{
    p.save();
    p.setPen(QPen(InputColour.darker(170), 1.2));
    p.setBrush(InputColour);
    p.drawEllipse(c, radius, radius);
    p.setBrush(InputColour.darker(170));
    art::sketch::drawConverterBolts(p, c, radius, angle);
    art::sketch::drawConverterTurbine(p, c, radius, angle);
    p.setPen(QPen(SteelDark.darker(150), 1));
    p.setBrush(SteelDark);
    p.drawEllipse(c, radius * 0.34, radius * 0.34);
    p.setBrush(SteelDark.darker(150));
    p.drawEllipse(c, radius * 0.14, radius * 0.14);
    p.restore();
}

QString ratioText(Gear gear)
{
    const double r = std::abs(transaxle::ratio(gear));
    const QString text = QStringLiteral("传动比 %1 : 1").arg(r, 0, 'f', 3);
    return gear == Gear::Reverse ? transaxle::gearName(gear) + QLatin1Char(' ') + text : text;
}

void paintPowerFlow(QPainter &p, int f, Gear gear)
{
    const PowerFlowTurns turns = powerFlowTurns(gear);
    const transaxle::Speeds speeds = transaxle::memberSpeeds(gear);
    const transaxle::ToothTable &teeth = transaxle::teeth();
    const transaxle::GearApplication &row = transaxle::gearApplication(gear);
    kit::drawStage(p, QRectF(0, 0, LessonMovieWidth, LessonMovieHeight));

    p.setFont(font(20, true));
    kit::drawShadowText(p, QRectF(16, 30, 300, 30), QStringLiteral("传动原理 · ") + transaxle::gearName(gear), White,
                        Qt::AlignLeft | Qt::AlignVCenter);
    p.setFont(font(20, true));
    // White as every plain text here: amber is 输入's colour on this stage.
    kit::drawShadowText(p, QRectF(300, 30, 324, 30), ratioText(gear), White, Qt::AlignRight | Qt::AlignVCenter);

    // The torque path, behind the parts: converter, chain, input shaft, the gear
    // sets, the final drive and differential, out along both axle shafts.
    const QPointF converter = PowerFlowConverter, drivenSprocket = PowerFlowSprocket;
    const QPointF inputSet = InputSetCentre, reactionSet = ReactionSetCentre, finalDrive(450, 300);
    const QPointF driven = contains(row.driven, Member::InputSun) ? inputSet : inputSet + QPointF(0, -40);
    QPolygonF path{converter, drivenSprocket, QPointF(150, 300), QPointF(150, 170), driven,
                   inputSet + QPointF(72, 0), reactionSet, finalDrive};
    p.save();
    // White: every colour on this stage names a role.
    p.setPen(QPen(QColor(255, 255, 255, 60), 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(path);
    QPen flow(QColor(240, 244, 250), 4, Qt::CustomDashLine, Qt::RoundCap, Qt::RoundJoin);
    flow.setDashPattern({2, 3});
    flow.setDashOffset(-5.0 * loopPhase(12, f, Frames));   // twelve patterns a loop
    p.setPen(flow);
    p.drawPolyline(path);
    p.restore();
    // Axle shafts out of the differential, turning with it.
    p.save();
    for (qreal side : {-1.0, 1.0}) {
        const QPointF end = finalDrive + QPointF(side * 170, 0);
        p.setPen(QPen(SteelPart, 10, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(finalDrive, end);
        QPen stripes(SteelDark, 10, Qt::CustomDashLine, Qt::FlatCap);
        stripes.setDashPattern({0.4, 0.8});
        stripes.setDashOffset(-1.2 * loopPhase(4 * turns[int(Member::FinalCarrier)], f, Frames) * side);
        p.setPen(stripes);
        p.drawLine(finalDrive, end);
    }
    p.restore();

    // Converter and chain, turning with the input shaft.
    const qreal inputAngle = angleAt(PowerFlowInputTurns, f);
    drawChain(p, converter, drivenSprocket, PowerFlowSprocketRadius, f);
    drawConverter(p, converter, PowerFlowConverterRadius, inputAngle);
    p.setFont(font(12, true));
    p.setPen(White);
    // Above the converter, clear of the chain that runs down from it.
    p.drawText(QRectF(10, 77, 120, 18), Qt::AlignCenter, QStringLiteral("液力变矩器"));
    p.drawText(QRectF(10, 334, 120, 18), Qt::AlignCenter, QStringLiteral("链传动 · 输入轴"));

    drawSetFront(p, inputSet, SetRadius, teeth.input, gear, InputSet, turns, planetTurns(gear, true), f,
                 QStringLiteral("输入行星齿轮组"), QRectF(inputSet.x() - 82, inputSet.y() + 74, 164, 18));
    drawSetFront(p, reactionSet, SetRadius, teeth.reaction, gear, ReactionSet, turns, planetTurns(gear, false), f,
                 QStringLiteral("反作用行星齿轮组"),
                 // right of the path that runs down to the final drive
                 QRectF(reactionSet.x() + 12, reactionSet.y() + 74, 150, 18));
    for (const StateTag &tag : stateTags(gear)) {
        drawStateLeader(p, tag);
        code::drawStateTag(p, tag.plate.center(), tag.state);
    }
    art::sketch::drawDifferential(p, finalDrive, 36, angleAt(turns[int(Member::FinalCarrier)], f), IdleColour);
    p.setFont(font(12, true));
    p.setPen(White);
    p.drawText(QRectF(finalDrive.x() - 90, finalDrive.y() + 40, 180, 18), Qt::AlignCenter,
               QStringLiteral("终传动 · 差速器 · 半轴"));

    // Elements: what this gear applies.
    for (int i = 0; i < 9; ++i)
        drawElementChip(p, QRectF(16 + (i % 3) * 204, 364 + (i / 3) * 26, 196, 22), ShownElements[i], gear);

    // The members, as the lesson names them, and the output's speed (input shaft
    // = 1), on the left: the screen's playback buttons cover the bottom right.
    QStringList drivenNames;
    for (Member m : row.driven)
        drivenNames << transaxle::memberName(m);
    QString line1 = QStringLiteral("输入: ") + drivenNames.join(QStringLiteral("，"));
    if (!row.held.empty())
        line1 += QStringLiteral("   固定: ") + transaxle::memberName(row.held.front());
    const QString line2 = QStringLiteral("输出: %1 (转速 %2)")
                              .arg(transaxle::memberName(Member::InputRing))
                              .arg(kit::speedText(speeds[int(Member::InputRing)]));
    p.setFont(font(12));
    kit::drawShadowText(p, QRectF(16, 442, 460, 17), line1, White, Qt::AlignLeft | Qt::AlignVCenter);
    kit::drawShadowText(p, QRectF(16, 459, 460, 17), line2, White, Qt::AlignLeft | Qt::AlignVCenter);
    code::drawLegend(p, legendOf(gear));
}

} // namespace

PowerFlowTurns powerFlowTurns(Gear gear)
{
    const transaxle::Speeds speeds = transaxle::memberSpeeds(gear);
    PowerFlowTurns turns{};
    for (int m = 0; m < transaxle::MemberCount; ++m)
        turns[m] = int(std::lround(speeds[m] * PowerFlowInputTurns));
    return turns;
}

int planetTurns(Gear gear, bool inputSet)
{
    const transaxle::Speeds s = transaxle::memberSpeeds(gear);
    const SetMembers &set = inputSet ? InputSet : ReactionSet;
    const transaxle::ToothTable &t = transaxle::teeth();
    const double spin = transaxle::planetSpin(inputSet ? t.input : t.reaction, s[int(set.sun)], s[int(set.carrier)]);
    return int(std::lround(spin * PowerFlowInputTurns));
}

std::vector<StateTag> powerFlowStateTags(Gear gear) { return stateTags(gear); }

MovieScene powerFlowMovie(Gear gear)
{
    MovieScene movie{gearMovieName(QStringLiteral("flow"), gear), QSize(LessonMovieWidth, LessonMovieHeight),
                     LessonMovieRate, Frames, [gear](QPainter &p, int f) { paintPowerFlow(p, f, gear); },
                     legendOf(gear)};
    movie.periodicKeyFrames = false;   // the chain, the shafts and the flow move all through
    return movie;
}

} // namespace media
