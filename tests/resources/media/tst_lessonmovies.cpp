// The eleven lesson movies: embedded, decodable, looping without a seam, and true
// to the gear table and the gear train's kinematics.
#include "resources/media/EmbeddedMedia.h"
#include "transaxle/GearTrain.h"
#include "resources/media/LessonMovies.h"
#include "resources/media/MediaEncoder.h"
#include "MovieDecoding.h"
#include "tests/transaxle/GearRows.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using transaxle::Element;
using transaxle::Gear;
using transaxle::Member;


namespace {

media::MovieScene sceneNamed(const QString &name)
{
    for (auto &m : media::lessonMovies())
        if (m.name == name)
            return m;
    return {};
}

bool near(const QColor &a, const QColor &b, int tolerance = 30)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

class TestLessonMovies : public QObject {
    Q_OBJECT
private slots:
    void embeddedMovies_data();
    void embeddedMovies();
    void loopsWithoutASeam_data();
    void loopsWithoutASeam();
    void hydraulicMovieFillsExactlyTheAppliedElements_data() { addGearRows(); }
    void hydraulicMovieFillsExactlyTheAppliedElements();
    void powerFlowTurnsFollowTheKinematics_data() { addGearRows(); }
    void powerFlowTurnsFollowTheKinematics();
    void circuitGoesUpAndDownThroughTheGears();
    void shiftValvesFollowTheirSignal_data();
    void shiftValvesFollowTheirSignal();
    void circuitLegendNamesItsBoxes_data();
    void circuitLegendNamesItsBoxes();
    void hydraulicCoilLegendNamesTheCoils_data() { addGearRows(); }
    void hydraulicCoilLegendNamesTheCoils();
    void unchangedMovieIsNotWrittenAgain();
};

void TestLessonMovies::embeddedMovies_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("scene");
    QTest::newRow("oil-first-105") << 105 << QStringLiteral("oil-1");
    QTest::newRow("oil-second-106") << 106 << QStringLiteral("oil-2");
    QTest::newRow("oil-third-107") << 107 << QStringLiteral("oil-3");
    QTest::newRow("oil-fourth-108") << 108 << QStringLiteral("oil-4");
    QTest::newRow("oil-reverse-109") << 109 << QStringLiteral("oil-r");
    QTest::newRow("flow-reverse-110") << 110 << QStringLiteral("flow-r");
    QTest::newRow("flow-first-111") << 111 << QStringLiteral("flow-1");
    QTest::newRow("flow-second-112") << 112 << QStringLiteral("flow-2");
    QTest::newRow("flow-third-113") << 113 << QStringLiteral("flow-3");
    QTest::newRow("flow-fourth-114") << 114 << QStringLiteral("flow-4");
    QTest::newRow("circuit-115") << 115 << QStringLiteral("circuit");
}

void TestLessonMovies::embeddedMovies()
{
    QFETCH(int, number);
    QFETCH(QString, scene);
    const media::MovieScene m = sceneNamed(scene);
    QCOMPARE(m.name, scene);
    QFile resource(media::customResourcePath(QStringLiteral("SWF"), number));
    QVERIFY2(resource.open(QIODevice::ReadOnly), qPrintable(resource.fileName()));
    const QByteArray bytes = resource.readAll();
    const media::SwfHeader header = media::readSwfHeader(bytes);
    QVERIFY(header.valid);
    QCOMPARE(header.fileLength, quint32(bytes.size()));
    QCOMPARE(QSize(header.width, header.height), m.size * media::LessonEncodeScale);   // sharp when scaled by two
    QCOMPARE(header.frameRate, double(m.framesPerSecond));
    QCOMPARE(header.frameCount, m.frameCount);
    QVERIFY2(bytes.size() < 40 * 1024 * 1024 / 11, qPrintable(QString::number(bytes.size())));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("movie.swf"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    const Decoded d = decodeAll(path);
    QVERIFY(d.opened);
    QCOMPARE(d.frames, m.frameCount);
    QCOMPARE(d.codec, AV_CODEC_ID_FLV1);
}

void TestLessonMovies::loopsWithoutASeam_data()
{
    QTest::addColumn<QString>("scene");
    for (const auto &m : media::lessonMovies())
        QTest::newRow(qPrintable(m.name)) << m.name;
}

void TestLessonMovies::loopsWithoutASeam()
{
    QFETCH(QString, scene);
    const media::MovieScene m = sceneNamed(scene);
    QVERIFY(m.frameCount > 0);
    // Frame "frameCount" is where the loop starts again: it must be frame 0.
    QCOMPARE(meanDifference(media::renderFrame(m, m.frameCount), media::renderFrame(m, 0)), 0.0);
    // And the movie moves: five frames on, it is not the first frame (a still
    // picture differs by nothing at all).
    const double moved = meanDifference(media::renderFrame(m, 5), media::renderFrame(m, 0));
    QVERIFY2(moved > 0.05, qPrintable(QString::number(moved)));
}

void TestLessonMovies::hydraulicMovieFillsExactlyTheAppliedElements()
{
    QFETCH(Gear, gear);
    const QImage frame = media::renderFrame(media::hydraulicMovie(gear), 0);
    for (Element e : {Element::InputClutch, Element::SecondClutch, Element::ThirdClutch, Element::FourthClutch,
                      Element::ForwardBand, Element::ReverseBand}) {
        const QRectF box = media::hydraulicElementBox(e);
        const QColor fill = frame.pixelColor(int(box.left()) + 5, int(box.center().y()));
        const media::code::State state =
            transaxle::isApplied(gear, e) ? media::code::State::Applied : media::code::State::Released;
        QVERIFY2(near(fill, media::code::colourOf(state), 8),
                 qPrintable(transaxle::elementName(e) + QLatin1Char(' ') + fill.name()));
    }
}

void TestLessonMovies::powerFlowTurnsFollowTheKinematics()
{
    QFETCH(Gear, gear);
    const media::PowerFlowTurns turns = media::powerFlowTurns(gear);
    const transaxle::Speeds speeds = transaxle::memberSpeeds(gear);
    const transaxle::GearApplication &row = transaxle::gearApplication(gear);
    for (int m = 0; m < transaxle::MemberCount; ++m) {
        const double shown = double(turns[m]) / media::PowerFlowInputTurns;
        QVERIFY2(std::abs(shown - speeds[m]) <= 0.5 / media::PowerFlowInputTurns + 1e-9,
                 qPrintable(transaxle::memberName(Member(m))));
    }
    for (Member m : row.driven)
        QCOMPARE(turns[int(m)], media::PowerFlowInputTurns);
    for (Member m : row.held)
        QCOMPARE(turns[int(m)], 0);
    // The output turns backwards in reverse only.
    QCOMPARE(turns[int(Member::InputRing)] < 0, gear == Gear::Reverse);
}

void TestLessonMovies::circuitGoesUpAndDownThroughTheGears()
{
    const media::MovieScene circuit = media::circuitMovie();
    QList<Gear> visited;
    for (int f = 0; f < circuit.frameCount; ++f)
        if (visited.isEmpty() || visited.last() != media::circuitGearAt(f))
            visited << media::circuitGearAt(f);
    const QList<Gear> expected{Gear::First, Gear::Second, Gear::Third, Gear::Fourth,
                               Gear::Third, Gear::Second, Gear::First};
    QCOMPARE(visited, expected);
}

void TestLessonMovies::shiftValvesFollowTheirSignal_data()
{
    QTest::addColumn<int>("valve");
    QTest::newRow("1-2-held-down-by-A-through-the-2-3") << 0;
    QTest::newRow("2-3-held-down-by-B") << 1;
    QTest::newRow("3-4-pushed-up-by-A") << 2;
}

// Signal oil at a valve's end pushes its spool over against the spring; one
// signal state gives one spool position in every gear's movie, and the position
// is the one the shift solenoids give the valve.
void TestLessonMovies::shiftValvesFollowTheirSignal()
{
    QFETCH(int, valve);
    std::optional<bool> upWhenSignalled, upWhenNot;
    for (Gear gear : {Gear::First, Gear::Second, Gear::Third, Gear::Fourth, Gear::Reverse}) {
        const media::ShiftValveLook look = media::hydraulicShiftValves(gear)[size_t(valve)];
        QCOMPARE(look.spoolRight, look.signalled);
        const transaxle::GearApplication &row = transaxle::gearApplication(gear);
        const transaxle::ShiftValves v = transaxle::shiftValves(row.solenoidA, row.solenoidB);
        QCOMPARE(look.up, valve == 0 ? v.valve12 : valve == 1 ? v.valve23 : v.valve34);
        std::optional<bool> &seen = look.signalled ? upWhenSignalled : upWhenNot;
        if (seen)
            QCOMPARE(look.up, *seen);
        seen = look.up;
    }
    // The valve moves: both signal states occur.
    QVERIFY(upWhenSignalled && upWhenNot);
}

void TestLessonMovies::circuitLegendNamesItsBoxes_data()
{
    QTest::addColumn<int>("frame");
    QTest::newRow("first-gear") << 0;
    QTest::newRow("fourth-gear") << 72;
    QTest::newRow("last") << media::circuitMovie().frameCount - 1;
}

// Every frame names what the lit boxes and the dark ones mean (通电 · 断电), its
// swatches in the boxes' very fills: the fluid temperature sensor's box, always live,
// wears the live one.
void TestLessonMovies::circuitLegendNamesItsBoxes()
{
    QFETCH(int, frame);
    const media::MovieScene circuit = media::circuitMovie();
    const QImage image = media::renderFrame(circuit, frame);
    const media::CircuitLegend legend = media::circuitLegend();
    auto near = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 12;
    };
    QVERIFY(!near(legend.live, legend.dead));
    QVERIFY(near(image.pixelColor(legend.liveSwatch.center().toPoint()), legend.live));
    QVERIFY(near(image.pixelColor(legend.deadSwatch.center().toPoint()), legend.dead));
    QVERIFY(near(image.pixelColor(156, 236), legend.live));   // 油温传感器, low in its box, right of its words
    // A speed sensor is powered standing still too: its flat trace says "no signal".
    QVERIFY(near(image.pixelColor(156, 168), legend.live));   // 输出速度传感器
    // The solenoid chart lights only cells that read ON: what is energised now.
    for (const media::CircuitCell &cell : media::circuitChartCells()) {
        const QColor fill = image.pixelColor((cell.box.topLeft() + QPointF(5, 5)).toPoint());
        QVERIFY2(near(fill, legend.live) || near(fill, legend.dead), qPrintable(cell.text + fill.name()));
        if (near(fill, legend.live))
            QCOMPARE(cell.text, QStringLiteral("ON"));
    }
}

// The hydraulic movies name the solenoids' coils as the circuit movie names its
// boxes (通电 · 断电), beside the colour code's legend, and each coil wears the
// swatch of its solenoid's state in the gear.
void TestLessonMovies::hydraulicCoilLegendNamesTheCoils()
{
    QFETCH(Gear, gear);
    const media::MovieScene movie = media::hydraulicMovie(gear);
    const QImage image = media::renderFrame(movie, 0);
    const std::vector<media::code::LegendEntry> entries = media::hydraulicCoilLegend();
    QCOMPARE(entries.size(), size_t(2));
    QCOMPARE(entries[0].word, QStringLiteral("通电"));
    QCOMPARE(entries[1].word, QStringLiteral("断电"));
    const QPointF at = media::hydraulicCoilLegendAt();
    const QRectF bounds = media::code::entriesBounds(media::code::LegendLayout::Row, at, 2);
    QVERIFY(QRectF(0, 0, media::LessonMovieWidth, media::LessonMovieHeight).contains(bounds));
    QVERIFY(!bounds.intersects(media::code::legendBounds(*movie.legend)));
    const std::vector<QRectF> swatches = media::code::entrySwatches(media::code::LegendLayout::Row, at, 2);
    for (size_t i = 0; i < 2; ++i)
        QVERIFY(near(image.pixelColor(swatches[i].center().toPoint()), entries[i].colour, 8));
    const transaxle::GearApplication &row = transaxle::gearApplication(gear);
    for (bool b : {false, true}) {
        // The pixel row between the coil's top edge and its first winding.
        const QRectF coil = media::hydraulicCoil(b);
        const QColor shown = image.pixelColor(int(coil.center().x()), int(coil.top()) + 1);
        const bool energised = b ? row.solenoidB : row.solenoidA;
        QVERIFY2(near(shown, entries[energised ? 0 : 1].colour, 8), qPrintable(shown.name()));
    }
}

void TestLessonMovies::unchangedMovieIsNotWrittenAgain()
{
    QColor colour = Qt::red;
    const auto scene = [&colour] {
        return media::MovieScene{QStringLiteral("plain"), QSize(64, 48), 10, 4,
                                 [colour](QPainter &p, int f) { p.fillRect(QRect(0, 0, 16 * (f + 1), 48), colour); }};
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plain.swf"));
    QString error;
    QVERIFY2(media::encodeMovie(scene(), media::Container::Swf, path, &error), qPrintable(error));
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
    file.close();

    QVERIFY2(media::encodeMovie(scene(), media::Container::Swf, path, &error), qPrintable(error));
    QCOMPARE(QFileInfo(path).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());

    colour = Qt::blue;   // a changed frame is encoded again
    QVERIFY2(media::encodeMovie(scene(), media::Container::Swf, path, &error), qPrintable(error));
    QVERIFY(QFileInfo(path).lastModified() > old);

    QFile::remove(path);   // and so is a movie that has gone, though its digest stayed
    QVERIFY2(media::encodeMovie(scene(), media::Container::Swf, path, &error), qPrintable(error));
    QVERIFY(QFileInfo::exists(path));
}

QTEST_MAIN(TestLessonMovies)
#include "tst_lessonmovies.moc"
