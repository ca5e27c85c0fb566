// The lessons' colour code as the frames show it: every scene that colours
// members or elements by it draws its legend on every frame, the legend's
// swatches wear the code's colours, a member drawn behind the action keeps its
// state's hue (paler, never a darker shade the legend does not show), and the
// gear clips' speed panel keeps its bars inside the panel, clear of the figures,
// which never read "-0.00".
#include "resources/media/ColourCode.h"
#include "transaxle/GearTrain.h"
#include "resources/media/LessonMovies.h"
#include "resources/media/MediaEncoder.h"
#include "resources/media/MovieKit.h"
#include "resources/media/Scenes.h"
#include "resources/media/clips/GearClips.h"
#include "resources/media/clips/PrincipleClips.h"

#include <QImage>
#include <QTest>
#include <QtMath>
#include <array>
#include <cmath>

using media::code::State;
using transaxle::Gear;

Q_DECLARE_METATYPE(transaxle::Gear)
Q_DECLARE_METATYPE(media::code::State)
Q_DECLARE_METATYPE(transaxle::Member)

namespace {

bool near(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// `inner` within `outer`, edges included; unlike QRectF::contains it holds for a
// bar of no width (a member standing still).
bool within(const QRectF &outer, const QRectF &inner)
{
    return inner.left() >= outer.left() && inner.right() <= outer.right() && inner.top() >= outer.top()
        && inner.bottom() <= outer.bottom();
}

// Every scene that colours by the code: the gear clips, the one-way clutch
// clips, the hydraulic and the power-flow movies.
std::vector<media::MovieScene> colourCodedScenes()
{
    std::vector<media::MovieScene> all = media::gearClips();
    for (auto &scene : media::oneWayClutchClips())
        all.push_back(scene);
    for (Gear g : transaxle::AllGears) {
        all.push_back(media::hydraulicMovie(g));
        all.push_back(media::powerFlowMovie(g));
    }
    return all;
}

// Hue distance in degrees, 0 to 180.
double hueDistance(const QColor &a, const QColor &b)
{
    const double d = std::abs(a.hsvHueF() - b.hsvHueF()) * 360;
    return std::min(d, 360 - d);
}

// Where a frame shows a state's colour faded into the dark stage (drawn
// translucent, or under a lowered opacity): amber then reads brown, red maroon,
// green a dark green, none of which the legend shows. A pixel is such a fade
// when it lies on the line from the stage's colour at its height to the state's
// colour, between a fifth and three quarters of the way. Antialiased edges and
// thin outlines fade too, so only pixels inside a 5 x 5 block of one state's
// fade are counted: the face of a member, not its edge. The clips' title bar
// (its top 40 rows) is no stage: its gradient is left out.
int fadedFacePixels(const QImage &image, const QRect &skip)
{
    constexpr int TitleBar = 40;
    const int w = image.width(), h = image.height();
    std::vector<signed char> fade(size_t(w) * size_t(h), -1);
    for (int y = 0; y < h; ++y) {
        // The stage's gradient (kit::drawStage), top to bottom.
        const double t = double(y) / (h - 1);
        const double stage[3] = {16 + (8 - 16) * t, 40 + (20 - 40) * t, 76 + (42 - 76) * t};
        for (int x = 0; x < w; ++x) {
            if (skip.contains(x, y))
                continue;
            const QColor pixel = image.pixelColor(x, y);
            const double px[3] = {double(pixel.red()), double(pixel.green()), double(pixel.blue())};
            for (int s = 0; s < media::code::StateCount; ++s) {
                // 释放's slate is itself a greyed blue: the dark plates behind
                // the texts lie on its line, and it never colours a member.
                // 随动's grey has no hue to lose: a shaded grey gear is still grey.
                if (State(s) == State::Released || State(s) == State::Idle)
                    continue;
                const QColor code = media::code::colourOf(State(s));
                const double c[3] = {double(code.red()), double(code.green()), double(code.blue())};
                double along = 0, length = 0;
                for (int i = 0; i < 3; ++i) {
                    along += (px[i] - stage[i]) * (c[i] - stage[i]);
                    length += (c[i] - stage[i]) * (c[i] - stage[i]);
                }
                const double share = along / length;
                double off = 0;
                for (int i = 0; i < 3; ++i)
                    off += std::pow(px[i] - (stage[i] + share * (c[i] - stage[i])), 2);
                if (share >= 0.2 && share <= 0.75 && std::sqrt(off) < 12) {
                    fade[size_t(y) * size_t(w) + size_t(x)] = char(s);
                    break;
                }
            }
        }
    }
    int count = 0;
    for (int y = TitleBar + 2; y < h - 2; ++y)
        for (int x = 2; x < w - 2; ++x) {
            const signed char s = fade[size_t(y) * size_t(w) + size_t(x)];
            bool face = s >= 0;
            for (int dy = -2; face && dy <= 2; ++dy)
                for (int dx = -2; face && dx <= 2; ++dx)
                    face = fade[size_t(y + dy) * size_t(w) + size_t(x + dx)] == s;
            count += face;
        }
    return count;
}

// The principle clip of that name, or nothing when there is none.
std::optional<media::MovieScene> principleClip(const QString &name)
{
    for (const media::MovieScene &s : media::principleClips())
        if (s.name == name)
            return s;
    return std::nullopt;
}

} // namespace

class TestLessonColours : public QObject {
    Q_OBJECT
private slots:
    void everyColouredFrameCarriesTheLegend_data()
    {
        QTest::addColumn<QString>("scene");
        for (const media::MovieScene &scene : colourCodedScenes())
            QTest::newRow(qPrintable(scene.name)) << scene.name;
    }
    void everyColouredFrameCarriesTheLegend()
    {
        QFETCH(QString, scene);
        std::optional<media::MovieScene> found;
        for (const media::MovieScene &s : colourCodedScenes())
            if (s.name == scene)
                found = s;
        QVERIFY(found && found->legend);
        const media::code::LegendPlace &legend = *found->legend;
        const QRectF frame(QPointF(0, 0), QSizeF(found->size));
        QVERIFY2(frame.contains(media::code::legendBounds(legend)), "the legend lies outside the frame");
        const std::vector<QRectF> swatches = media::code::legendSwatches(legend);
        QCOMPARE(swatches.size(), legend.states.size());
        // The first frame, one in the middle and the last: nothing moving covers a swatch.
        for (int index : {0, found->frameCount / 2, found->frameCount - 1}) {
            const QImage image = media::renderFrame(*found, index);
            for (size_t i = 0; i < swatches.size(); ++i) {
                const QColor shown = image.pixelColor(swatches[i].center().toPoint());
                const QColor expected = media::code::colourOf(legend.states[i]);
                QVERIFY2(near(shown, expected, 8), qPrintable(QStringLiteral("frame %1, %2: %3 instead of %4")
                                                                  .arg(index)
                                                                  .arg(media::code::wordOf(legend.states[i]), shown.name(),
                                                                       expected.name())));
            }
        }
    }

    void statesLookApart()
    {
        // Two states a student could mistake for each other would break the code,
        // and so would a member with no part that looks like one with a part.
        const auto &code = media::code::colourCode();
        for (size_t a = 0; a < code.size(); ++a) {
            QCOMPARE(code[a].state, State(a));
            for (size_t b = a + 1; b < code.size(); ++b)
                QVERIFY2(!near(code[a].colour, code[b].colour, 40),
                         qPrintable(QString::fromUtf16(code[a].word) + QString::fromUtf16(code[b].word)));
            if (code[a].state != State::Idle)
                QVERIFY2(!near(code[a].colour, media::code::NotCoded, 60), qPrintable(QString::fromUtf16(code[a].word)));
        }
    }

    void legendNamesExactlyTheStatesDrawn_data() { everyColouredFrameCarriesTheLegend_data(); }
    void legendNamesExactlyTheStatesDrawn()
    {
        QFETCH(QString, scene);
        std::optional<media::MovieScene> found;
        for (const media::MovieScene &s : colourCodedScenes())
            if (s.name == scene)
                found = s;
        QVERIFY(found && found->legend);
        const QRect legend = media::code::legendBounds(*found->legend).toAlignedRect().adjusted(-1, -1, 1, 1);
        // Pixels outside the legend, over a few frames, of each state's very colour
        // (`exact`) and of its colour as shading lightens or darkens it (`shaded`).
        std::array<int, media::code::StateCount> exact{}, shaded{};
        for (int index : {0, found->frameCount / 3, 2 * found->frameCount / 3}) {
            const QImage image = media::renderFrame(*found, index);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    if (legend.contains(x, y))
                        continue;
                    const QColor pixel = image.pixelColor(x, y);
                    for (int s = 0; s < media::code::StateCount; ++s) {
                        exact[size_t(s)] += near(pixel, media::code::colourOf(State(s)), 2);
                        shaded[size_t(s)] += near(pixel, media::code::colourOf(State(s)), 16);
                    }
                }
        }
        const std::vector<State> &listed = found->legend->states;
        for (int s = 0; s < media::code::StateCount; ++s) {
            const bool inLegend = std::find(listed.begin(), listed.end(), State(s)) != listed.end();
            const QString word = media::code::wordOf(State(s));
            if (inLegend)
                QVERIFY2(shaded[size_t(s)] >= 20, qPrintable(word + QStringLiteral(" listed, drawn %1").arg(shaded[size_t(s)])));
            else
                QVERIFY2(exact[size_t(s)] < 60, qPrintable(word + QStringLiteral(" drawn %1, not listed").arg(exact[size_t(s)])));
        }
    }

    void veilKeepsTheHue_data()
    {
        QTest::addColumn<State>("state");
        QTest::newRow("applied-teal") << State::Applied;
        QTest::newRow("held-red-not-maroon") << State::Held;
        QTest::newRow("driven-amber-not-brown") << State::Driven;
        QTest::newRow("output-green-not-dark-green") << State::Output;
        QTest::newRow("overrunning-violet") << State::Overrunning;
        QTest::newRow("released-slate") << State::Released;
    }
    void veilKeepsTheHue()
    {
        QFETCH(State, state);
        const QColor code = media::code::colourOf(state);
        const QColor veiled = media::code::veiled(code);
        const QString shown = media::code::wordOf(state) + QLatin1Char(' ') + veiled.name();
        QVERIFY2(hueDistance(veiled, code) <= 5, qPrintable(shown));
        // Paler, never darker: a darker shade of a hue reads as another colour.
        QVERIFY2(veiled.valueF() >= 0.95 * code.valueF(), qPrintable(shown));
        QVERIFY2(veiled.hsvSaturationF() < 0.85 * code.hsvSaturationF(), qPrintable(shown));
        QVERIFY2(veiled.hsvSaturationF() > 0.5 * code.hsvSaturationF(), qPrintable(shown));
        // Still nearer its own state's colour than any other's.
        for (int other = 0; other < media::code::StateCount; ++other)
            if (State(other) != state)
                QVERIFY2(hueDistance(veiled, code) < hueDistance(veiled, media::code::colourOf(State(other))),
                         qPrintable(shown + QLatin1Char(' ') + media::code::wordOf(State(other))));
    }

    void noMemberFadedIntoTheStage_data() { everyColouredFrameCarriesTheLegend_data(); }
    void noMemberFadedIntoTheStage()
    {
        QFETCH(QString, scene);
        std::optional<media::MovieScene> found;
        for (const media::MovieScene &s : colourCodedScenes())
            if (s.name == scene)
                found = s;
        QVERIFY(found && found->legend);
        const QRect legend = media::code::legendBounds(*found->legend).toAlignedRect().adjusted(-1, -1, 1, 1);
        for (int index : {0, found->frameCount / 2}) {
            const int count = fadedFacePixels(media::renderFrame(*found, index), legend);
            QVERIFY2(count < 50, qPrintable(QStringLiteral("frame %1: %2 pixels").arg(index).arg(count)));
        }
    }

    // A tag that names a member's state wears that state's colour, not the amber
    // of the plain name tags (输入's colour): a student reading 固定 in amber
    // would take the held member for a driven one.
    void stateTagsWearTheirStatesColour_data()
    {
        QTest::addColumn<Gear>("gear");
        QTest::addColumn<int>("tags");
        QTest::newRow("first-reaction-sun-held") << Gear::First << 1;
        QTest::newRow("second-reaction-sun-held") << Gear::Second << 1;
        QTest::newRow("third-nothing-held") << Gear::Third << 0;
        QTest::newRow("fourth-input-sun-held") << Gear::Fourth << 1;
        QTest::newRow("reverse-input-carrier-held") << Gear::Reverse << 1;
    }
    void stateTagsWearTheirStatesColour()
    {
        QFETCH(Gear, gear);
        QFETCH(int, tags);
        const std::vector<media::StateTag> found = media::powerFlowStateTags(gear);
        QCOMPARE(int(found.size()), tags);
        QCOMPARE(int(transaxle::gearApplication(gear).held.size()), tags);
        const media::MovieScene movie = media::powerFlowMovie(gear);
        const QImage image = media::renderFrame(movie, movie.frameCount / 2);
        for (const media::StateTag &tag : found) {
            QCOMPARE(tag.state, State::Held);
            const QRect plate = tag.plate.toAlignedRect();
            QVERIFY(image.rect().contains(plate));
            std::array<int, media::code::StateCount> pixels{};
            for (int y = plate.top(); y <= plate.bottom(); ++y)
                for (int x = plate.left(); x <= plate.right(); ++x)
                    for (int s = 0; s < media::code::StateCount; ++s)
                        pixels[size_t(s)] += near(image.pixelColor(x, y), media::code::colourOf(State(s)), 24);
            const int area = plate.width() * plate.height();
            QVERIFY2(pixels[size_t(tag.state)] > area / 3, qPrintable(QString::number(pixels[size_t(tag.state)])));
            for (int s = 0; s < media::code::StateCount; ++s)
                if (State(s) != tag.state)
                    QVERIFY2(pixels[size_t(s)] < 5, qPrintable(media::code::wordOf(State(s))));
            // The legend names the state the tag shows.
            const std::vector<State> &listed = movie.legend->states;
            QVERIFY(std::find(listed.begin(), listed.end(), tag.state) != listed.end());
            // Its leader ends on the held member: just past the leader's end lies
            // the member's face, in the held colour (a carrier's plate veiled).
            const QPointF from(tag.plate.center().x(), tag.plate.bottom());
            const QPointF along = tag.member - from;
            const QPointF past = tag.member + along * (6 / std::hypot(along.x(), along.y()));
            const QColor face = image.pixelColor(past.toPoint());
            const QColor held = media::code::colourOf(State::Held);
            QVERIFY2(near(face, held, 24) || near(face, media::code::veiled(held), 24), qPrintable(face.name()));
        }
    }

    // The principle clips colour no member by the code, yet what they do colour
    // must not say otherwise: pressurised oil is 主油压's colour as in the hydraulic
    // movies, and the clutch's driven side is no 输入 amber.
    void principleClipsKeepToTheCode_data()
    {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<int>("frame");
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<QColor>("expected");   // invalid: only not amber
        // Low in the chamber, clear of the 油压 leader's end at its middle.
        auto lowIn = [](const QRectF &r) { return QPointF(r.center().x(), r.top() + 0.8 * r.height()); };
        QTest::newRow("clutch-oil-line-pressure") << "theory_clutch" << 285
                                             << lowIn(media::clips::multiPlateClutch(1).oilChamber) << media::LineOil;
        QTest::newRow("brake-oil-line-pressure") << "braker_theory" << 100
                                            << lowIn(media::clips::bandBrake(1).oilChamber) << media::LineOil;
        // Drained, the servo's chamber stands empty, the bore's dark: no faint tint a legend does not name.
        QTest::newRow("brake-chamber-drained-empty") << "braker_theory" << 10
                                                     << lowIn(media::clips::bandBrake(0).oilChamber) << QColor(8, 20, 42);
        QTest::newRow("clutch-shaft-not-input") << "theory_clutch" << 30
                                                << media::clips::singlePlateClutch(0).shaft.center() << QColor();
        QTest::newRow("clutch-hub-not-input") << "theory_clutch" << 285
                                              << media::clips::multiPlateClutch(1).clutchHub.center() << QColor();
    }
    void principleClipsKeepToTheCode()
    {
        QFETCH(QString, clip);
        QFETCH(int, frame);
        QFETCH(QPointF, at);
        QFETCH(QColor, expected);
        std::optional<media::MovieScene> found;
        for (const media::MovieScene &s : media::principleClips())
            if (s.name == clip)
                found = s;
        QVERIFY(found);
        const QColor shown = media::renderFrame(*found, frame).pixelColor(at.toPoint());
        if (expected.isValid())
            QVERIFY2(near(shown, expected, 24), qPrintable(shown.name()));
        const QColor input = media::code::colourOf(State::Driven);
        QVERIFY2(shown.hsvSaturationF() < 0.25 || hueDistance(shown, input) > 20, qPrintable(shown.name()));
    }

    // The brake clip's drum, held by its band, wears 固定 as a held member does
    // in the gear clips and the movies; turning, it is plain steel.
    void brakeDrumHeldInTheHeldColour_data()
    {
        QTest::addColumn<int>("frame");
        QTest::addColumn<bool>("held");
        QTest::newRow("turning-before-the-band-grips") << 10 << false;
        QTest::newRow("held-by-the-band") << 130 << true;
    }
    void brakeDrumHeldInTheHeldColour()
    {
        QFETCH(int, frame);
        QFETCH(bool, held);
        const std::optional<media::MovieScene> found = principleClip(QStringLiteral("braker_theory"));
        QVERIFY(found);
        const QImage image = media::renderFrame(*found, frame);
        // Points round the middle of the drum's rim, most of them clear of its marks.
        const media::clips::BandBrake b = media::clips::bandBrake(held ? 1 : 0);
        int red = 0;
        for (int k = 0; k < 36; ++k) {
            const double a = qDegreesToRadians(10.0 * k + 5);
            const QPointF at = b.centre + QPointF(std::cos(a), std::sin(a)) * (b.drumRadius - 9);
            red += near(image.pixelColor(at.toPoint()), media::code::colourOf(State::Held), 24);
        }
        if (held)
            QVERIFY2(red >= 24, qPrintable(QString::number(red)));
        else
            QCOMPARE(red, 0);
    }

    // The brake clip names every colour it shows, and no two of them look alike:
    // the input member in 输入 from the start, the servo's oil in 主油压's colour
    // once it comes in, the held drum in 固定 once the band grips. Oil in the
    // held red would read as a second held part.
    void brakeLegendNamesWhatItShows_data()
    {
        QTest::addColumn<int>("frame");
        QTest::addColumn<double>("apply");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("turning-input-only") << 10 << 0.0 << QStringList{QStringLiteral("输入")};
        QTest::newRow("oil-coming-in") << 60 << 0.5 << QStringList{QStringLiteral("输入"), QStringLiteral("油压")};
        QTest::newRow("held-by-the-band") << 130 << 1.0
                                          << QStringList{QStringLiteral("输入"), QStringLiteral("油压"), QStringLiteral("固定")};
    }
    void brakeLegendNamesWhatItShows()
    {
        QFETCH(int, frame);
        QFETCH(double, apply);
        QFETCH(QStringList, words);
        const std::vector<media::code::LegendEntry> entries = media::clips::brakeLegend(apply);
        QStringList listed;
        for (const media::code::LegendEntry &e : entries)
            listed << e.word;
        QCOMPARE(listed, words);
        const std::optional<media::MovieScene> found = principleClip(QStringLiteral("braker_theory"));
        QVERIFY(found);
        const QImage image = media::renderFrame(*found, frame);
        // The swatches as drawn, each apart from the others.
        const std::vector<QRectF> swatches =
            media::code::entrySwatches(media::code::LegendLayout::Column, media::clips::LegendAt, int(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i) {
            const QColor shown = image.pixelColor(swatches[i].center().toPoint());
            QVERIFY2(near(shown, entries[i].colour, 8), qPrintable(entries[i].word + shown.name()));
            for (size_t j = i + 1; j < entries.size(); ++j) {
                QVERIFY2(!near(entries[i].colour, entries[j].colour, 40), qPrintable(entries[i].word + entries[j].word));
                QVERIFY2(hueDistance(entries[i].colour, entries[j].colour) > 25,
                         qPrintable(entries[i].word + entries[j].word));
            }
        }
        // Nothing drawn where a later entry will stand.
        const QRectF next = media::code::entrySwatches(media::code::LegendLayout::Column, media::clips::LegendAt,
                                                       int(entries.size()) + 1)
                                .back();
        const QColor below = image.pixelColor(next.center().toPoint());
        for (const media::code::LegendEntry &e : media::clips::brakeLegend(1))
            QVERIFY2(!near(below, e.colour, 40), qPrintable(e.word + below.name()));
        // The input member wears 输入: points round its teeth's roots, most clear of its mark.
        const media::clips::BandBrake b = media::clips::bandBrake(apply);
        int amber = 0;
        for (int k = 0; k < 36; ++k) {
            const double a = qDegreesToRadians(10.0 * k + 5);
            amber += near(image.pixelColor((b.centre + QPointF(std::cos(a), std::sin(a)) * 50).toPoint()),
                          media::code::colourOf(State::Driven), 24);
        }
        QVERIFY2(amber >= 30, qPrintable(QString::number(amber)));
    }

    // The clutch principle clip names its oil as the brake clip does, once oil is
    // in the piston's chamber, and not before.
    void clutchLegendNamesTheOil_data()
    {
        QTest::addColumn<int>("frame");
        QTest::addColumn<double>("apply");
        QTest::addColumn<bool>("named");
        QTest::newRow("multi-plate-released-no-oil") << 200 << 0.0 << false;
        QTest::newRow("multi-plate-applied-oil-named") << 285 << 1.0 << true;
    }
    void clutchLegendNamesTheOil()
    {
        QFETCH(int, frame);
        QFETCH(double, apply);
        QFETCH(bool, named);
        const std::vector<media::code::LegendEntry> entries = media::clips::clutchLegend(apply);
        QCOMPARE(entries.size(), size_t(named ? 1 : 0));
        const std::optional<media::MovieScene> found = principleClip(QStringLiteral("theory_clutch"));
        QVERIFY(found);
        const QRectF swatch =
            media::code::entrySwatches(media::code::LegendLayout::Column, media::clips::LegendAt, 1).front();
        const QColor shown = media::renderFrame(*found, frame).pixelColor(swatch.center().toPoint());
        QCOMPARE(near(shown, media::LineOil, 8), named);
        if (named)
            QCOMPARE(entries.front().word, QStringLiteral("油压"));
    }

    // A planetary set the power bypasses is drawn under the veil by one rule, in
    // the gear clips and the power-flow movies alike; one that passes it, in full
    // colour. Seen on each set's internal gear, at its bottom.
    void bypassedSetVeiledInClipsAndMovies_data()
    {
        QTest::addColumn<Gear>("gear");
        QTest::addColumn<bool>("inputSetCarries");
        QTest::addColumn<bool>("reactionSetCarries");
        QTest::newRow("first-both-sets-carry") << Gear::First << true << true;
        QTest::newRow("second-input-sun-overruns") << Gear::Second << false << true;
        QTest::newRow("third-direct-reaction-sun-free") << Gear::Third << true << false;
        QTest::newRow("fourth-reaction-sun-free") << Gear::Fourth << true << false;
        QTest::newRow("reverse-reaction-sun-free") << Gear::Reverse << true << false;
    }
    void bypassedSetVeiledInClipsAndMovies()
    {
        QFETCH(Gear, gear);
        QFETCH(bool, inputSetCarries);
        QFETCH(bool, reactionSetCarries);
        using transaxle::Member;
        QCOMPARE(media::code::setPassesPower(gear, Member::InputSun), inputSetCarries);
        QCOMPARE(media::code::setPassesPower(gear, Member::ReactionSun), reactionSetCarries);
        const auto gearIndex = size_t(std::find(transaxle::AllGears.begin(), transaxle::AllGears.end(), gear)
                                      - transaxle::AllGears.begin());
        const QImage clip = media::renderFrame(media::gearClips()[gearIndex], 0);
        const QImage flow = media::renderFrame(media::powerFlowMovie(gear), 0);
        const transaxle::ToothTable &teeth = transaxle::teeth();
        struct Set {
            bool carries;
            Member ring;
            int ringTeeth;
            QPointF clipCentre, flowCentre;
        };
        const Set sets[] = {
            {inputSetCarries, Member::InputRing, teeth.input.ring, media::clips::InputSetAt, media::PowerFlowInputSet},
            {reactionSetCarries, Member::InputCarrier, teeth.reaction.ring, media::clips::ReactionSetAt,
             media::PowerFlowReactionSet}};
        for (const Set &set : sets) {
            const QColor code = media::code::colourOf(media::code::memberState(gear, set.ring));
            const QColor expected = set.carries ? code : media::code::bypassed(code);
            // The clip's internal gear: its rim, 12 pixels outside its teeth's tips.
            const double addendum = 0.9 * 2 * media::clips::SetRingPitch / set.ringTeeth;
            const QPointF inClip = set.clipCentre + QPointF(0, media::clips::SetRingPitch + addendum + 6);
            const QColor clipShown = clip.pixelColor(inClip.toPoint());
            QVERIFY2(near(clipShown, expected, 10), qPrintable(QStringLiteral("clip ") + clipShown.name()));
            // The movie's internal gear: a band inside the set's outer radius.
            const QColor flowShown = flow.pixelColor((set.flowCentre + QPointF(0, media::PowerFlowSetRadius - 3)).toPoint());
            QVERIFY2(near(flowShown, expected, 10), qPrintable(QStringLiteral("movie ") + flowShown.name()));
        }
    }

    // Pale has one meaning per look: no bypassed set's tint is a working carrier
    // plate's (the veil), so a student told that the pale set passes no power does
    // not take a working carrier for an idle one.
    void bypassedTintIsNoCarrierPlateTint()
    {
        for (int a = 0; a < media::code::StateCount; ++a)
            for (int b = 0; b < media::code::StateCount; ++b) {
                // 随动's grey has no hue to pale: an idle carrier's plate and an idle
                // member of a bypassed set say the same, "no part of its own".
                if (State(a) == State::Idle && State(b) == State::Idle)
                    continue;
                const QColor plate = media::code::veiled(media::code::colourOf(State(a)));
                const QColor set = media::code::bypassed(media::code::colourOf(State(b)));
                QVERIFY2(!near(plate, set, 16), qPrintable(media::code::wordOf(State(a)) + media::code::wordOf(State(b))
                                                           + plate.name() + set.name()));
            }
    }

    // The converter and the drive chain turn the input shaft in every gear: they
    // wear 输入, not a metal grey that reads as 随动.
    void inputPathWearsTheInputColour_data()
    {
        QTest::addColumn<Gear>("gear");
        QTest::newRow("first") << Gear::First;
        QTest::newRow("reverse") << Gear::Reverse;
    }
    void inputPathWearsTheInputColour()
    {
        QFETCH(Gear, gear);
        const QImage image = media::renderFrame(media::powerFlowMovie(gear), 0);
        const QColor input = media::code::colourOf(State::Driven);
        // The converter's cover, between two of its bolts; the driven sprocket, under its shaft.
        const double a = qDegreesToRadians(30.0), r = 0.84 * media::PowerFlowConverterRadius;
        const QColor cover = image.pixelColor((media::PowerFlowConverter + QPointF(std::cos(a), std::sin(a)) * r).toPoint());
        const QColor sprocket = image.pixelColor(
            (media::PowerFlowSprocket + QPointF(0, 0.55 * media::PowerFlowSprocketRadius)).toPoint());
        QVERIFY2(near(cover, input, 10), qPrintable(cover.name()));
        QVERIFY2(near(sprocket, input, 10), qPrintable(sprocket.name()));
    }

    // One rule gives every member its state, in the gear clips and the movies
    // alike: an overrunning member in 超越's colour, one turning along in 随动's grey.
    void memberStates_data()
    {
        QTest::addColumn<Gear>("gear");
        QTest::addColumn<transaxle::Member>("member");
        QTest::addColumn<State>("state");
        using transaxle::Member;
        QTest::newRow("first-input-sun-driven") << Gear::First << Member::InputSun << State::Driven;
        QTest::newRow("first-input-carrier-turns-along") << Gear::First << Member::InputCarrier << State::Idle;
        QTest::newRow("second-input-sun-overruns") << Gear::Second << Member::InputSun << State::Overrunning;
        QTest::newRow("second-reaction-sun-held") << Gear::Second << Member::ReactionSun << State::Held;
        QTest::newRow("third-output") << Gear::Third << Member::InputRing << State::Output;
        QTest::newRow("fourth-reaction-sun-turns-along") << Gear::Fourth << Member::ReactionSun << State::Idle;
        QTest::newRow("reverse-differential-turns-along") << Gear::Reverse << Member::FinalCarrier << State::Idle;
    }
    void memberStates()
    {
        QFETCH(Gear, gear);
        QFETCH(transaxle::Member, member);
        QFETCH(State, state);
        QCOMPARE(media::code::memberState(gear, member), state);
        // Both the gear clip and the power-flow movie list the state in their legend.
        const media::MovieScene flow = media::powerFlowMovie(gear);
        const media::MovieScene clip = media::gearClips()[size_t(std::find(transaxle::AllGears.begin(),
                                                                            transaxle::AllGears.end(), gear)
                                                                  - transaxle::AllGears.begin())];
        for (const media::MovieScene &scene : {flow, clip}) {
            const std::vector<State> &listed = scene.legend->states;
            QVERIFY2(std::find(listed.begin(), listed.end(), state) != listed.end(), qPrintable(scene.name));
        }
    }

    void speedText_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<QString>("text");
        QTest::newRow("input") << 1.0 << "1.00";
        QTest::newRow("held") << 0.0 << "0.00";
        QTest::newRow("negative-zero") << -0.0 << "0.00";
        QTest::newRow("tiny-backward") << -0.0004 << "0.00";
        QTest::newRow("just-under-half-hundredth") << -0.0049 << "0.00";
        QTest::newRow("half-hundredth-backward") << -0.006 << "-0.01";
        QTest::newRow("reverse-output") << -0.4193 << "-0.42";
        QTest::newRow("overdrive") << 2.1649 << "2.16";
    }
    void speedText()
    {
        QFETCH(double, speed);
        QFETCH(QString, text);
        QCOMPARE(media::kit::speedText(speed), text);
    }

    void speedBarsStayInTheirPanel_data()
    {
        QTest::addColumn<Gear>("gear");
        QTest::newRow("first") << Gear::First;
        QTest::newRow("second") << Gear::Second;
        QTest::newRow("third") << Gear::Third;
        QTest::newRow("fourth-fastest-member") << Gear::Fourth;
        QTest::newRow("reverse-backward-members") << Gear::Reverse;
    }
    void speedBarsStayInTheirPanel()
    {
        QFETCH(Gear, gear);
        using namespace media::clips;
        const transaxle::Speeds speeds = transaxle::memberSpeeds(gear);
        const transaxle::Member rows[SpeedRows] = {transaxle::Member::InputSun, transaxle::Member::InputCarrier,
                                                   transaxle::Member::ReactionSun, transaxle::Member::InputRing,
                                                   transaxle::Member::FinalCarrier};
        // Every bar drawn to one scale: its length over its speed is the same in every row.
        double scale = 0;
        for (int row = 0; row < SpeedRows; ++row) {
            const double speed = speeds[int(rows[row])];
            const QRectF bar = speedBar(row, speed);
            QVERIFY(SpeedPanel.contains(speedBarArea(row)));
            QVERIFY(SpeedPanel.contains(speedNumberBox(row)));
            QVERIFY2(within(speedBarArea(row), bar), qPrintable(QString::number(speed)));
            QVERIFY(!bar.intersects(speedNumberBox(row)));
            QVERIFY(media::kit::speedText(speed) != QLatin1String("-0.00"));
            if (std::abs(speed) < 0.01)
                continue;
            const double perUnit = bar.width() / std::abs(speed);
            if (scale == 0)
                scale = perUnit;
            QVERIFY2(std::abs(perUnit - scale) < 0.5, qPrintable(QString::number(speed)));
        }
    }
};

QTEST_MAIN(TestLessonColours)
#include "tst_lessoncolours.moc"
