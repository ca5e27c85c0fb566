/*
 * Gives each component state a colour and a two-character word, works out a transaxle member's
 * state in a gear from the gear application table, and lays out and paints legends and state tags.
 * colourOf and wordOf index the colourCode table by the State value, so a row's position must
 * equal its enum value. entrySwatches and entriesBounds work from the same geometry constants, so
 * the swatches drawLegendEntries paints always fall inside the plate it draws first. drawLegend
 * only turns a list of states into entries for drawLegendEntries.
 */
#include "ColourCode.h"

#include "MovieKit.h"
#include "resources/Theme.h"

#include "transaxle/GearApplication.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace media::code {

namespace {

// Legend geometry, pixels: every word is two characters, so the entries have one width.
constexpr qreal Padding = 6;
constexpr qreal SwatchWidth = 16, SwatchHeight = 12;
constexpr qreal WordGap = 4, WordWidth = 28;
constexpr qreal EntryGap = 10;   // between entries in a row
constexpr qreal RowHeight = 18;
// 16 + 4 + 28 = 48 pixels per entry. Two entries in a row give bounds of 12 + 96 + 10 = 118 by 30
// pixels.
constexpr qreal EntryWidth = SwatchWidth + WordGap + WordWidth;

// The veil: a light neutral grey over three tenths of the colour; a bypassed
// set's, over six tenths.
const QColor Veil{214, 216, 220};
// For held red (220, 64, 52) at 0.3 the mix is 220 × 0.7 + 214 × 0.3 ≈ 218, and the same for the
// other channels, giving (218, 110, 102).
constexpr double VeilShare = 0.3, BypassedShare = 0.6;

QColor mixWithVeil(const QColor &colour, double share)
{
    // Each channel is blended linearly toward the veil's channel and rounded to the nearest
    // integer. A share of 0 keeps the colour and 1 gives the veil itself.
    auto mix = [share](int c, int v) { return int(std::lround(c * (1 - share) + v * share)); };
    return QColor(mix(colour.red(), Veil.red()), mix(colour.green(), Veil.green()), mix(colour.blue(), Veil.blue()));
}

} // namespace

const std::array<StateLook, StateCount> &colourCode()
{
    // Built once on first use; colourOf and wordOf read their colour and word from here.
    static const std::array<StateLook, StateCount> table{{
        {State::Applied, QColor(40, 190, 210), u"作用"},
        {State::Held, QColor(220, 64, 52), u"固定"},
        {State::Driven, QColor(245, 168, 36), u"输入"},
        {State::Output, QColor(80, 196, 96), u"输出"},
        {State::Overrunning, QColor(166, 124, 244), u"超越"},
        {State::Released, QColor(96, 112, 136), u"释放"},
        {State::Idle, NotCoded, u"随动"},
    }};
    return table;
}

// state must be one of the StateCount values; the index is not checked.
QColor colourOf(State state) { return colourCode()[size_t(state)].colour; }

QColor veiled(const QColor &colour) { return mixWithVeil(colour, VeilShare); }

QColor bypassed(const QColor &colour) { return mixWithVeil(colour, BypassedShare); }

QString wordOf(State state) { return QString::fromUtf16(colourCode()[size_t(state)].word); }

State memberState(transaxle::Gear gear, transaxle::Member member)
{
    using transaxle::Element;
    using transaxle::Member;
    const transaxle::GearApplication &row = transaxle::gearApplication(gear);
    auto among = [member](const std::vector<Member> &members) {
        return std::find(members.begin(), members.end(), member) != members.end();
    };
    // The checks run in order, so a member listed as both driven and held reports Driven. The
    // input ring is Output only when it is neither driven nor held.
    if (among(row.driven))
        return State::Driven;
    if (among(row.held))
        return State::Held;
    if (member == Member::InputRing)
        return State::Output;
    // The member each one-way clutch joins to its other race: when the clutch
    // overruns, that member runs ahead of what would drive or hold it.
    constexpr std::pair<Element, Member> OneWayMembers[] = {{Element::InputSprag, Member::InputSun},
                                                            {Element::ThirdRollerClutch, Member::InputSun},
                                                            {Element::LowRollerClutch, Member::ReactionSun}};
    // Overrunning is reported only for the three clutch and member pairs below, when that clutch
    // is in the gear's overrunning list; any other member falls to Idle.
    for (Element e : row.overrunning)
        for (const auto &[clutch, joined] : OneWayMembers)
            if (e == clutch && member == joined)
                return State::Overrunning;
    return State::Idle;
}

bool setPassesPower(transaxle::Gear gear, transaxle::Member sun)
{
    const State state = memberState(gear, sun);
    // Overrunning and Idle count as passing no power.
    return state == State::Driven || state == State::Held || state == State::Output;
}

QString noPowerNote() { return QStringLiteral("不传递动力"); }

std::vector<QRectF> entrySwatches(LegendLayout layout, QPointF at, int count)
{
    // A negative count gives an empty list instead of a bad size.
    std::vector<QRectF> swatches(size_t(std::max(0, count)));
    for (int i = 0; i < int(swatches.size()); ++i) {
        // In a row each entry moves 58 pixels (48 + 10) to the right; in a column each one moves
        // 18 pixels down. Both start 6 pixels in from at, and the swatch sits 3 pixels down to
        // centre it in the 18-pixel row.
        const QPointF entry = layout == LegendLayout::Row ? at + QPointF(Padding + i * (EntryWidth + EntryGap), Padding)
                                                          : at + QPointF(Padding, Padding + i * RowHeight);
        swatches[size_t(i)] = QRectF(entry + QPointF(0, (RowHeight - SwatchHeight) / 2), QSizeF(SwatchWidth, SwatchHeight));
    }
    return swatches;
}

QRectF entriesBounds(LegendLayout layout, QPointF at, int count)
{
    const qreal n = qreal(count);
    const QSizeF size = layout == LegendLayout::Row
                            ? QSizeF(2 * Padding + n * EntryWidth + (n - 1) * EntryGap, 2 * Padding + RowHeight)
                            : QSizeF(2 * Padding + EntryWidth, 2 * Padding + n * RowHeight);
    return QRectF(at, size);
}

std::vector<QRectF> legendSwatches(const LegendPlace &place)
{
    return entrySwatches(place.layout, place.at, int(place.states.size()));
}

QRectF legendBounds(const LegendPlace &place) { return entriesBounds(place.layout, place.at, int(place.states.size())); }

void drawLegendEntries(QPainter &p, LegendLayout layout, QPointF at, const std::vector<LegendEntry> &entries)
{
    using namespace art::theme;
    p.save();
    p.setPen(QPen(SteelLight, 1));
    p.setBrush(QColor(10, 24, 48, 225));
    p.drawRoundedRect(entriesBounds(layout, at, int(entries.size())), 5, 5);
    p.setFont(font(12, true));
    const std::vector<QRectF> swatches = entrySwatches(layout, at, int(entries.size()));
    for (size_t i = 0; i < swatches.size(); ++i) {
        const QRectF swatch = swatches[i];
        // An entry with a valid edge colour uses it; otherwise the outline is the fill darkened by
        // 160.
        p.setPen(QPen(entries[i].edge.isValid() ? entries[i].edge : entries[i].colour.darker(160), 1.2));
        p.setBrush(entries[i].colour);
        p.drawRoundedRect(swatch, 2, 2);
        p.setPen(White);
        // The word box starts 4 pixels right of the swatch, 28 pixels wide, centred on the
        // swatch's height.
        p.drawText(QRectF(swatch.right() + WordGap, swatch.center().y() - RowHeight / 2, WordWidth, RowHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, entries[i].word);
    }
    p.restore();
}

void drawLegend(QPainter &p, const LegendPlace &place)
{
    std::vector<LegendEntry> entries;
    for (State state : place.states)
        entries.push_back({colourOf(state), wordOf(state)});
    drawLegendEntries(p, place.layout, place.at, entries);
}

QColor inkOn(State state)
{
    // Relative luminance of the fill, the sRGB weights rounded: above the middle,
    // dark words; below it, white ones.
    const QColor fill = colourOf(state);
    // Example: input orange (245, 168, 36) gives about 0.69, so dark ink. Held red (220, 64, 52)
    // gives about 0.38, so white.
    const double luminance = (0.2126 * fill.red() + 0.7152 * fill.green() + 0.0722 * fill.blue()) / 255;
    return luminance > 0.5 ? art::theme::Ink : art::theme::White;
}

QRectF stateTagRect(QPointF centre, State state, qreal pixelSize)
{
    return kit::tagRect(centre, wordOf(state), pixelSize);
}

void drawStateTag(QPainter &p, QPointF centre, State state, qreal pixelSize)
{
    const QRectF plate = stateTagRect(centre, state, pixelSize);
    const QColor fill = colourOf(state);
    p.save();
    p.setPen(QPen(fill.darker(160), 1));
    p.setBrush(fill);
    // A corner radius of half the height gives the plate round ends. The fill and border come from
    // the state's colour, and the word's ink from inkOn.
    p.drawRoundedRect(plate, plate.height() / 2, plate.height() / 2);
    p.setFont(art::theme::font(pixelSize, true));
    p.setPen(inkOn(state));
    p.drawText(plate, Qt::AlignCenter, wordOf(state));
    p.restore();
}

} // namespace media::code
