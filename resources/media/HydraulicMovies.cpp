// The hydraulic circuit in one gear: the pump and pressure regulator feed line
// oil to the manual valve; the two shift solenoids set the 1-2, 2-3 and 3-4 shift
// valves; the valves send apply oil to exactly the clutches and bands of the gear.
// Pressurised passages carry moving oil; exhausted ones are dim. The clutches and
// bands are coloured applied or released by the colour code, with its legend
// beside the oil's. Everything that moves has whole periods in the movie's
// length, so the loop has no seam.
#include "ColourCode.h"
#include "LessonMovies.h"
#include "MovieKit.h"
#include "resources/Theme.h"
#include "resources/app/TransaxleSketch.h"

#include <QPainter>
#include <QPainterPath>

namespace media {

namespace {

using namespace art::theme;
using code::State;
using transaxle::Element;
using transaxle::Gear;

constexpr int Frames = 48;          // 4 s
constexpr int FlowCycles = 8;       // dash patterns travelled a loop
constexpr qreal PassageWidth = 5;
// After the oil's legend along the bottom; the elements here are only ever applied or released.
const code::LegendPlace Legend{code::LegendLayout::Row, QPointF(384, 444), {State::Applied, State::Released}};

enum class Oil { Line, Signal, Exhaust };

// Valve and accumulator springs in plain steel, apart from every oil's colour.
const QColor SpringWire{176, 184, 196};
// A solenoid's coil: glowing copper while the control module energises it, dark
// copper while not. Their legend entries use the circuit movie's words for the same two states.
const QColor CoilOn{230, 140, 40}, CoilOff{120, 80, 50};
const std::vector<code::LegendEntry> CoilLegend{{CoilOn, QStringLiteral("通电")}, {CoilOff, QStringLiteral("断电")}};
// Right of the colour code's legend, on its row.
constexpr qreal LegendGap = 6;

QColor colourOf(Oil oil)
{
    switch (oil) {
    case Oil::Line: return LineOil;
    case Oil::Signal: return SignalOil;
    case Oil::Exhaust: return ExhaustOil;
    }
    return ExhaustOil;
}

// A passage: moving dashes when it carries pressure, a dim line when it is exhausted.
void drawPassage(QPainter &p, const QPolygonF &points, Oil oil, int f)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colourOf(oil), PassageWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawPolyline(points);
    if (oil != Oil::Exhaust) {
        QPen dash(QColor(255, 255, 255, 150), PassageWidth - 2, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        dash.setDashPattern({1.5, 2.5});   // in pen widths: one pattern is 4 widths long
        dash.setDashOffset(-4.0 * loopPhase(FlowCycles, f, Frames));
        p.setPen(dash);
        p.drawPolyline(points);
    }
    p.restore();
}

void drawBox(QPainter &p, const QRectF &r, const QString &text, const QColor &fill, const QColor &textColour,
             qreal pixelSize = 12)
{
    p.save();
    p.setPen(QPen(SteelLight, 1.2));
    p.setBrush(fill);
    p.drawRoundedRect(r, 4, 4);
    p.setFont(font(pixelSize, true));
    p.setPen(textColour);
    p.drawText(r, Qt::AlignCenter, text);
    p.restore();
}

// Where the hydraulic elements sit, a column on the right.
QRectF elementBox(Element e)
{
    switch (e) {
    case Element::InputClutch: return {470, 120, 150, 34};
    case Element::SecondClutch: return {470, 170, 150, 34};
    case Element::ForwardBand: return {470, 220, 150, 34};
    case Element::ThirdClutch: return {470, 270, 150, 34};
    case Element::FourthClutch: return {470, 320, 150, 34};
    case Element::ReverseBand: return {470, 380, 150, 34};
    default: return {};
    }
}

constexpr Element HydraulicElements[] = {Element::InputClutch, Element::SecondClutch, Element::ForwardBand,
                                         Element::ThirdClutch, Element::FourthClutch, Element::ReverseBand};

// A spool valve lying on its side, signal oil at its left end and the spring at
// its right: signal oil pushes the spool right against the spring, without it the
// spring pushes the spool left. Which of the two is the upshifted position depends
// on the valve: the 1-2 and 2-3 valves are held down by signal oil, the 3-4 valve
// is pushed up by it. The state is written over it.
void drawShiftValve(QPainter &p, qreal centreY, const QString &name, const ShiftValveLook &look)
{
    const bool up = look.up;
    const QRectF body(220, centreY - 17, 160, 34);
    p.save();
    p.setPen(QPen(SteelLight, 1.5));
    p.setBrush(QColor(30, 52, 84));
    p.drawRoundedRect(body, 3, 3);
    const qreal shift = look.spoolRight ? 20 : 0;   // leaves the squeezed spring's coils in sight
    p.setPen(QPen(SteelDark, 1));
    p.setBrush(SteelPart);
    p.drawRect(QRectF(body.left() + 46 + shift, centreY - 3, 70, 6));                 // stem
    for (qreal x : {body.left() + 34.0, body.left() + 74.0, body.left() + 106.0})
        p.drawRoundedRect(QRectF(x + shift, centreY - 13, 16, 26), 2, 2);          // lands
    // The spring at the right end, squeezed while signal oil pushes the spool over.
    p.setPen(QPen(SpringWire, 1.5));
    const qreal springLeft = body.left() + 122 + shift, springRight = body.right() - 3;
    QPolygonF coil;
    for (int i = 0; i <= 8; ++i)
        coil << QPointF(springLeft + (springRight - springLeft) * i / 8.0, centreY + (i % 2 ? -8 : 8));
    p.drawPolyline(coil);
    p.setFont(font(11, true));
    p.setPen(White);
    p.drawText(QRectF(body.left(), body.top() - 16, body.width(), 15), Qt::AlignLeft | Qt::AlignBottom, name);
    p.setPen(up ? AmberLight : SteelLight);
    p.drawText(QRectF(body.left(), body.top() - 16, body.width(), 15), Qt::AlignRight | Qt::AlignBottom,
               up ? QStringLiteral("升档位置") : QStringLiteral("降档位置"));
    p.restore();
}

// The two shift solenoids' boxes, and the coil at the left of each.
const QRectF SolenoidA(180, 72, 110, 34), SolenoidB(300, 72, 110, 34);
QRectF coilOf(const QRectF &solenoid) { return {solenoid.left() + 6, solenoid.top() + 6, 20, solenoid.height() - 12}; }

void drawSolenoid(QPainter &p, const QRectF &r, const QString &name, bool energised)
{
    p.save();
    p.setPen(QPen(SteelLight, 1.2));
    p.setBrush(QColor(30, 52, 84));
    p.drawRoundedRect(r, 4, 4);
    // The coil: copper windings, glowing when the control module energises it.
    const QRectF coil = coilOf(r);
    p.setBrush(energised ? CoilOn : CoilOff);
    p.drawRect(coil);
    p.setPen(QPen(QColor(60, 30, 10), 1));
    for (qreal y = coil.top() + 3; y < coil.bottom(); y += 3)
        p.drawLine(QPointF(coil.left(), y), QPointF(coil.right(), y));
    p.setFont(font(11, true));
    p.setPen(White);
    p.drawText(r.adjusted(30, 2, -2, -r.height() / 2), Qt::AlignLeft | Qt::AlignVCenter, name);
    p.setPen(energised ? AmberLight : SteelLight);
    p.drawText(r.adjusted(30, r.height() / 2, -2, -2), Qt::AlignLeft | Qt::AlignVCenter,
               energised ? QStringLiteral("通电 ON") : QStringLiteral("断电 OFF"));
    p.restore();
}

void drawManualValve(QPainter &p, bool reverse)
{
    const QRectF body(16, 300, 100, 64);
    p.save();
    p.setPen(QPen(SteelLight, 1.5));
    p.setBrush(QColor(30, 52, 84));
    p.drawRoundedRect(body, 4, 4);
    p.setFont(font(11, true));
    p.setPen(White);
    p.drawText(QRectF(body.left(), body.top() - 16, body.width(), 15), Qt::AlignLeft | Qt::AlignBottom,
               QStringLiteral("手动阀"));
    const QString letters[] = {QStringLiteral("P"), QStringLiteral("R"), QStringLiteral("N"), QStringLiteral("D")};
    const int selected = reverse ? 1 : 3;
    for (int i = 0; i < 4; ++i) {
        const QRectF cell(body.left() + 8 + i * 22, body.top() + 8, 20, 22);
        p.setPen(Qt::NoPen);
        p.setBrush(i == selected ? Amber : QColor(50, 76, 112));
        p.drawRoundedRect(cell, 3, 3);
        p.setPen(i == selected ? Ink : SteelLight);
        p.setFont(font(13, true));
        p.drawText(cell, Qt::AlignCenter, letters[i]);
    }
    p.setFont(font(10));
    p.setPen(SteelLight);
    p.drawText(QRectF(body.left() + 4, body.top() + 34, body.width() - 8, 26), Qt::AlignCenter,
               reverse ? QStringLiteral("倒档油路") : QStringLiteral("前进档油路"));
    p.restore();
}

void drawAccumulator(QPainter &p, QPointF top, bool charged, int f)
{
    p.save();
    const QRectF bore(top.x() - 8, top.y() + 4, 16, 28);
    p.setPen(QPen(SteelLight, 1.2));
    p.setBrush(QColor(30, 52, 84));
    p.drawRect(bore);
    // The piston rides up against its spring when the circuit fills.
    const qreal breathe = charged ? 2.0 * std::sin(2 * M_PI * loopPhase(2, f, Frames)) : 0.0;
    const qreal pistonY = charged ? bore.top() + 14 + breathe : bore.top() + 4;
    if (charged)
        p.fillRect(QRectF(bore.left() + 1, bore.top() + 1, bore.width() - 2, pistonY - bore.top() - 1), LineOil);
    p.setBrush(SteelPart);
    p.drawRect(QRectF(bore.left() + 1, pistonY, bore.width() - 2, 4));
    p.setPen(QPen(SpringWire, 1.2));
    QPolygonF coil;
    for (int i = 0; i <= 6; ++i)
        coil << QPointF(bore.center().x() + (i % 2 ? -5 : 5), pistonY + 4 + (bore.bottom() - pistonY - 4) * i / 6.0);
    p.drawPolyline(coil);
    p.restore();
}

void paintHydraulic(QPainter &p, int f, Gear gear)
{
    const transaxle::GearApplication &row = transaxle::gearApplication(gear);
    const transaxle::ShiftValves valves = transaxle::shiftValves(row.solenoidA, row.solenoidB);
    const std::vector<Element> fed = transaxle::elementsFedWithOil(gear);
    const bool reverse = gear == Gear::Reverse;
    const bool drive = !reverse;
    auto oil = [](bool pressurised, Oil kind = Oil::Line) { return pressurised ? kind : Oil::Exhaust; };

    kit::drawStage(p, QRectF(0, 0, LessonMovieWidth, LessonMovieHeight));

    // Title (the top of the movie may lie under the window's edge, so it starts lower).
    p.setFont(font(20, true));
    kit::drawShadowText(p, QRectF(16, 30, 400, 30),
                        QStringLiteral("液压原理 · ") + transaxle::gearName(gear), White,
                        Qt::AlignLeft | Qt::AlignVCenter);

    // Supply: pump to the line-pressure rail, the regulator and the manual valve.
    drawPassage(p, {{92, 110}, {132, 110}, {132, 312}, {116, 312}}, Oil::Line, f);
    drawPassage(p, {{132, 177}, {116, 177}}, Oil::Line, f);
    drawPassage(p, {{66, 230}, {66, 194}}, Oil::Signal, f);                       // PCS to the regulator
    drawPassage(p, {{132, 91}, {132, 110}}, Oil::Line, f);
    drawPassage(p, {{132, 91}, {300, 91}}, Oil::Line, f);                         // feed to both solenoids

    // Signal oil from the solenoids to the valve ends. B's holds the 2-3 valve down.
    // A's goes through the 2-3 valve: down, it passes A's signal on to the 1-2
    // valve's end (holding it down in first); up, to the 3-4 valve's end (pushing it up).
    const std::array<ShiftValveLook, 3> looks = hydraulicShiftValves(gear);
    const bool signal12 = looks[0].signalled, signal34 = looks[2].signalled;
    drawPassage(p, {{235, 106}, {235, 111}, {196, 111}, {196, 258}, {290, 258}, {290, 247}},
                oil(row.solenoidA, Oil::Signal), f);
    drawPassage(p, {{310, 213}, {310, 186}, {236, 186}, {236, 167}}, oil(signal12, Oil::Signal), f);
    drawPassage(p, {{340, 247}, {340, 268}, {212, 268}, {212, 310}, {220, 310}}, oil(signal34, Oil::Signal), f);
    drawPassage(p, {{355, 106}, {355, 117}, {208, 117}, {208, 222}, {220, 222}}, oil(row.solenoidB, Oil::Signal), f);

    // Drive oil from the manual valve to the 1-2 and 2-3 valves.
    drawPassage(p, {{116, 334}, {150, 334}, {150, 158}, {220, 158}}, oil(drive), f);
    drawPassage(p, {{150, 238}, {220, 238}}, oil(drive), f);

    // Valve outputs to the elements.
    const bool to12Down = drive && !valves.valve12, to12Up = drive && valves.valve12;
    const bool to23Down = drive && !valves.valve23, to23Up = drive && valves.valve23;
    const bool to34Down = to23Up && !valves.valve34, to34Up = to23Up && valves.valve34;
    drawPassage(p, {{380, 143}, {430, 143}, {430, 137}, {470, 137}}, oil(to12Down), f);
    drawPassage(p, {{380, 157}, {440, 157}, {440, 187}, {470, 187}}, oil(to12Up), f);
    drawPassage(p, {{380, 223}, {430, 223}, {430, 237}, {470, 237}}, oil(to23Down), f);
    drawPassage(p, {{380, 237}, {400, 237}, {400, 275}, {300, 275}, {300, 293}}, oil(to23Up), f);
    drawPassage(p, {{380, 303}, {430, 303}, {430, 287}, {470, 287}}, oil(to34Down), f);
    drawPassage(p, {{380, 317}, {440, 317}, {440, 337}, {470, 337}}, oil(to34Up), f);
    // Reverse oil straight from the manual valve to the reverse band and the input clutch.
    drawPassage(p, {{116, 354}, {140, 354}, {140, 430}, {455, 430}, {455, 397}, {470, 397}}, oil(reverse), f);
    drawPassage(p, {{455, 430}, {632, 430}, {632, 137}, {620, 137}}, oil(reverse), f);

    // Components, drawn over the passages' ends.
    art::sketch::drawGear(p, QPointF(66, 110), 24, 10, 360.0 * loopPhase(1, f, Frames), SteelPart);   // a turn a loop
    p.setFont(font(11, true));
    p.setPen(White);
    p.drawText(QRectF(16, 136, 100, 16), Qt::AlignCenter, QStringLiteral("油泵"));
    drawBox(p, QRectF(16, 160, 100, 34), QStringLiteral("调压阀"), QColor(30, 52, 84), White);
    drawBox(p, QRectF(16, 230, 100, 40), QStringLiteral("压力控制\n电磁阀"), QColor(30, 52, 84), SignalOil, 11);
    drawManualValve(p, reverse);
    drawSolenoid(p, SolenoidA, QStringLiteral("1-2电磁阀A"), row.solenoidA);
    drawSolenoid(p, SolenoidB, QStringLiteral("2-3电磁阀B"), row.solenoidB);
    drawShiftValve(p, 150, QStringLiteral("1-2换档阀"), looks[0]);
    drawShiftValve(p, 230, QStringLiteral("2-3换档阀"), looks[1]);
    drawShiftValve(p, 310, QStringLiteral("3-4换档阀"), looks[2]);
    drawAccumulator(p, QPointF(455, 187), to12Up, f);
    drawAccumulator(p, QPointF(455, 337), to34Up, f);

    for (Element e : HydraulicElements) {
        const bool applied = std::find(fed.begin(), fed.end(), e) != fed.end();
        const State state = applied ? State::Applied : State::Released;
        drawBox(p, elementBox(e), transaxle::elementName(e) + QLatin1Char(' ') + code::wordOf(state),
                code::colourOf(state), applied ? Ink : White);
    }

    // The one-way elements lock by themselves: name those that carry torque. In
    // white: amber is 输入's colour in the code, and no member is driven here.
    QStringList oneWay;
    for (Element e : row.applied)
        if (transaxle::elementInfo(e).actuation == transaxle::Actuation::OneWay)
            oneWay << transaxle::elementName(e) + QStringLiteral("锁止");
    for (Element e : row.overrunning)
        oneWay << transaxle::elementName(e) + QStringLiteral("超越");
    p.setFont(font(12, true));
    kit::drawShadowText(p, QRectF(16, 30, 608, 30),
                        oneWay.isEmpty() ? QString() : QStringLiteral("单向元件: ") + oneWay.join(QStringLiteral("，")),
                        White, Qt::AlignRight | Qt::AlignVCenter);

    // Legend.
    const struct { Oil oil; const char16_t *name; } legend[] = {
        {Oil::Line, u"主油压"}, {Oil::Signal, u"信号油压"}, {Oil::Exhaust, u"泄油 (无压力)"}};
    qreal x = 16;
    p.setFont(font(12));
    for (const auto &item : legend) {
        drawPassage(p, {{x, 458}, {x + 34, 458}}, item.oil, f);
        p.setPen(White);
        const QString name = QString::fromUtf16(item.name);
        p.drawText(QRectF(x + 40, 448, 120, 20), Qt::AlignLeft | Qt::AlignVCenter, name);
        x += 40 + p.fontMetrics().horizontalAdvance(name) + 24;
    }
    code::drawLegend(p, Legend);
    code::drawLegendEntries(p, code::LegendLayout::Row, hydraulicCoilLegendAt(), CoilLegend);
}

} // namespace

MovieScene hydraulicMovie(Gear gear)
{
    return {gearMovieName(QStringLiteral("oil"), gear), QSize(LessonMovieWidth, LessonMovieHeight), LessonMovieRate,
            Frames, [gear](QPainter &p, int f) { paintHydraulic(p, f, gear); }, Legend};
}

QRectF hydraulicElementBox(Element element) { return elementBox(element); }

QPointF hydraulicCoilLegendAt() { return code::legendBounds(Legend).topRight() + QPointF(LegendGap, 0); }

std::vector<code::LegendEntry> hydraulicCoilLegend() { return CoilLegend; }

QRectF hydraulicCoil(bool solenoidB) { return coilOf(solenoidB ? SolenoidB : SolenoidA); }

std::array<ShiftValveLook, 3> hydraulicShiftValves(Gear gear)
{
    const transaxle::GearApplication &row = transaxle::gearApplication(gear);
    const transaxle::ShiftValves v = transaxle::shiftValves(row.solenoidA, row.solenoidB);
    // Signal oil at each valve's end, as the passages carry it: B's straight to the
    // 2-3 valve; A's through the 2-3 valve, to the 1-2 valve while it is down and
    // to the 3-4 valve while it is up. The 1-2 and 2-3 valves are held down by
    // signal oil, the 3-4 valve pushed up; signal oil puts the spool right.
    const bool signal12 = row.solenoidA && !v.valve23, signal23 = row.solenoidB, signal34 = row.solenoidA && v.valve23;
    return {{{signal12, signal12, v.valve12}, {signal23, signal23, v.valve23}, {signal34, signal34, v.valve34}}};
}

} // namespace media
