// The electrical circuit: the control module reads the input and output speed
// sensors, the fluid temperature sensor and the pressure switch, and drives the
// two shift solenoids, the pressure control solenoid and the converter clutch
// solenoid. The car speeds up through the four gears and slows down again; the
// sensors' pulses, the solenoids' states and a small speed and throttle
// indicator move in step. The solenoid states are the gear table's.
#include "ColourCode.h"
#include "transaxle/GearTrain.h"
#include "LessonMovies.h"
#include "MovieKit.h"
#include "resources/Theme.h"

#include <QPainter>
#include <algorithm>
#include <iterator>
#include <QtMath>
#include <cmath>

namespace media {

namespace {

using namespace art::theme;
using transaxle::Gear;

constexpr int Frames = 144;          // 12 s: up through the gears and down again
constexpr int OutputPulseCycles = 24;   // output sensor pulses a loop (scaled on screen)
constexpr int WireCycles = 12;       // current dashes travelled a loop

constexpr Gear ForwardGears[] = {Gear::First, Gear::Second, Gear::Third, Gear::Fourth};

struct Moment {
    qreal speed;       // 0..1 of the top speed
    qreal throttle;    // 0..1
    Gear gear;
};

Moment momentAt(int f)
{
    const qreal t = qreal(f % Frames) / Frames;
    Moment m;
    m.speed = 0.5 - 0.5 * std::cos(2 * M_PI * t);
    // Throttle open while speeding up, closed while coasting, reopened before the loop starts again.
    if (t < 0.42)
        m.throttle = 0.7;
    else if (t < 0.5)
        m.throttle = 0.7 - 0.6 * (t - 0.42) / 0.08;
    else if (t < 0.92)
        m.throttle = 0.1;
    else
        m.throttle = 0.1 + 0.6 * (t - 0.92) / 0.08;
    // Upshifts while accelerating, later downshifts while slowing (shift hysteresis).
    const qreal up[] = {0.2, 0.45, 0.7}, down[] = {0.1, 0.35, 0.6};
    const qreal *points = t < 0.5 ? up : down;
    int index = 0;
    while (index < 3 && m.speed > points[index])
        ++index;
    m.gear = ForwardGears[index];
    return m;
}

// Pulse phase (in cycles) of both speed sensors at every frame, with whole
// cycles in a loop so the traces have no seam.
struct Phases {
    std::vector<double> input, output;
};

const Phases &phases()
{
    static const Phases table = [] {
        Phases ph;
        double in = 0, out = 0;
        std::vector<double> rawIn{0}, rawOut{0};
        for (int f = 0; f < Frames; ++f) {
            const Moment m = momentAt(f);
            out += m.speed;
            in += m.speed * transaxle::ratio(m.gear);
            rawIn.push_back(in);
            rawOut.push_back(out);
        }
        const double inCycles = std::max(1.0, std::round(OutputPulseCycles * in / out));
        for (int f = 0; f <= Frames; ++f) {
            ph.output.push_back(OutputPulseCycles * rawOut[f] / out);
            ph.input.push_back(inCycles * rawIn[f] / in);
        }
        return ph;
    }();
    return table;
}

// The solenoid chart: a column a forward gear, rows gear, solenoid A, solenoid B.
constexpr qreal ChartLeft = 330, ChartTop = 334, CellWidth = 56, CellHeight = 34;

QRectF chartCell(int row, int column)
{
    return QRectF(ChartLeft + 62 + column * CellWidth, ChartTop + row * CellHeight, CellWidth - 4, CellHeight - 4);
}

QString chartText(int row, int column)
{
    const Gear g = ForwardGears[column];
    const transaxle::GearApplication &gr = transaxle::gearApplication(g);
    return row == 0 ? transaxle::gearName(g) : (row == 1 ? gr.solenoidA : gr.solenoidB) ? QStringLiteral("ON") : QStringLiteral("OFF");
}

// A live box's fill (a sensor with a signal, an energised solenoid) and a dead one's,
// which the legend names.
const QColor LiveFill{120, 78, 20};
const QColor DeadFill{30, 52, 84};
// Across the top, between the title and the gear, above the control module.
constexpr QPointF LegendAt(261, 38);

std::vector<code::LegendEntry> legendEntries()
{
    return {{LiveFill, QStringLiteral("通电"), AmberLight}, {DeadFill, QStringLiteral("断电"), SteelLight}};
}

void drawDevice(QPainter &p, const QRectF &r, const QString &name, const QString &state, bool active)
{
    p.save();
    p.setPen(QPen(active ? AmberLight : SteelLight, 1.2));
    p.setBrush(active ? LiveFill : DeadFill);
    p.drawRoundedRect(r, 4, 4);
    p.setFont(font(12, true));
    p.setPen(White);
    p.drawText(r.adjusted(8, 2, -4, -r.height() / 2), Qt::AlignLeft | Qt::AlignVCenter, name);
    p.setFont(font(11));
    p.setPen(active ? AmberLight : SteelLight);
    p.drawText(r.adjusted(8, r.height() / 2, -4, -2), Qt::AlignLeft | Qt::AlignVCenter, state);
    p.restore();
}

// A wire: dim when dead, with moving dashes when current flows.
void drawWire(QPainter &p, QPointF a, QPointF b, bool live, int f)
{
    p.save();
    p.setPen(QPen(live ? QColor(230, 150, 40) : QColor(60, 80, 110), 3));
    p.drawLine(a, b);
    if (live) {
        QPen dash(AmberLight, 3, Qt::CustomDashLine, Qt::FlatCap);
        dash.setDashPattern({2, 2});
        dash.setDashOffset(-4.0 * loopPhase(WireCycles, f, Frames));
        p.setPen(dash);
        p.drawLine(a, b);
    }
    p.restore();
}

// A scope trace of a speed sensor: square pulses whose spacing follows the speed.
void drawPulseTrace(QPainter &p, const QRectF &r, double phase, qreal cyclesShown)
{
    p.save();
    p.setPen(QPen(QColor(60, 80, 110), 1));
    p.setBrush(QColor(6, 14, 28));
    p.drawRect(r);
    QPolygonF trace;
    const qreal low = r.bottom() - 5, high = r.top() + 5;
    for (int x = 0; x <= int(r.width()); ++x) {
        const double cycle = phase - cyclesShown * x / r.width();   // newest pulse at the left
        const bool up = cyclesShown > 0.05 && (cycle - std::floor(cycle)) < 0.5;
        trace << QPointF(r.left() + x, up ? high : low);
    }
    p.setPen(QPen(QColor(90, 230, 120), 1.5));
    p.drawPolyline(trace);
    p.restore();
}

void drawBar(QPainter &p, const QRectF &r, const QString &label, qreal value, const QString &text)
{
    p.save();
    p.setFont(font(12, true));
    p.setPen(White);
    p.drawText(QRectF(r.left(), r.top(), 60, r.height()), Qt::AlignLeft | Qt::AlignVCenter, label);
    const QRectF track(r.left() + 60, r.top() + 4, r.width() - 130, r.height() - 8);
    p.setPen(QPen(SteelLight, 1));
    p.setBrush(QColor(6, 14, 28));
    p.drawRoundedRect(track, 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(Amber);
    p.drawRoundedRect(QRectF(track.left() + 1, track.top() + 1, (track.width() - 2) * value, track.height() - 2), 2, 2);
    p.setPen(AmberLight);
    p.drawText(QRectF(track.right() + 6, r.top(), 64, r.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    p.restore();
}

QString onOff(bool on) { return on ? QStringLiteral("ON") : QStringLiteral("OFF"); }

void paintCircuit(QPainter &p, int f)
{
    f %= Frames;   // the frame after the last is the first
    const Moment now = momentAt(f);
    const transaxle::GearApplication &row = transaxle::gearApplication(now.gear);
    const bool converterClutch = now.gear == Gear::Fourth;
    const Phases &ph = phases();
    kit::drawStage(p, QRectF(0, 0, LessonMovieWidth, LessonMovieHeight));

    p.setFont(font(20, true));
    kit::drawShadowText(p, QRectF(16, 30, 420, 30), QStringLiteral("电路原理 · 换档控制"), White,
                        Qt::AlignLeft | Qt::AlignVCenter);
    kit::drawShadowText(p, QRectF(400, 30, 224, 30), QStringLiteral("当前: ") + transaxle::gearName(now.gear),
                        AmberLight, Qt::AlignRight | Qt::AlignVCenter);

    code::drawLegendEntries(p, code::LegendLayout::Row, LegendAt, legendEntries());

    // The control module in the middle.
    const QRectF pcm(300, 76, 100, 228);
    p.save();
    p.setPen(QPen(AmberLight, 1.5));
    p.setBrush(QColor(24, 44, 76));
    p.drawRoundedRect(pcm, 6, 6);
    p.setFont(font(14, true));
    p.setPen(White);
    p.drawText(pcm.adjusted(6, 6, -6, -6), Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("动力\n控制\n模块\nPCM"));
    p.restore();

    // Inputs on the left, with their signals.
    // Pulse rates relative to the output sensor's mean: the input sensor pulses
    // faster by the gear's ratio.
    const double outMean = ph.output[Frames] / Frames;
    const qreal inRate = (ph.input[f + 1] - ph.input[f]) / outMean;
    const qreal outRate = (ph.output[f + 1] - ph.output[f]) / outMean;
    const qreal ys[] = {80, 138, 196, 254};
    // The sensors are powered all the time (通电); at a standstill a speed
    // sensor's trace lies flat and its wire carries nothing.
    drawDevice(p, QRectF(16, ys[0], 150, 44), QStringLiteral("输入速度传感器"),
               QStringLiteral("涡轮转速 ∝ 车速×传动比"), true);
    drawDevice(p, QRectF(16, ys[1], 150, 44), QStringLiteral("输出速度传感器"), QStringLiteral("车速信号"), true);
    drawDevice(p, QRectF(16, ys[2], 150, 44), QStringLiteral("油温传感器"), QStringLiteral("油温 85°C"), true);
    drawDevice(p, QRectF(16, ys[3], 150, 44), QStringLiteral("压力开关"), QStringLiteral("手动阀位置: D"), true);
    drawPulseTrace(p, QRectF(176, ys[0] + 8, 110, 28), ph.input[f], 1.5 * inRate);
    drawPulseTrace(p, QRectF(176, ys[1] + 8, 110, 28), ph.output[f], 1.5 * outRate);
    drawWire(p, QPointF(166, ys[2] + 22), QPointF(300, ys[2] + 22), true, f);
    drawWire(p, QPointF(166, ys[3] + 22), QPointF(300, ys[3] + 22), true, f);
    drawWire(p, QPointF(286, ys[0] + 22), QPointF(300, ys[0] + 22), inRate > 0.05, f);
    drawWire(p, QPointF(286, ys[1] + 22), QPointF(300, ys[1] + 22), outRate > 0.05, f);

    // Outputs on the right.
    const struct { const char16_t *name; bool on; QString state; } outputs[] = {
        {u"1-2换档电磁阀 A", row.solenoidA, onOff(row.solenoidA)},
        {u"2-3换档电磁阀 B", row.solenoidB, onOff(row.solenoidB)},
        {u"压力控制电磁阀", true, QStringLiteral("占空比 %1%").arg(qRound(20 + 70 * now.throttle))},
        {u"变矩器离合器电磁阀", converterClutch, converterClutch ? QStringLiteral("ON 锁止") : QStringLiteral("OFF")},
    };
    for (int i = 0; i < 4; ++i) {
        drawWire(p, QPointF(400, ys[i] + 22), QPointF(466, ys[i] + 22), outputs[i].on, f);
        drawDevice(p, QRectF(466, ys[i], 158, 44), QString::fromUtf16(outputs[i].name), outputs[i].state, outputs[i].on);
    }

    // Speed and throttle, and the solenoid chart with the present gear lit.
    const QRectF panel(16, 318, 608, 150);
    drawPanel(p, panel);
    drawBar(p, QRectF(30, 334, 280, 26), QStringLiteral("车速"), now.speed,
            QStringLiteral("%1 km/h").arg(qRound(now.speed * 110)));
    drawBar(p, QRectF(30, 368, 280, 26), QStringLiteral("节气门"), now.throttle,
            QStringLiteral("%1%").arg(qRound(now.throttle * 100)));
    p.save();
    p.setFont(font(12));
    p.setPen(White);
    p.drawText(QRectF(30, 404, 300, 56), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("PCM 按车速和节气门开度选择档位，\n通过两个换档电磁阀的通断组合换档。"));
    p.restore();

    const QString heads[] = {QStringLiteral("档位"), QStringLiteral("电磁阀A"), QStringLiteral("电磁阀B")};
    p.save();
    p.setFont(font(12, true));
    const int column = int(std::find(std::begin(ForwardGears), std::end(ForwardGears), now.gear) - std::begin(ForwardGears));
    for (int r = 0; r < 3; ++r) {
        p.setPen(White);
        p.drawText(QRectF(ChartLeft - 4, ChartTop + r * CellHeight, 64, CellHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   heads[r]);
        for (int c = 0; c < 4; ++c) {
            const QRectF cell = chartCell(r, c);
            // Lit as the legend says: only a solenoid energised now, in the present gear's column.
            const bool energised = c == column && r > 0 && chartText(r, c) == QLatin1String("ON");
            p.setPen(QPen(energised ? AmberLight : SteelLight, 1));
            p.setBrush(energised ? LiveFill : DeadFill);
            p.drawRoundedRect(cell, 3, 3);
            p.setPen(c == column ? White : SteelLight);
            p.drawText(cell, Qt::AlignCenter, chartText(r, c));
        }
    }
    // The present gear's column, framed.
    p.setPen(QPen(AmberLight, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(chartCell(0, column).united(chartCell(2, column)).adjusted(-3, -3, 3, 3), 5, 5);
    p.restore();
}

} // namespace

MovieScene circuitMovie()
{
    return {QStringLiteral("circuit"), QSize(LessonMovieWidth, LessonMovieHeight), LessonMovieRate, Frames,
            paintCircuit};
}

Gear circuitGearAt(int frame) { return momentAt(frame).gear; }

std::vector<CircuitCell> circuitChartCells()
{
    std::vector<CircuitCell> cells;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            cells.push_back({chartCell(r, c), chartText(r, c)});
    return cells;
}

CircuitLegend circuitLegend()
{
    const std::vector<QRectF> swatches = code::entrySwatches(code::LegendLayout::Row, LegendAt, 2);
    return {swatches[0], swatches[1], LiveFill, DeadFill};
}

} // namespace media
