#pragma once
// The movies of the three movie lessons, drawn from the gear table so that every
// movie shows what each gear really applies:
//   hydraulic circuits, one a gear ("oil-1" … "oil-4", "oil-r"),
//   power flow, one a gear ("flow-1" … "flow-4", "flow-r"),
//   the electrical circuit cycling through the gears ("circuit").
// Every lesson movie loops: whatever moves has whole periods in its length.
#include "transaxle/GearApplication.h"
#include "Scenes.h"

#include <QColor>
#include <QRectF>
#include <array>

namespace media {

inline constexpr int LessonMovieWidth = 640;
inline constexpr int LessonMovieHeight = 480;
inline constexpr int LessonMovieRate = 12;   // frames a second

// The colours of oil, as the legend of the hydraulic movies names them. Line
// pressure is a rose red of its own, apart from the colour code's 固定 red: the
// brake principle clip shows pressurised oil beside a held drum.
inline const QColor LineOil{226, 58, 140};     // line pressure: pump, manual valve, apply passages
inline const QColor SignalOil{250, 196, 40};   // signal pressure from the solenoids
inline const QColor ExhaustOil{66, 96, 132};   // exhausted, no pressure

// How far through its current cycle something is that repeats `cycles` times in
// a loop of `frames`, at `frame`: 0 at every multiple of the loop exactly, so
// the frame after the last is the first frame again, to the last bit.
inline qreal loopPhase(int cycles, int frame, int frames)
{
    return qreal((qint64(cycles) * frame) % frames) / frames;
}

QString gearMovieName(const QString &prefix, transaxle::Gear gear);   // "oil-1", "flow-r"
MovieScene hydraulicMovie(transaxle::Gear gear);
// Where a hydraulic movie draws each clutch and band; it is filled with the
// colour code's applied colour in the gears that apply it, else its released one.
QRectF hydraulicElementBox(transaxle::Element element);
// The legend of the solenoids' coils, energised (通电) and not (断电), on the
// colour code's row: its entries and its top left corner.
std::vector<code::LegendEntry> hydraulicCoilLegend();
QPointF hydraulicCoilLegendAt();
// Where the coil of solenoid A (1-2) or B (2-3) is drawn.
QRectF hydraulicCoil(bool solenoidB);
// The 1-2, 2-3 and 3-4 shift valves as a gear's hydraulic movie draws them:
// whether signal oil reaches the valve's end, whether its spool is drawn pushed
// over against the spring, and whether that is the upshifted position.
struct ShiftValveLook {
    bool signalled;
    bool spoolRight;
    bool up;
};
std::array<ShiftValveLook, 3> hydraulicShiftValves(transaxle::Gear gear);

// Power flow: how many whole turns each member makes in one loop of the movie,
// the input shaft making PowerFlowInputTurns; the speeds come from the gear
// train's kinematics, rounded to whole turns so that the loop has no seam.
inline constexpr int PowerFlowInputTurns = 6;
using PowerFlowTurns = std::array<int, transaxle::MemberCount>;
PowerFlowTurns powerFlowTurns(transaxle::Gear gear);
// Whole turns of the pinions about their own pins, in the input or the reaction set.
int planetTurns(transaxle::Gear gear, bool inputSet);
MovieScene powerFlowMovie(transaxle::Gear gear);
// Where a power-flow movie draws the two planetary sets (centres; the internal
// gears' outer radius), the torque converter and the drive chain's driven sprocket.
inline constexpr QPointF PowerFlowInputSet{250, 170}, PowerFlowReactionSet{450, 170};
inline constexpr qreal PowerFlowSetRadius = 72;
inline constexpr QPointF PowerFlowConverter{70, 150}, PowerFlowSprocket{70, 300};
inline constexpr qreal PowerFlowConverterRadius = 52, PowerFlowSprocketRadius = 30;
// A tag naming the state of a member (固定 over a set with a held member), drawn
// as the colour code's chip of that state, with a leader down to that member.
struct StateTag {
    code::State state;
    QRectF plate;
    QPointF member;   // where the leader ends: on the member's edge facing the tag
};
std::vector<StateTag> powerFlowStateTags(transaxle::Gear gear);

// The electrical circuit, cycling through the forward gears; the gear it shows at a frame.
MovieScene circuitMovie();
transaxle::Gear circuitGearAt(int frame);
// The circuit's legend: where its swatches for a live box (a sensor with a
// signal, an energised solenoid) and a dead one stand, and the fills they wear,
// the boxes' own.
struct CircuitLegend {
    QRectF liveSwatch, deadSwatch;
    QColor live, dead;
};
CircuitLegend circuitLegend();
// The solenoid chart's cells (gear names, then solenoid A's and B's ON/OFF by gear).
struct CircuitCell {
    QRectF box;
    QString text;
};
std::vector<CircuitCell> circuitChartCells();

std::vector<MovieScene> lessonMovies();

} // namespace media
