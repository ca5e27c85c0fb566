#pragma once
// The one colour code of every lesson that colours members or elements: the gear
// clips, the power-flow and hydraulic movies and the one-way clutch clips read
// their colours from this table, and each of their frames carries the legend
// drawn from it, so a colour means the same thing on every screen.
#include "transaxle/GearTrain.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <array>
#include <vector>

class QPainter;

namespace media::code {

enum class State {
    Applied,       // a clutch or band applied, a one-way clutch locked
    Held,          // a member held to the case
    Driven,        // a member turned by the input shaft
    Output,        // the member that carries the power out
    Overrunning,   // a one-way clutch or race running faster than what drives it
    Released,      // a clutch, band or one-way clutch that carries nothing
    Idle,          // a member turning along with the others, with no part of its own in the gear
};
inline constexpr int StateCount = 7;

struct StateLook {
    State state;
    QColor colour;
    const char16_t *word;   // the legend's word
};
// What a member with no part in the picture wears (随动, State::Idle): a light
// neutral grey, well apart from every other state's colour, 释放's slate included.
inline const QColor NotCoded{196, 192, 184};

// A member drawn behind the action (a planetary set that passes no power in the
// gear, the plate of a carrier under its pins and pinions) wears its colour under
// a light grey veil: paler, never darker, so its hue still names its state. A
// translucent fill over the dark stage would do the opposite, turning 输入's amber
// brown, 固定's red maroon and 输出's green a dark green the legend never shows.
QColor veiled(const QColor &colour);
// A whole planetary set the power bypasses (setPassesPower) wears its members'
// colours under a heavier veil still: paler than any carrier plate of a working
// set, so that the pale plate under a working carrier's pinions never reads as
// "passes no power".
QColor bypassed(const QColor &colour);

// The table, one row a state in the order of State.
const std::array<StateLook, StateCount> &colourCode();
QColor colourOf(State state);
QString wordOf(State state);

// The one rule for a member of the gear train in a gear, which the gear clips and
// the power-flow movies both follow: driven, held, the output (the input internal
// gear), overrunning when an overrunning one-way clutch joins it to the input
// (the input sun gear in second), and otherwise idle, turning along.
State memberState(transaxle::Gear gear, transaxle::Member member);

// Whether the planetary set whose sun gear is `sun` passes power in the gear.
// A set's carrier and internal gear are each joined to the other set or to the
// output, so only its sun stands alone: a sun that neither drives nor is held
// (turning along, or overrunning its one-way clutch) takes no torque, and a
// planetary set one of whose members takes none passes none. The gear clips and
// the power-flow movies both draw such a set under the heavier veil (`bypassed`),
// its name followed by `noPowerNote()`, so that the set the power bypasses is seen
// at a glance and named; the members keep their states' hues, paler.
bool setPassesPower(transaxle::Gear gear, transaxle::Member sun);
QString noPowerNote();   // "不传递动力"

// The legend: a swatch and its word for each state, in a row (for a strip
// across the frame) or in a column (for a corner), its top left at `at`. A
// picture names only the states it shows.
enum class LegendLayout { Row, Column };
struct LegendPlace {
    LegendLayout layout;
    QPointF at;
    std::vector<State> states = {State::Applied, State::Held, State::Driven,
                                 State::Output, State::Overrunning, State::Released};
};
// A legend of other looks drawn as the code's legend is (the circuit's live and
// dead boxes): a swatch and its two-character word for each entry.
struct LegendEntry {
    QColor colour;
    QString word;
    QColor edge = QColor();   // the outline of what the swatch stands for; none: a darker shade
};
QRectF entriesBounds(LegendLayout layout, QPointF at, int count);
std::vector<QRectF> entrySwatches(LegendLayout layout, QPointF at, int count);
void drawLegendEntries(QPainter &p, LegendLayout layout, QPointF at, const std::vector<LegendEntry> &entries);

// Where the legend draws each of its states' swatches, in the order of `place.states`.
std::vector<QRectF> legendSwatches(const LegendPlace &place);
// The whole legend's outline, the plate it is drawn on.
QRectF legendBounds(const LegendPlace &place);
void drawLegend(QPainter &p, const LegendPlace &place);

// A tag that names a state (固定 over a held member) is a chip of that state's
// colour with its word, as the legend's swatch and the element chips show it:
// never a plain name tag, whose amber is 输入's colour. The word is dark on the
// bright colours and white on the dull ones, whichever reads better.
QRectF stateTagRect(QPointF centre, State state, qreal pixelSize = 11);
void drawStateTag(QPainter &p, QPointF centre, State state, qreal pixelSize = 11);
// The ink that reads best on a fill of the state's colour.
QColor inkOn(State state);

} // namespace media::code
