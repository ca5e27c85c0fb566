// What the lesson clips draw. The clutch and brake principle clips: the
// single-plate clutch's release lever pivots on its cover; the multi-plate
// clutch's piston presses its plates against the backing plate while hub and
// backing plate stay put; in both the clutch and the brake servo the oil sits
// behind the piston and the return spring on the other side; every name tag's
// leader ends on the part it names, no two tags cover each other, every tag
// stands 10 pixels or more inside the frame, and the part card covers nothing. The
// structure clips: each ends on a picture that shows every part, with a count
// that matches the parts named.
#include "resources/assembly/AssemblyArt.h"
#include "resources/assembly/PartViews.h"
#include "resources/media/MediaEncoder.h"
#include "resources/media/MovieKit.h"
#include "resources/media/Scenes.h"
#include "resources/media/clips/PrincipleClips.h"
#include "resources/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <QTest>

Q_DECLARE_METATYPE(art::parts::ViewSide)

using media::clips::BandBrake;
using media::clips::Leader;
using media::clips::MultiPlateClutch;
using media::clips::NamedPart;
using media::clips::SinglePlateClutch;

namespace {

struct Drawing {
    std::vector<NamedPart> parts;
    std::vector<Leader> leaders;
};

// `apply`: how far the clutch or brake is applied; for the single-plate clutch,
// which springs apply, how far it is released.
Drawing drawingOf(const QString &name, double apply)
{
    if (name == QLatin1String("single-plate")) {
        const SinglePlateClutch c = media::clips::singlePlateClutch(apply);
        return {c.parts(), c.leaders};
    }
    if (name == QLatin1String("multi-plate")) {
        const MultiPlateClutch c = media::clips::multiPlateClutch(apply);
        return {c.parts(), c.leaders};
    }
    const BandBrake b = media::clips::bandBrake(apply);
    return {b.parts(), b.leaders};
}

} // namespace

class TestClipDrawings : public QObject {
    Q_OBJECT
private slots:
    void packAgainstBackingPlate_data()
    {
        QTest::addColumn<double>("apply");
        QTest::addColumn<bool>("touches");
        QTest::newRow("released-plates-stand-apart") << 0.0 << false;
        QTest::newRow("half-applied-still-clear") << 0.5 << false;
        QTest::newRow("applied-pack-touches-backing-plate") << 1.0 << true;
    }
    void packAgainstBackingPlate()
    {
        QFETCH(double, apply);
        QFETCH(bool, touches);
        const MultiPlateClutch c = media::clips::multiPlateClutch(apply);
        const double clearance = c.backingPlate.left() - c.plates.back().right();
        QVERIFY2(clearance >= -1e-9, qPrintable(QString::number(clearance)));
        QCOMPARE(clearance < 1e-9, touches);
        // The piston's finger always rests on the first plate; the plates never overlap.
        QCOMPARE(c.pistonFinger.right(), c.plates.front().left());
        for (size_t i = 1; i < c.plates.size(); ++i) {
            QVERIFY(c.plates[i].left() >= c.plates[i - 1].right() - 1e-9);
            QCOMPARE(c.plates[i].left() - c.plates[i - 1].right() < 1e-9, touches);
        }
    }

    void hubDrumAndBackingPlateStayPut()
    {
        const MultiPlateClutch released = media::clips::multiPlateClutch(0);
        for (double apply : {0.3, 0.7, 1.0}) {
            const MultiPlateClutch c = media::clips::multiPlateClutch(apply);
            QCOMPARE(c.clutchHub, released.clutchHub);
            QCOMPARE(c.hubShaft, released.hubShaft);
            QCOMPARE(c.backingPlate, released.backingPlate);
            QCOMPARE(c.drumShell, released.drumShell);
            QCOMPARE(c.springRetainer, released.springRetainer);
            QVERIFY(c.piston.left() > released.piston.left());
        }
    }

    void oilBehindThePistonSpringInFront_data()
    {
        QTest::addColumn<QString>("drawing");
        QTest::newRow("multi-plate-clutch") << "multi-plate";
        QTest::newRow("brake-servo") << "brake";
    }
    void oilBehindThePistonSpringInFront()
    {
        QFETCH(QString, drawing);
        // Along the piston's stroke: +1 when applying moves it right, -1 left.
        struct Servo {
            QRectF oil, piston, spring;
        };
        auto servoOf = [&](double apply) {
            if (drawing == QLatin1String("multi-plate")) {
                const MultiPlateClutch c = media::clips::multiPlateClutch(apply);
                return Servo{c.oilChamber, c.piston, c.returnSpring};
            }
            const BandBrake b = media::clips::bandBrake(apply);
            return Servo{b.oilChamber, b.piston, b.returnSpring};
        };
        const Servo released = servoOf(0), applied = servoOf(1);
        const double stroke = applied.piston.center().x() - released.piston.center().x();
        QVERIFY(std::abs(stroke) > 1);
        for (const Servo &s : {released, applied}) {
            // The oil touches the piston on the face away from the stroke, the spring on the face toward it.
            const bool right = stroke > 0;
            QCOMPARE(right ? s.oil.right() : s.oil.left(), right ? s.piston.left() : s.piston.right());
            QCOMPARE(right ? s.spring.left() : s.spring.right(), right ? s.piston.right() : s.piston.left());
        }
        // Oil fills as the piston applies; the spring is squeezed.
        QVERIFY(applied.oil.width() > released.oil.width());
        QVERIFY(applied.spring.width() < released.spring.width());
    }

    void bandClosesOnTheDrum()
    {
        const BandBrake released = media::clips::bandBrake(0), applied = media::clips::bandBrake(1);
        QCOMPARE(applied.bandInner, applied.drumRadius + 1);
        QVERIFY(released.bandInner > released.drumRadius + 5);
        // The anchored end stays; the apply end moves toward it, pushed by the rod.
        QCOMPARE(applied.anchorEndX, released.anchorEndX);
        QVERIFY(applied.applyEndX < released.applyEndX);
        QCOMPARE(applied.cylinder, released.cylinder);
        for (const BandBrake &b : {released, applied}) {
            QCOMPARE(b.rod.p1().x(), b.applyLug.right());
            QCOMPARE(b.rod.p2().x(), b.piston.left());
        }
    }

    void everyTagPointsAtItsPart_data()
    {
        QTest::addColumn<QString>("drawing");
        QTest::addColumn<double>("apply");
        QTest::newRow("single-plate-engaged") << "single-plate" << 0.0;
        QTest::newRow("single-plate-releasing") << "single-plate" << 0.5;
        QTest::newRow("single-plate-released") << "single-plate" << 1.0;
        QTest::newRow("multi-plate-released") << "multi-plate" << 0.0;
        QTest::newRow("multi-plate-applying-oil-tag-inside") << "multi-plate" << 0.5;
        QTest::newRow("multi-plate-applied") << "multi-plate" << 1.0;
        QTest::newRow("brake-released") << "brake" << 0.0;
        QTest::newRow("brake-applying") << "brake" << 0.5;
        QTest::newRow("brake-applied") << "brake" << 1.0;
    }
    void everyTagPointsAtItsPart()
    {
        QFETCH(QString, drawing);
        QFETCH(double, apply);
        const Drawing d = drawingOf(drawing, apply);
        QVERIFY(!d.leaders.empty());
        // Below the title bar, above the caption, and 10 pixels or more inside the
        // frame's sides: a player that crops the picture a little cuts no name.
        const QRectF frame(10, 40, 620, 394);
        std::vector<QRectF> tags;
        for (const Leader &l : d.leaders) {
            const auto part = std::find_if(d.parts.begin(), d.parts.end(),
                                           [&](const NamedPart &p) { return p.name == l.name; });
            QVERIFY2(part != d.parts.end(), qPrintable(l.name + QStringLiteral(" names no part")));
            QVERIFY2(part->shape.contains(l.target), qPrintable(l.name));
            const QRectF tag = media::kit::tagRect(l.tag, l.name, media::clips::LeaderTagSize);
            QVERIFY2(frame.contains(tag), qPrintable(l.name + QStringLiteral(" %1..%2").arg(tag.left()).arg(tag.right())));
            for (const QRectF &other : tags)
                QVERIFY2(!other.intersects(tag), qPrintable(l.name));
            tags.push_back(tag);
        }
    }

    void leverPivotsOnTheCover_data()
    {
        QTest::addColumn<double>("release");
        QTest::newRow("engaged") << 0.0;
        QTest::newRow("releasing") << 0.5;
        QTest::newRow("released") << 1.0;
    }
    void leverPivotsOnTheCover()
    {
        QFETCH(double, release);
        const SinglePlateClutch c = media::clips::singlePlateClutch(release);
        const SinglePlateClutch engaged = media::clips::singlePlateClutch(0);
        // The pin sits in the cover, and the cover does not move.
        QVERIFY(c.cover().contains(c.pivot));
        QCOMPARE(c.pivot, engaged.pivot);
        QCOMPARE(c.cover(), engaged.cover());
        // Away from its pin the lever (5 pixels thick) stays 2 pixels or more clear
        // of the cover: drawn in one grey, lever and cover must not read as joined.
        QPainterPathStroker stroke;
        stroke.setWidth(5 + 2 * 2);
        for (const QLineF &arm : {c.leverToBearing, c.leverToPlate}) {
            QVERIFY(arm.length() > 20);
            QPainterPath away;
            away.moveTo(arm.pointAt(22 / arm.length()));
            away.lineTo(arm.p2());
            QVERIFY2(!stroke.createStroke(away).intersects(c.cover()), qPrintable(QString::number(arm.angle())));
        }
        // The arms are one straight lever; the bearing end rests on the bearing,
        // the other end holds the pressure plate's lug.
        QVERIFY(std::abs(c.leverToBearing.angleTo(c.leverToPlate) - 180) < 1e-6);
        QVERIFY(c.releaseBearing.adjusted(-1, -1, 1, 1).contains(c.leverToBearing.p2()));
        QCOMPARE(c.plateLug.p1().x(), c.pressurePlate.right());
        QCOMPARE(c.plateLug.p2(), c.leverToPlate.p2());
        // What the lever's end travels, the pressure plate travels, off the driven plate.
        const double leverTravel = c.leverToPlate.p2().x() - engaged.leverToPlate.p2().x();
        const double plateTravel = c.pressurePlate.left() - engaged.pressurePlate.left();
        QVERIFY(std::abs(leverTravel - plateTravel) < 1e-9);
        QCOMPARE(engaged.pressurePlate.left(), engaged.rearFacing.right());
        QCOMPARE(c.pressurePlate.left() > c.rearFacing.right(), release > 0);
    }

    void partCardCoversNothing_data()
    {
        QTest::addColumn<QString>("drawing");
        // The card shows while each part begins: the single-plate clutch engaged,
        // the multi-plate clutch released.
        QTest::newRow("single-plate-card") << "single-plate";
        QTest::newRow("multi-plate-card") << "multi-plate";
    }
    void partCardCoversNothing()
    {
        QFETCH(QString, drawing);
        using media::clips::PartCard;
        QVERIFY(QRectF(10, 40, 620, 394).contains(PartCard));
        QVERIFY(!PartCard.intersects(media::clips::EndViewArea));
        const Drawing d = drawingOf(drawing, 0);
        for (const NamedPart &part : d.parts)
            QVERIFY2(!part.shape.intersects(PartCard), qPrintable(part.name));
        for (const Leader &l : d.leaders) {
            QVERIFY2(!media::kit::tagRect(l.tag, l.name, media::clips::LeaderTagSize).intersects(PartCard),
                     qPrintable(l.name));
            QPainterPath line;
            line.moveTo(l.tag);
            line.lineTo(l.target);
            QVERIFY2(!line.intersects(PartCard), qPrintable(l.name));
        }
    }

    void structureClipsNameEachPartOnce_data()
    {
        QTest::addColumn<QString>("clip");
        QTest::newRow("planetary-long-names") << "PlanetGear_C";
        QTest::newRow("c1c3-numbered-rings") << "Clutch13_C";
        QTest::newRow("c4") << "Clutch4_C";
        QTest::newRow("differential") << "Diff_C";
        QTest::newRow("c2-two-pressure-plates") << "Clutch2_C";
        QTest::newRow("transaxle-band-with-slash") << "Assemble_C";
        QTest::newRow("brake-bands") << "Brake_C";
        QTest::newRow("converter") << "TorqueConvert_C";
    }
    void structureClipsNameEachPartOnce()
    {
        QFETCH(QString, clip);
        std::optional<media::MovieScene> scene;
        for (const media::MovieScene &s : media::structureClips())
            if (s.name == clip)
                scene = s;
        QVERIFY(scene);
        // The names the build's captions give: the base alone, then "k/n  <part>".
        QString baseName;
        QStringList built;
        for (int f = 0; f < scene->frameCount; ++f) {
            const QString words = media::structureClipCaption(clip, f);
            if (words.startsWith(QStringLiteral("基础件  ")))
                baseName = words.mid(5);
            const QString head = words.section(QStringLiteral("  "), 0, 0);
            bool numbered = false;
            const int k = head.section(QLatin1Char('/'), 0, 0).toInt(&numbered);
            if (!head.contains(QLatin1Char('/')) || !numbered)
                continue;
            while (built.size() < k)
                built << QString();
            built[k - 1] = words.section(QStringLiteral("  "), 1);
        }
        if (!baseName.isEmpty())
            built.prepend(baseName);
        QVERIFY(!built.contains(QString()));
        // The exploded view names the same parts by the same names, each tag 10
        // pixels or more inside the clip's sides.
        QStringList tagged;
        for (const media::ClipTag &t : media::structureClipTags(clip)) {
            tagged << t.name;
            QVERIFY2(QRectF(10, 0, 620, 480).contains(t.tag), qPrintable(t.name));
        }
        QCOMPARE(tagged.size(), built.size());
        QStringList sortedTags = tagged, sortedBuilt = built;
        sortedTags.sort();
        sortedBuilt.sort();
        QCOMPARE(sortedTags, sortedBuilt);
    }

    void breakLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");   // in characters of the font
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("fits-one-line") << "内外圈一起转动" << 8.0 << QStringList{QStringLiteral("内外圈一起转动")};
        QTest::newRow("even-split") << "一二三四五六" << 3.0 << QStringList{QStringLiteral("一二三"), QStringLiteral("四五六")};
        QTest::newRow("last-character-alone-takes-one-along")
            << "一二三四五六七" << 6.0 << QStringList{QStringLiteral("一二三四五"), QStringLiteral("六七")};
        QTest::newRow("comma-never-starts-a-line")
            << "一二三四，五六" << 4.0 << QStringList{QStringLiteral("一二三"), QStringLiteral("四，五六")};
    }
    void breakLines()
    {
        QFETCH(QString, text);
        QFETCH(double, width);
        QFETCH(QStringList, lines);
        const QFont font = art::theme::font(14);
        QCOMPARE(media::kit::breakLines(text, font, width * QFontMetricsF(font).horizontalAdvance(QChar(0x4e00)) + 0.5),
                 lines);
    }

    void keyStepsLeaveNoCharacterAlone_data()
    {
        QTest::addColumn<QString>("clip");
        QTest::newRow("lock") << "SingleClutch_Lock";
        QTest::newRow("freewheel") << "SingleClutch_open";
        QTest::newRow("overrun") << "SingleClutch_Excess";
    }
    void keyStepsLeaveNoCharacterAlone()
    {
        QFETCH(QString, clip);
        const std::vector<media::KeyStep> steps = media::oneWayClutchKeySteps(clip);
        QCOMPARE(steps.size(), size_t(3));
        const QFontMetricsF metrics(art::theme::font(14));
        const QRectF key = media::oneWayClutchKey();
        for (size_t i = 0; i < steps.size(); ++i) {
            const media::KeyStep &step = steps[i];
            QCOMPARE(step.number, QStringLiteral("%1.").arg(i + 1));
            QCOMPARE(step.lineBoxes.size(), size_t(step.lines.size()));
            QVERIFY(key.contains(step.numberBox));
            for (int l = 0; l < step.lines.size(); ++l) {
                const QString &line = step.lines[l];
                const QRectF &box = step.lineBoxes[size_t(l)];
                QVERIFY2(line.size() > 1, qPrintable(step.lines.join(QLatin1Char('|'))));
                QVERIFY2(metrics.horizontalAdvance(line) <= box.width(), qPrintable(line));
                QVERIFY(key.contains(box));
                // A hanging indent: every line under the first line's words, clear of the number.
                QVERIFY2(box.left() >= step.numberBox.left() + metrics.horizontalAdvance(step.number), qPrintable(line));
                QCOMPARE(box.left(), step.lineBoxes.front().left());
                // The lesson's texts call them balls: so do the clips.
                QVERIFY2(!line.contains(QStringLiteral("滚柱")), qPrintable(line));
            }
        }
        // One gap between steps, whether a step takes one line or two.
        const double gap = steps[1].numberBox.top() - steps[0].lineBoxes.back().bottom();
        QVERIFY(gap > 0);
        QCOMPARE(steps[2].numberBox.top() - steps[1].lineBoxes.back().bottom(), gap);
    }

    void brakeBandsWrapTheDrum_data()
    {
        QTest::addColumn<art::parts::ViewSide>("side");
        QTest::newRow("open-end-towards-viewer") << art::parts::ViewSide::Right;
        QTest::newRow("closed-end-towards-viewer") << art::parts::ViewSide::Left;
    }
    void brakeBandsWrapTheDrum()
    {
        QFETCH(art::parts::ViewSide, side);
        const art::ClipAssembly &brake = media::brakeClipAssembly();
        QCOMPARE(brake.parts.size(), size_t(4));
        // As the closing frames draw it: the parts where they were fitted, at twice
        // the design size.
        constexpr double Scale = 2;
        const QPointF origin(400, 300);
        QImage image(800, 600, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            art::parts::drawThreeQuarter(p, brake.parts, origin, Scale, side);
        }
        // The drum's near face: its rim's outline at the end nearest the viewer,
        // a pixel in from the rim's edge against antialiasing.
        const art::parts::Placed &drum = brake.parts.front();
        const art::parts::Body &shell = drum.model->bodies.front();
        const double nearEnd = drum.axial + (side == art::parts::ViewSide::Left ? shell.a0 : shell.a1);
        const QRectF disc = art::parts::threeQuarterDisc(nearEnd, shell.rOut, side);
        QPainterPath face;
        face.addEllipse(QRectF(origin + disc.topLeft() * Scale, disc.size() * Scale).adjusted(2, 2, -2, -2));
        int inside = 0, outside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                const bool lining = c.red() > c.blue() + 25 && c.red() > c.green();
                (face.contains(QPointF(x + 0.5, y + 0.5)) ? inside : outside) += lining;
            }
        QCOMPARE(inside, 0);
        QVERIFY2(outside > 2000, qPrintable(QString::number(outside)));   // the bands are there, round it
    }

    void structureClipsEndShowingEveryPart_data()
    {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<bool>("apart");
        QTest::addColumn<int>("parts");   // drawn and named, the base included
        QTest::addColumn<QString>("base");   // named first and alone, not counted by the build
        QTest::newRow("planetary-drum-would-hide-carrier") << "PlanetGear_C" << true << 5 << "输入轴";
        QTest::newRow("c1c3-plates-would-hide-pistons") << "Clutch13_C" << true << 16 << "C1C3鼓";
        QTest::newRow("c4-plates-would-hide-piston") << "Clutch4_C" << true << 6 << "C4壳体";
        QTest::newRow("differential-case-would-hide-gears") << "Diff_C" << true << 9 << "差速器壳";
        QTest::newRow("c2-plates-would-hide-piston") << "Clutch2_C" << true << 9 << "C2鼓";
        QTest::newRow("transaxle-shows-its-parts-assembled") << "Assemble_C" << false << 13 << "主轴";
        QTest::newRow("brake-bands-show-assembled-no-base") << "Brake_C" << false << 4 << "";
        QTest::newRow("converter-cover-would-hide-turbine") << "TorqueConvert_C" << true << 6 << "前盖";
    }
    void structureClipsEndShowingEveryPart()
    {
        QFETCH(QString, clip);
        QFETCH(bool, apart);
        QFETCH(int, parts);
        QFETCH(QString, base);
        QCOMPARE(media::structureClipEndsApart(clip), apart);
        std::optional<media::MovieScene> scene;
        for (const media::MovieScene &s : media::structureClips())
            if (s.name == clip)
                scene = s;
        QVERIFY(scene);
        // The last frame names the count of what is drawn and named, and the base
        // with it where the build's "k/n" left it out.
        const int last = scene->frameCount - 1;
        const QString title = media::structureClipCaption(clip, last).section(QStringLiteral("，"), 0, 0);
        const QString count = QStringLiteral("%1，共 %2 个零件").arg(title).arg(parts);
        QCOMPARE(media::structureClipCaption(clip, last),
                 base.isEmpty() ? count : count + QStringLiteral("（含%1）").arg(base));
        QCOMPARE(media::structureClipTags(clip).size(), size_t(parts));
        // The build counts the parts it fits: "k/n" with n the parts less the base.
        for (int f = 0; f < last; ++f) {
            const QString head = media::structureClipCaption(clip, f).section(QStringLiteral("  "), 0, 0);
            if (head.contains(QLatin1Char('/')))
                QCOMPARE(head.section(QLatin1Char('/'), 1).toInt(), base.isEmpty() ? parts : parts - 1);
        }
        // And it shows the parts as they stood apart with their names, or as they
        // stood assembled before the closing began.
        int apartFrame = -1, assembledFrame = -1;
        for (int f = last; f >= 0; --f) {
            const QString words = media::structureClipCaption(clip, f);
            if (words == title + QStringLiteral("的各个零件"))
                apartFrame = f;
            if (words == title && assembledFrame < 0)
                assembledFrame = f;
        }
        QVERIFY(apartFrame > 0 && assembledFrame > 0);
        const QRect drawing(0, 42, 640, 270);   // below the banner, above the caption
        const QImage end = media::renderFrame(*scene, last).copy(drawing);
        QCOMPARE(end == media::renderFrame(*scene, apartFrame).copy(drawing), apart);
        QCOMPARE(end == media::renderFrame(*scene, assembledFrame).copy(drawing), !apart);
    }
};

QTEST_MAIN(TestClipDrawings)
#include "tst_clipdrawings.moc"
