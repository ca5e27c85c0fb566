// The rules of the assembly engine against the real catalogue: target test, side
// rule, failures and system fitting, scoring, progress texts, views, clock, shuffle;
// and the same rules reached by keyboard.
#include "assembly/ExerciseEngine.h"
#include "assembly/KeyboardCarry.h"

#include <QTest>

using namespace assembly;
using namespace catalogue;

namespace {

// Every Run loads its exercise at this reading, so TickClock(startMs + n) stands for n
// milliseconds since the start, and a reading below startMs stands for a moment before it, as in
// the clock rows.
const qint64 startMs = 5'000'000;   // the monotonic clock at the start, milliseconds

// A display that keeps what the engine tells it: each score message text, whether the clock was
// still running when that message was shown, and the number of close requests. The engine pointer
// must be set before the engine can show a message, because showScoreMessage reads the screen
// through it.
struct Recorder : ExerciseDisplay {
    const ExerciseEngine *engine = nullptr;
    QStringList messages;
    QList<bool> clockRunningAtMessage;
    int closes = 0;
    std::function<void()> whileMessageOpen;   // e.g. a clock tick arriving meanwhile
    // The hook runs inside this call, so anything it does happens while the engine is still in the
    // middle of showing the message.
    void showScoreMessage(const QString &text) override
    {
        messages << text;
        clockRunningAtMessage << engine->screen().clockRunning;
        if (whileMessageOpen)
            whileMessageOpen();
    }
    void closeRequested() override { ++closes; }
};

// One open exercise window's engine with a recording display.
struct Run {
    // Uses the window's practice settings. The default seed 7 is the one lostReleaseEndsDrag
    // passes again to ResetExercise to get the same tray slots.
    explicit Run(const QString &window, quint32 seed = 7)
        : Run(*exerciseDefinition(window), RunSettings::practice(*exerciseDefinition(window)), seed) {}
    // display is declared before engine, so it is built first and outlives the engine that holds
    // its address. The recorder gets its engine pointer before LoadExercise, so anything shown
    // from then on can already read the screen.
    Run(const ExerciseDefinition &definition, const RunSettings &settings, quint32 seed = 7)
        : engine(definition, settings, &display)
    {
        display.engine = &engine;
        engine.LoadExercise(seed, startMs);
    }
    const ExerciseDefinition &def() const { return engine.definition(); }
    Recorder display;
    ExerciseEngine engine;
};

// Integer halves of the target rectangle. For planetary part 0 (4800, 3030, 1095 x 2835) this
// gives (4800 + 547, 3030 + 1417) = (5347, 4447), the centre row of centreInTarget.
QPoint targetCentre(const ExerciseDefinition &d, int k)
{
    const TwipsRect &t = d.parts[k].target;
    return QPoint(t.left + t.width / 2, t.top + t.height / 2);
}

// Press part k, one drag step at `from`, a last one at `at`, release.
void drag(ExerciseEngine &e, int k, QPoint from, QPoint at)
{
    // The movement from `from` to `at` is the one the side rule judges; the direction rows show
    // that only this last movement decides the side.
    e.PressPart(k);
    e.DragStep(k, from);
    e.DragStep(k, at);
    e.ReleasePart(k);
}

// A last movement of 600 twips towards the target from the prescribed side.
QPoint approachOffset(const ExerciseEngine &e)
{
    // For a FromRight exercise the drag starts 600 twips right of the target, so the last movement
    // runs leftwards; FromLeft mirrors this.
    return e.settings().approachSide == ApproachSide::FromRight ? QPoint(600, 0) : QPoint(-600, 0);
}

// Fits part k the way a student would: it ends on the target's centre, with the last movement from
// the prescribed side. It fits only if k is the part the engine expects next; otherwise it counts
// as a wrong-part failure.
void fitByStudent(ExerciseEngine &e, int k)
{
    const QPoint at = targetCentre(e.definition(), k);
    drag(e, k, at + approachOffset(e), at);
}

// The same drop with the offset negated, so the last movement runs away from the prescribed side
// while the centre still lands inside the target.
void dropFromWrongSide(ExerciseEngine &e, int k)
{
    const QPoint at = targetCentre(e.definition(), k);
    drag(e, k, at - approachOffset(e), at);
}

// There is no DragStep between press and release. The tests count this as a failed attempt that
// leaves the part in its slot, as pressReleaseWithoutMoving checks.
void pressAndRelease(ExerciseEngine &e, int k)
{
    e.PressPart(k);
    e.ReleasePart(k);
}

// A point inside no target of the exercise (the tray column on the left).
const QPoint nowhere(300, 8000);

// One failed attempt described as "<kind>-<part>": tray (press and release),
// nowhere (dropped on the free screen), own (on its own target from the right side),
// side (on its own target from the wrong side).
void fail(ExerciseEngine &e, const QString &attempt)
{
    // Splits for example "side-14" into kind "side" and part 14; a missing number becomes 0
    // through toInt.
    const QString kind = attempt.section('-', 0, 0);
    const int k = attempt.section('-', 1, 1).toInt();
    // "own" uses the student's route, so it fails only because the part named is not the one
    // expected; on the expected part it would fit instead.
    if (kind == "tray")
        pressAndRelease(e, k);
    else if (kind == "nowhere")
        drag(e, k, nowhere + QPoint(100, 0), nowhere);
    else if (kind == "own")
        fitByStudent(e, k);
    else if (kind == "side")
        dropFromWrongSide(e, k);
    else
        QFAIL(qPrintable("unknown attempt " + attempt));
}

// The top-left corner of the part's picture as the screen holds it, not its centre. It is compared
// before and after to see whether a part went back to its tray slot.
QPointF position(const ExerciseEngine &e, int k)
{
    return QPointF(e.screen().parts[k].left, e.screen().parts[k].top);
}

// Arrows until the pointer (the carried part's centre) is over part k's target, the
// last arrow coming from `side` ("left": a Right arrow, "right": a Left arrow), fine
// (Shift) or not. The pointer ends less than one step past the target's centre.
void arrowsOntoTarget(KeyboardCarry &carry, const ExerciseDefinition &d, int k, const QString &side, bool fine)
{
    const TwipsRect &t = d.parts[k].target;
    const QPointF centre(t.left + t.width / 2.0, t.top + t.height / 2.0);
    const double step = KeyboardCarry::StepTwips;
    // Vertical arrows come first, until the pointer is within half a step of the centre's y, so
    // the horizontal arrows need no vertical correction afterwards.
    while (carry.pointer().y() < centre.y() - step / 2)
        carry.step(CarryDirection::Down, false);
    while (carry.pointer().y() > centre.y() + step / 2)
        carry.step(CarryDirection::Up, false);
    const double last = fine ? carry.fineStepTwips() : step;
    // Where the last arrow starts: `last` beyond the centre on the approach side.
    const double from = side == "right" ? centre.x() + last : centre.x() - last;
    // sign lets both sides share the same loops: for "right" it is 1, and the pointer must end
    // just right of `from`.
    const double sign = side == "right" ? 1.0 : -1.0;
    // After both loops the pointer lies in (from, from + step] on the approach side: the first
    // loop walks in while it is more than a step out, and the second walks out while it is at or
    // past `from`. For side "right", centre x c and whole steps s, from is c + s, the pointer ends
    // in (c + s, c + 2s], and the last Left arrow leaves it in (c, c + s].
    while ((carry.pointer().x() - from) * sign > step)
        carry.step(sign > 0 ? CarryDirection::Left : CarryDirection::Right, false);
    while ((carry.pointer().x() - from) * sign <= 0)
        carry.step(sign > 0 ? CarryDirection::Right : CarryDirection::Left, false);
    // This is the one arrow whose direction the side rule judges; with fine set it moves only
    // fineStepTwips.
    carry.step(sign > 0 ? CarryDirection::Left : CarryDirection::Right, fine);
}

// Keys as a student presses them on part k: "pick" (Enter: picked up), "drop"
// (Enter: put down where it is), "esc" (carried back to its slot), "down" (one Down
// arrow), "over-left" / "over-right" (arrows onto its target, the last one coming
// from that side; "-fine": the last one with Shift).
void pressKeys(KeyboardCarry &carry, const ExerciseDefinition &d, int k, const QStringList &keys)
{
    // Each key acts on the engine at once through the carry. A "pick" must succeed or the row
    // fails; the other keys are not checked here.
    for (const QString &key : keys) {
        if (key == "pick")
            QVERIFY(carry.pickUp(k));
        else if (key == "drop")
            carry.drop();
        else if (key == "esc")
            carry.putBack();
        else if (key == "down")
            carry.step(CarryDirection::Down, false);
        else if (key.startsWith("over-"))
            arrowsOntoTarget(carry, d, k, key.section('-', 1, 1), key.endsWith("-fine"));
        else
            QFAIL(qPrintable("unknown key " + key));
    }
}

} // namespace

// Each data-driven slot has a _data function that builds its rows. Every test builds its own Run,
// so no state carries over between rows or tests.
class EngineTest : public QObject {
    Q_OBJECT
private slots:
    void centreInTarget_data();
    void centreInTarget();
    void directionRule_data();
    void directionRule();
    void wrongPartOnOwnTarget();
    void partOnAnotherPartsTarget();
    void pressReleaseWithoutMoving();
    void threeFailuresFitExpectedPart_data();
    void threeFailuresFitExpectedPart();
    void recordsToPoints_data();
    void recordsToPoints();
    void progressText_data();
    void progressText();
    void completionViewStep_data();
    void completionViewStep();
    void c1c3StartPicture_data();
    void c1c3StartPicture();
    void housingHasNoViews();
    void restartAfterCompletion();
    void activationClearsDirection();
    void shuffleFirstFreeSlot_data();
    void shuffleFirstFreeSlot();
    void shuffleWithSeeds();
    void trayFollowsSlotOrder();
    void clock_data();
    void clock();
    void scoreMessageAndClock_data();
    void scoreMessageAndClock();
    void frameColourWhileDragging_data();
    void frameColourWhileDragging();
    void differentialPartPictures();
    void secondPressMidDragKeepsOrigin();
    void closeMidDrag();
    void examSettings();
    void timeLimit_data();
    void timeLimit();
    void tickWhileScoreMessageOpen();
    void lostReleaseEndsDrag_data();
    void lostReleaseEndsDrag();
    void keyboardCarry_data();
    void keyboardCarry();
    void keyboardStepsFollowTheScale_data();
    void keyboardStepsFollowTheScale();
};

void EngineTest::centreInTarget_data()
{
    // Planetary part 0: picture 1035 x 1155, target 4800, 3030, 1095 x 2835.
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<bool>("inside");
    // The rows bound the target strictly on all four sides. x is inside from 4801 to 5894, and
    // 5895 = 4800 + 1095 is already outside; y is inside from 3031 to 5864, and 5865 = 3030 + 2835
    // is outside.
    QTest::newRow("centre-inside") << QPoint(5347, 4447) << true;
    QTest::newRow("just-inside-left") << QPoint(4801, 4447) << true;
    QTest::newRow("just-inside-right") << QPoint(5894, 4447) << true;
    QTest::newRow("just-inside-top") << QPoint(5347, 3031) << true;
    QTest::newRow("just-inside-bottom") << QPoint(5347, 5864) << true;
    QTest::newRow("edge-left-outside") << QPoint(4800, 4447) << false;
    QTest::newRow("edge-right-outside") << QPoint(5895, 4447) << false;
    QTest::newRow("edge-top-outside") << QPoint(5347, 3030) << false;
    QTest::newRow("edge-bottom-outside") << QPoint(5347, 5865) << false;
    QTest::newRow("far-outside") << QPoint(9000, 8000) << false;
}

void EngineTest::centreInTarget()
{
    QFETCH(QPoint, pointer);
    QFETCH(bool, inside);
    Run run("frmzpxgear");
    run.engine.PressPart(0);
    // Planetary part 0 is approached from the right, so the side rule holds and only the centre
    // test decides the fit.
    run.engine.DragStep(0, pointer + QPoint(600, 0));   // the last step comes from the right
    run.engine.DragStep(0, pointer);
    QCOMPARE(run.engine.CentreInTarget(0), inside);
    // While dragging, the target outline follows the centre test; after release it is hidden in
    // every case.
    QCOMPARE(bool(run.engine.screen().targetShown[0]), inside);
    run.engine.ReleasePart(0);
    // A fit advances Step to 1; a miss leaves it at 0.
    QCOMPARE(run.engine.state().Step, qint16(inside ? 1 : 0));
    QCOMPARE(bool(run.engine.screen().targetShown[0]), false);
}

void EngineTest::directionRule_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("part");          // parts before it are fitted first
    QTest::addColumn<QPoint>("lastMove");   // from the previous pointer position
    QTest::addColumn<float>("tolerance");   // twips (exam switch)
    QTest::addColumn<int>("side");          // ApproachSide, -1: the exercise's own
    QTest::addColumn<bool>("fitted");
    // Each lastMove is subtracted from the target centre to get the previous pointer, so left
    // (−600, 0) means the last movement ran 600 twips leftwards, and down means it ran straight
    // down.
    const QPoint left(-600, 0), right(600, 0), down(0, 300);
    const int own = -1;
    QTest::newRow("planetary-last-leftwards") << "frmzpxgear" << 0 << left << 0.f << own << true;
    QTest::newRow("planetary-last-rightwards") << "frmzpxgear" << 0 << right << 0.f << own << false;
    QTest::newRow("planetary-last-vertical") << "frmzpxgear" << 0 << down << 0.f << own << true;
    QTest::newRow("c2-part3-rightwards") << "frmzpc2" << 3 << right << 0.f << own << false;
    QTest::newRow("c1c3-part14-leftwards") << "frmzpc1c3" << 14 << left << 0.f << own << true;
    QTest::newRow("differential-exempt-rightwards") << "frmzpcsq" << 0 << right << 0.f << own << true;
    QTest::newRow("differential-part4-rightwards") << "frmzpcsq" << 4 << right << 0.f << own << true;
    QTest::newRow("differential-part5-rightwards") << "frmzpcsq" << 5 << right << 0.f << own << false;
    QTest::newRow("differential-part5-leftwards") << "frmzpcsq" << 5 << left << 0.f << own << true;
    QTest::newRow("housing-from-left") << "frmzc_wk" << 0 << right << 0.f << own << true;
    QTest::newRow("housing-last-leftwards") << "frmzc_wk" << 0 << left << 0.f << own << false;
    QTest::newRow("housing-last-vertical") << "frmzc_wk" << 7 << down << 0.f << own << false;
    QTest::newRow("housing-part8-exempt") << "frmzc_wk" << 8 << left << 0.f << own << true;
    QTest::newRow("clutches-part0-rightwards") << "frmzpassemble" << 0 << right << 0.f << own << true;
    QTest::newRow("clutches-part11-exempt") << "frmzpassemble" << 11 << left << 0.f << own << true;
    // The threshold rows force FromLeft with a 100-twip tolerance: a leftward last movement of 90
    // is forgiven, 105 is refused, and a rightward one fits.
    const int fromLeft = int(ApproachSide::FromLeft);
    QTest::newRow("threshold-90-left-ok") << "frmzpxgear" << 0 << QPoint(-90, 0) << 100.f << fromLeft << true;
    QTest::newRow("threshold-105-left-fails") << "frmzpxgear" << 0 << QPoint(-105, 0) << 100.f << fromLeft << false;
    QTest::newRow("threshold-rightwards-ok") << "frmzpxgear" << 0 << right << 100.f << fromLeft << true;
}

void EngineTest::directionRule()
{
    QFETCH(QString, window);
    QFETCH(int, part);
    QFETCH(QPoint, lastMove);
    QFETCH(float, tolerance);
    QFETCH(int, side);
    QFETCH(bool, fitted);
    const ExerciseDefinition &d = *exerciseDefinition(window);
    RunSettings settings = RunSettings::practice(d);
    settings.directionTolerance = tolerance;
    // side −1 keeps the exercise's own approach side from the practice settings.
    if (side >= 0)
        settings.approachSide = ApproachSide(side);
    Run run(d, settings);
    // Fitting the earlier parts by the student's route leaves Step at part, so the drag below acts
    // on the expected part.
    for (int k = 0; k < part; ++k)
        fitByStudent(run.engine, k);
    QCOMPARE(run.engine.state().Step, qint16(part));
    const QPoint at = targetCentre(d, part);
    drag(run.engine, part, at - lastMove, at);
    const bool last = part == d.partCount() - 1;   // completion sets Step back to 0
    QCOMPARE(run.engine.state().Step, qint16(fitted ? (last ? 0 : part + 1) : part));
    // Only a fit of the last part completes the run and shows its single score message.
    QCOMPARE(int(run.display.messages.size()), fitted && last ? 1 : 0);
    // A refused side counts one failure on the expected part; a fit clears FailCount.
    QCOMPARE(run.engine.state().FailCount, qint16(fitted ? 0 : 1));
    QCOMPARE(run.engine.screen().parts[part].visible, !fitted);
}

void EngineTest::wrongPartOnOwnTarget()
{
    // Part 6 and part 4 of the C2 clutch share a name; part 6 is not part 4.
    Run run("frmzpc2");
    for (int k = 0; k < 4; ++k)
        fitByStudent(run.engine, k);
    const QPointF trayPlace = position(run.engine, 6);
    // Step is 4, so part 6 on its own target is still the wrong part. This gives one failure, part
    // 6 goes back to its tray place, and the picture stays the one for part 3 fitted.
    fitByStudent(run.engine, 6);
    QCOMPARE(run.engine.state().Step, qint16(4));
    QCOMPARE(run.engine.state().FailCount, qint16(1));
    QCOMPARE(position(run.engine, 6), trayPlace);
    QVERIFY(run.engine.screen().parts[6].visible);
    QCOMPARE(run.engine.screen().picture, run.def().fittedPicture[3]);
}

void EngineTest::partOnAnotherPartsTarget()
{
    // Planetary part 0 dropped on the target of part 3, which lies outside its own.
    Run run("frmzpxgear");
    const QPointF trayPlace = position(run.engine, 0);
    const QPoint onPart3 = targetCentre(run.def(), 3);
    // The last movement is 300 twips leftwards, which is this exercise's side, so the failure
    // comes only from landing on another part's target.
    drag(run.engine, 0, onPart3 + QPoint(300, 0), onPart3);
    QCOMPARE(run.engine.state().Step, qint16(0));
    QCOMPARE(run.engine.state().FailCount, qint16(1));
    QCOMPARE(position(run.engine, 0), trayPlace);
    QVERIFY(!run.engine.screen().targetShown[0] && !run.engine.screen().targetShown[3]);
}

void EngineTest::pressReleaseWithoutMoving()
{
    Run run("frmzpxgear");
    const QPointF trayPlace = position(run.engine, 2);
    pressAndRelease(run.engine, 2);
    QCOMPARE(run.engine.state().FailCount, qint16(1));
    QCOMPARE(run.engine.state().Step, qint16(0));
    QCOMPARE(position(run.engine, 2), trayPlace);
    // A press and release with no step leaves no drag open.
    QVERIFY(!run.engine.state().Dragging);
}

void EngineTest::threeFailuresFitExpectedPart_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("expected");      // parts before it are fitted first
    // Three attempts as read by fail(). The first two are failures on the expected part; the
    // third, wherever it ends, makes the engine fit the expected part itself.
    QTest::addColumn<QStringList>("attempts");
    QTest::newRow("same-part-thrice") << "frmzpxgear" << 0 << QStringList{"tray-0", "tray-0", "tray-0"};
    QTest::newRow("three-other-parts") << "frmzpxgear" << 0 << QStringList{"own-1", "own-2", "own-3"};
    QTest::newRow("mixed-places") << "frmzpxgear" << 1 << QStringList{"nowhere-3", "side-1", "own-2"};
    QTest::newRow("third-failure-elsewhere") << "frmzc_wk" << 5 << QStringList{"side-5", "own-9", "nowhere-10"};
    // In the last-part rows the third failure completes the run, so the score message appears at
    // once.
    QTest::newRow("last-part-message-at-once") << "frmzpxgear" << 3 << QStringList{"side-3", "tray-3", "side-3"};
    QTest::newRow("last-part-c1c3") << "frmzpc1c3" << 14 << QStringList{"tray-14", "nowhere-14", "side-14"};
}

void EngineTest::threeFailuresFitExpectedPart()
{
    QFETCH(QString, window);
    QFETCH(int, expected);
    QFETCH(QStringList, attempts);
    Run run(window);
    ExerciseEngine &e = run.engine;
    for (int k = 0; k < expected; ++k)
        fitByStudent(e, k);
    // The first two attempts count FailCount up without moving Step.
    for (int i = 0; i < 2; ++i) {
        fail(e, attempts[i]);
        QCOMPARE(e.state().FailCount, qint16(i + 1));
        QCOMPARE(e.state().Step, qint16(expected));
    }
    // After the third attempt the expected part has record 3, FailCount restarts at 0, the part
    // disappears, and the picture and progress text are those of that part fitted.
    fail(e, attempts[2]);
    const bool last = expected == run.def().partCount() - 1;
    QCOMPARE(e.state().FailureRecord[expected], qint16(3));
    QCOMPARE(e.state().FailCount, qint16(0));
    QCOMPARE(e.state().Step, qint16(last ? 0 : expected + 1));
    QVERIFY(!e.screen().parts[expected].visible);
    QCOMPARE(e.screen().picture, run.def().fittedPicture[expected]);
    QCOMPARE(e.screen().requirementOrProgress, e.ProgressText(expected));
    // Later parts stay in the tray.
    for (int k = expected + 1; k < run.def().partCount(); ++k)
        QVERIFY(e.screen().parts[k].visible);
    if (last) {
        // A part fitted after three failures scores 0, and each other part here was fitted first
        // time for 15 points. For planetary with 4 parts that gives 15 × 3 = 45.
        const int score = 15 * (run.def().partCount() - 1);
        QCOMPARE(run.display.messages,
                 QStringList{run.def().scoreHead + QString::number(score) + run.def().scoreTail});
    } else {
        QVERIFY(run.display.messages.isEmpty());
        fitByStudent(e, expected + 1);   // the next part starts with no failures
        QCOMPARE(e.state().FailureRecord[expected + 1], qint16(0));
    }
}

void EngineTest::recordsToPoints_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QList<int>>("records");   // failed attempts before each part is fitted
    QTest::addColumn<QString>("message");
    // Each part scores 15 minus 5 per failure, down to 0 at 3. All four first time gives 60; {0,
    // 0, 1, 2} gives 15 + 15 + 10 + 5 = 45; {2, 2, 2, 2} gives 4 × 5 = 20.
    QTest::newRow("planetary-all-first-time") << "frmzpxgear" << QList<int>{0, 0, 0, 0}
        << QString("行星齿轮的装配成绩：" "60" "分/60分.");
    QTest::newRow("planetary-45") << "frmzpxgear" << QList<int>{0, 0, 1, 2}
        << QString("行星齿轮的装配成绩：" "45" "分/60分.");
    QTest::newRow("planetary-two-failures-each") << "frmzpxgear" << QList<int>{2, 2, 2, 2}
        << QString("行星齿轮的装配成绩：" "20" "分/60分.");
    QTest::newRow("planetary-all-by-system") << "frmzpxgear" << QList<int>{3, 3, 3, 3}
        << QString("行星齿轮的装配成绩：" "0" "分/60分.");
    // With five parts the maximum is 75, and {1, 3, 0, 2, 1} gives 10 + 0 + 15 + 5 + 10 = 40.
    QTest::newRow("c4-all-first-time") << "frmzpc4" << QList<int>{0, 0, 0, 0, 0}
        << QString("四档离合器的装配成绩：" "75" "分/75分.");
    QTest::newRow("c4-mixed") << "frmzpc4" << QList<int>{1, 3, 0, 2, 1}
        << QString("四档离合器的装配成绩：" "40" "分/75分.");
}

void EngineTest::recordsToPoints()
{
    QFETCH(QString, window);
    QFETCH(QList<int>, records);
    QFETCH(QString, message);
    Run run(window);
    // Failures are made by press and release, which never fits. A record of 3 needs no student
    // fit, because the third failure makes the engine fit the part.
    for (int k = 0; k < records.size(); ++k) {
        for (int i = 0; i < records[k]; ++i)
            pressAndRelease(run.engine, k);
        if (records[k] < 3)
            fitByStudent(run.engine, k);
        QCOMPARE(run.engine.state().FailureRecord[k], qint16(records[k]));
    }
    // There is exactly one message, because completion comes with the last part by either route.
    QCOMPARE(run.display.messages, QStringList{message});
}

void EngineTest::progressText_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("part");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("whole");   // else: the text ends with it
    // In these literals "\\\\" is two backslash characters. Every shown progress text must start
    // with them followed by "-->", and the full rows join each fitted part's name with "-->".
    QTest::newRow("planetary-two-parts") << "frmzpxgear" << 1 << QString("\\\\-->输入行星轮架-->反作用行星轮件总成") << true;
    QTest::newRow("planetary-last-closing-mark") << "frmzpxgear" << 3 << QString("\\\\-->输入行星轮架-->反作用行星轮件总成-->反作用太阳轮及鼓总成-->终驱动太阳轮总成-->结束") << true;
    QTest::newRow("c4-last-closing-mark") << "frmzpc4" << 4 << QString("-->摩擦片与压盘-->结束") << false;
    QTest::newRow("c1c3-part12") << "frmzpc1c3" << 12 << QString("-->输入离合器刚片（4）") << false;
    QTest::newRow("c1c3-part13") << "frmzpc1c3" << 13 << QString("-->输入离合器刚片（4）-->输入离合器复合盘") << false;
    QTest::newRow("differential-part6") << "frmzpcsq" << 6 << QString("-->驻车齿轮-->驻车") << false;
    QTest::newRow("differential-last") << "frmzpcsq" << 7 << QString("-->驻车-->单向离合器-->结束") << false;
    // For these three windows the expected ending is built from the part's own progressName, so
    // the text must end with that name and nothing after it.
    const ExerciseDefinition *d = exerciseDefinition("frmzpBianjuqi");
    QTest::newRow("torque-converter-no-mark") << d->window << 4 << ("-->" + d->parts[4].progressName) << false;
    d = exerciseDefinition("frmzc_wk");
    QTest::newRow("housing-no-mark") << d->window << 11 << ("-->" + d->parts[11].progressName) << false;
    d = exerciseDefinition("frmzpassemble");
    QTest::newRow("clutches-no-mark") << d->window << 11 << ("-->" + d->parts[11].progressName) << false;
}

void EngineTest::progressText()
{
    QFETCH(QString, window);
    QFETCH(int, part);
    QFETCH(QString, text);
    QFETCH(bool, whole);
    Run run(window);
    // Fits every part up to and including part, so the text shown is the progress after that part;
    // for the last part, that is after completion.
    for (int k = 0; k <= part; ++k)
        fitByStudent(run.engine, k);
    const QString shown = run.engine.screen().requirementOrProgress;
    QCOMPARE(shown, run.engine.ProgressText(part));
    QVERIFY(shown.startsWith(QStringLiteral("\\\\-->")));
    if (whole)
        QCOMPARE(shown, text);
    else
        QVERIFY2(shown.endsWith(text), qPrintable(shown));
}

void EngineTest::completionViewStep_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("lastFit");   // student / own / elsewhere
    QTest::addColumn<int>("viewStep");
    QTest::addColumn<QList<int>>("clicks");  // pictures of three clicks afterwards; empty: not checked
    const QList<int> none;
    QTest::newRow("planetary-student") << "frmzpxgear" << "student" << 4 << none;
    QTest::newRow("planetary-own") << "frmzpxgear" << "own" << 4 << none;
    QTest::newRow("planetary-elsewhere") << "frmzpxgear" << "elsewhere" << 4 << none;
    // Only the c4 rows also check the pictures left by three CycleView clicks after completion.
    // Both the view step and those pictures depend on the route by which the last part was fitted.
    QTest::newRow("c4-student") << "frmzpc4" << "student" << 5 << QList<int>{408, 410, 409};
    QTest::newRow("c4-own") << "frmzpc4" << "own" << 0 << QList<int>{209, 219, 214};
    QTest::newRow("c4-elsewhere") << "frmzpc4" << "elsewhere" << 0 << QList<int>{209, 219, 214};
    QTest::newRow("torque-converter-student") << "frmzpBianjuqi" << "student" << 5 << none;
    QTest::newRow("torque-converter-own") << "frmzpBianjuqi" << "own" << 5 << none;
    QTest::newRow("c2-student") << "frmzpc2" << "student" << 8 << none;
    QTest::newRow("c2-elsewhere") << "frmzpc2" << "elsewhere" << 8 << none;
    QTest::newRow("differential-student") << "frmzpcsq" << "student" << 8 << none;
    QTest::newRow("differential-own") << "frmzpcsq" << "own" << 0 << none;
    QTest::newRow("differential-elsewhere") << "frmzpcsq" << "elsewhere" << 0 << none;
    QTest::newRow("c1c3-student") << "frmzpc1c3" << "student" << 0 << none;
    QTest::newRow("c1c3-own") << "frmzpc1c3" << "own" << 15 << none;
    QTest::newRow("c1c3-elsewhere") << "frmzpc1c3" << "elsewhere" << 0 << none;
    QTest::newRow("housing-student") << "frmzc_wk" << "student" << 12 << none;
    QTest::newRow("housing-elsewhere") << "frmzc_wk" << "elsewhere" << 12 << none;
    QTest::newRow("clutches-student") << "frmzpassemble" << "student" << 12 << none;
    QTest::newRow("clutches-elsewhere") << "frmzpassemble" << "elsewhere" << 12 << none;
}

void EngineTest::completionViewStep()
{
    QFETCH(QString, window);
    QFETCH(QString, lastFit);
    QFETCH(int, viewStep);
    QFETCH(QList<int>, clicks);
    Run run(window);
    ExerciseEngine &e = run.engine;
    const int last = run.def().partCount() - 1;
    for (int k = 0; k < last; ++k)
        fitByStudent(e, k);
    if (lastFit == "student") {
        fitByStudent(e, last);
    } else {
        pressAndRelease(e, last);
        pressAndRelease(e, last);
        if (lastFit == "own")
            dropFromWrongSide(e, last);   // the centre inside its own target
        else
            pressAndRelease(e, last);
    }
    // By any route the run completes once: one message, Step and FailCount back at 0, and the
    // clock stopped.
    QCOMPARE(run.display.messages.size(), 1);
    QCOMPARE(e.state().ViewStep, qint16(viewStep));
    QCOMPARE(e.state().Step, qint16(0));
    QCOMPARE(e.state().FailCount, qint16(0));
    QVERIFY(!e.screen().clockRunning);
    QList<int> shown;
    // Each click records the picture it leaves on the screen.
    for (int i = 0; i < clicks.size(); ++i) {
        e.CycleView();
        shown << e.screen().picture;
    }
    QCOMPARE(shown, clicks);
}

void EngineTest::c1c3StartPicture_data()
{
    QTest::addColumn<bool>("press");   // else two clicks on the work area
    QTest::addColumn<QList<int>>("pictures");
    QTest::newRow("first-press") << true << QList<int>{175};
    QTest::newRow("two-clicks") << false << QList<int>{193, 175};
}

void EngineTest::c1c3StartPicture()
{
    QFETCH(bool, press);
    QFETCH(QList<int>, pictures);
    Run run("frmzpc1c3");
    // This is the start picture, before any press or click.
    QCOMPARE(run.engine.screen().picture, 184);
    QList<int> shown;
    if (press) {
        // A press on part 9 switches the picture at once, with no drag step needed.
        run.engine.PressPart(9);
        shown << run.engine.screen().picture;
    } else {
        for (int i = 0; i < 2; ++i) {
            run.engine.CycleView();
            shown << run.engine.screen().picture;
        }
    }
    QCOMPARE(shown, pictures);
}

void EngineTest::housingHasNoViews()
{
    Run run("frmzc_wk");
    ExerciseEngine &e = run.engine;
    // For this window neither CycleView nor a press changes the picture; only a fit does.
    QCOMPARE(e.screen().picture, 101);
    e.CycleView();
    QCOMPARE(e.screen().picture, 101);
    e.PressPart(0);
    QCOMPARE(e.screen().picture, 101);
    // This release follows a press without movement, so it is a failure before part 0 is fitted
    // below.
    e.ReleasePart(0);
    fitByStudent(e, 0);
    QCOMPARE(e.screen().picture, 106);
    e.CycleView();
    e.CycleView();
    QCOMPARE(e.screen().picture, 106);
}

void EngineTest::restartAfterCompletion()
{
    Run run("frmzpxgear", 11);
    ExerciseEngine &e = run.engine;
    // One failure on part 0 before it is fitted, so its record is 1.
    pressAndRelease(e, 0);
    for (int k = 0; k < 3; ++k)
        fitByStudent(e, k);
    e.TickClock(startMs + 75000);
    fitByStudent(e, 3);
    // A tick after completion no longer moves the clock: the text keeps the 75 s of the last tick
    // before completion.
    e.TickClock(startMs + 90000);
    QCOMPARE(e.screen().clockText, QStringLiteral("00:01:15"));   // kept once finished
    QCOMPARE(e.state().FailureRecord[0], qint16(1));

    const qint64 later = startMs + 600000;
    // A new seed and clock reading. The parts go back to column 0 in the slots drawn by
    // ShuffleSlots(4, 12345), the clock counts from later, and the records start empty, as the
    // 60-point second run shows.
    e.ResetExercise(12345, later);
    for (int k = 0; k < 4; ++k) {
        QVERIFY(e.screen().parts[k].visible);
        QCOMPARE(e.screen().parts[k].left, float(run.def().columnLeft[0]));
        QCOMPARE(e.screen().parts[k].top,
                 float(run.def().firstTop + (e.state().SlotOrder[k] - 1) * run.def().rowSpacing));
    }
    QCOMPARE(e.state().SlotOrder, ShuffleSlots(4, 12345u));
    QCOMPARE(e.screen().clockText, QStringLiteral("00:00:00"));
    QVERIFY(e.screen().clockRunning);
    QCOMPARE(e.screen().picture, 115);
    QCOMPARE(e.screen().requirementOrProgress, ExerciseEngine::RequirementText(run.def()));
    QCOMPARE(e.state().Step, qint16(0));
    e.TickClock(later + 5000);
    QCOMPARE(e.screen().clockText, QStringLiteral("00:00:05"));
    // The second run scores on its own records.
    for (int k = 0; k < 4; ++k)
        fitByStudent(e, k);
    QCOMPARE(run.display.messages.last(), run.def().scoreHead + "60" + run.def().scoreTail);
}

void EngineTest::activationClearsDirection()
{
    Run run("frmzpxgear");
    ExerciseEngine &e = run.engine;
    const QPoint at = targetCentre(run.def(), 0);
    e.PressPart(0);
    e.DragStep(0, at + QPoint(600, 0));
    e.DragStep(0, at);
    // A last movement of 600 twips leftwards satisfies this exercise's side.
    QVERIFY(e.state().DirectionOk);
    const QPointF trayPlace(run.def().columnLeft[0],
                            run.def().firstTop + (e.state().SlotOrder[0] - 1) * run.def().rowSpacing);
    // The window coming back to the front mid-drag: the drag's release went to
    // another window, so the drag ends without a judgement.
    e.ActivateExercise();
    QVERIFY(!e.state().DirectionOk);
    QVERIFY(!e.state().Dragging);
    QCOMPARE(position(e, 0), trayPlace);
    // This release belongs to no open drag and counts nothing.
    e.ReleasePart(0);
    QCOMPARE(e.state().FailCount, qint16(0));
    // A new drag towards the correct side: fitted.
    e.ActivateExercise();
    // The earlier interrupted drag leaves no trace: this fit counts as first time.
    fitByStudent(e, 0);
    QCOMPARE(e.state().Step, qint16(1));
    QCOMPARE(e.state().FailureRecord[0], qint16(0));
}

void EngineTest::shuffleFirstFreeSlot_data()
{
    QTest::addColumn<int>("rows");
    // Each draw picks a starting slot by its share of the rows. A taken slot moves on to the next
    // free one, wrapping past the last.
    QTest::addColumn<QList<double>>("draws");
    QTest::addColumn<QList<int>>("order");
    QTest::newRow("distinct-draws") << 4 << QList<double>{0.0, 0.25, 0.5, 0.75} << QList<int>{1, 2, 3, 4};
    // With 4 rows a draw of 0.5 starts at slot 3. The first part gets 3, the second moves on to 4,
    // the third wraps to 1, and the fourth takes 2.
    QTest::newRow("same-draw-moves-on") << 4 << QList<double>{0.5, 0.5, 0.5, 0.5} << QList<int>{3, 4, 1, 2};
    QTest::newRow("wraps-to-first") << 3 << QList<double>{0.9, 0.9, 0.9} << QList<int>{3, 1, 2};
    // With five rows, 0.2 gives 2, 0.4 gives 3 and 0.0 gives 1. Then 0.3 starts at 2 and skips the
    // taken 2 and 3 to reach 4, and 0.1 starts at 1 and runs on to 5.
    QTest::newRow("skips-taken-run") << 5 << QList<double>{0.2, 0.4, 0.0, 0.3, 0.1} << QList<int>{2, 3, 1, 4, 5};
    QTest::newRow("single-row") << 1 << QList<double>{0.99} << QList<int>{1};
}

void EngineTest::shuffleFirstFreeSlot()
{
    QFETCH(int, rows);
    QFETCH(QList<double>, draws);
    QFETCH(QList<int>, order);
    int next = 0;
    // The lambda hands out the draws in order, and next counts them, so the later check proves
    // there is exactly one draw per row.
    const std::vector<qint16> drawn = ShuffleSlots(rows, [&] { return draws.at(next++); });
    QCOMPARE(QList<int>(drawn.begin(), drawn.end()), order);
    QCOMPARE(next, rows);
}

void EngineTest::shuffleWithSeeds()
{
    QSet<QList<int>> seen;
    // Each seed must give a permutation of the five slots, and the same one every time.
    for (quint32 seed = 1; seed <= 200; ++seed) {
        const std::vector<qint16> drawn = ShuffleSlots(5, seed);
        QList<int> order(drawn.begin(), drawn.end());
        QList<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(sorted, (QList<int>{1, 2, 3, 4, 5}));
        QCOMPARE(ShuffleSlots(5, seed), drawn);   // a seed fixes the order
        seen.insert(order);
    }
    // Of the 120 possible orders, the 200 seeds must hit more than 20.
    QVERIFY2(seen.size() > 20, "the orders hardly vary with the seed");
}

void EngineTest::trayFollowsSlotOrder()
{
    Run run("frmzpc1c3", 99);
    const ExerciseDefinition &d = run.def();
    for (int k = 0; k < d.partCount(); ++k) {
        // Part k sits in tray column k / trayRows, in the slot drawn for row k % trayRows. Slots
        // count from 1, so slot 1 lies at firstTop. Were trayRows 5, part 7 would go into column
        // 1, using the slot of row 2.
        const int slot = run.engine.state().SlotOrder[k % d.trayRows];
        QCOMPARE(run.engine.screen().parts[k].top, float(d.firstTop + (slot - 1) * d.rowSpacing));
        QCOMPARE(run.engine.screen().parts[k].left, float(d.columnLeft[k / d.trayRows]));
    }
}

void EngineTest::clock_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    // The text is hours:minutes:seconds since the start, so 3661 s is 1 h, 1 min and 1 s. A
    // reading before the start shows zero.
    QTest::newRow("start") << qint64(0) << "00:00:00";
    QTest::newRow("before-limit") << qint64(239) << "00:03:59";
    // Reaching 240 s under the practice settings ends nothing: the clock runs on and no message
    // appears.
    QTest::newRow("limit-passes-quietly") << qint64(240) << "00:04:00";
    QTest::newRow("hours") << qint64(3661) << "01:01:01";
    QTest::newRow("reading-before-start") << qint64(-30) << "00:00:00";
}

void EngineTest::clock()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    Run run("frmzpxgear");
    // One part is fitted first, so the run is under way but not complete when the tick arrives.
    fitByStudent(run.engine, 0);
    run.engine.TickClock(startMs + seconds * 1000);
    QCOMPARE(run.engine.screen().clockText, text);
    QVERIFY(run.engine.screen().clockRunning);
    QCOMPARE(run.engine.state().Step, qint16(1));
    QVERIFY(run.display.messages.isEmpty());
}

void EngineTest::scoreMessageAndClock_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("runningAtMessage");
    // Whether the clock still ran when the score message was shown differs between these two
    // exercises. Either way it has stopped, and the message is closed, once fitting ends.
    QTest::newRow("planetary-clock-stops-after") << "frmzpxgear" << true;
    QTest::newRow("differential-clock-stops-before") << "frmzpcsq" << false;
}

void EngineTest::scoreMessageAndClock()
{
    QFETCH(QString, window);
    QFETCH(bool, runningAtMessage);
    Run run(window);
    for (int k = 0; k < run.def().partCount(); ++k)
        fitByStudent(run.engine, k);
    QCOMPARE(run.display.clockRunningAtMessage, QList<bool>{runningAtMessage});
    QVERIFY(!run.engine.screen().clockRunning);
    QVERIFY(!run.engine.state().scoreMessageOpen);
}

void EngineTest::frameColourWhileDragging_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("highlighted");
    QTest::newRow("housing-turns-blue") << "frmzc_wk" << true;
    QTest::newRow("clutches-turns-blue") << "frmzpassemble" << true;
    QTest::newRow("planetary-stays") << "frmzpxgear" << false;
}

void EngineTest::frameColourWhileDragging()
{
    QFETCH(QString, window);
    QFETCH(bool, highlighted);
    Run run(window);
    QVERIFY(!run.engine.screen().frameHighlighted);
    pressAndRelease(run.engine, 0);
    QVERIFY(!run.engine.screen().frameHighlighted);   // a press alone is no drag step
    // A drag step of 15 twips anywhere is enough to set the highlight in the exercises that use
    // it.
    drag(run.engine, 0, nowhere, nowhere + QPoint(15, 0));
    QCOMPARE(run.engine.screen().frameHighlighted, highlighted);
    run.engine.ResetExercise(3, startMs);
    QCOMPARE(run.engine.screen().frameHighlighted, highlighted);   // nothing sets it back
}

void EngineTest::differentialPartPictures()
{
    Run run("frmzpcsq");
    // The differential's eight parts carry pictures 251 to 258 in part order, while planetary part
    // 0 carries 0.
    for (int k = 0; k < 8; ++k)
        QCOMPARE(run.engine.screen().parts[k].picture, 251 + k);
    Run planetary("frmzpxgear");
    QCOMPARE(planetary.engine.screen().parts[0].picture, 0);
}

void EngineTest::secondPressMidDragKeepsOrigin()
{
    Run run("frmzpxgear");
    ExerciseEngine &e = run.engine;
    const QPointF trayPlace = position(e, 1);
    e.PressPart(1);
    e.DragStep(1, QPoint(7000, 7000));
    // The second press does not restart the drag from where the part now is: the part still
    // returns to the tray place it had before the first press.
    e.PressPart(1);              // another button goes down mid-drag
    e.DragStep(1, QPoint(7100, 7000));
    e.ReleasePart(1);
    e.ReleasePart(1);            // and comes up again
    QCOMPARE(position(e, 1), trayPlace);
    // The two presses and releases together count as one failed attempt.
    QCOMPARE(e.state().FailCount, qint16(1));
}

void EngineTest::closeMidDrag()
{
    Run run("frmzpxgear");
    ExerciseEngine &e = run.engine;
    e.PressPart(0);
    e.DragStep(0, targetCentre(run.def(), 0));
    // The part's centre is on its target, but closing ends the drag and stops the clock, and the
    // display's closeRequested is called exactly once.
    e.CloseExercise();
    QCOMPARE(run.display.closes, 1);
    QVERIFY(e.screen().closed && !e.state().Dragging && !e.screen().clockRunning);
    // A release after closing fits nothing and shows no message.
    e.ReleasePart(0);
    QCOMPARE(e.state().Step, qint16(0));
    QVERIFY(run.display.messages.isEmpty());
}

void EngineTest::examSettings()
{
    const ExerciseDefinition &d = *exerciseDefinition("frmzpxgear");
    RunSettings settings = RunSettings::practice(d);
    settings.scoreHead = "head:";
    settings.scoreTail = ":tail";
    QList<int> completedWith;
    int messagesBeforeCompletion = -1;
    // The completed callback reads the Run through self, which can only be set once run exists.
    // The callback is reached only at completion, after self is set.
    Run *self = nullptr;
    settings.completed = [&](int score) {
        completedWith << score;
        messagesBeforeCompletion = int(self->display.messages.size());
        QVERIFY(!self->engine.state().Dragging);
    };
    Run run(d, settings);
    self = &run;
    for (int k = 0; k < 3; ++k)
        fitByStudent(run.engine, k);
    QVERIFY(completedWith.isEmpty());
    // One failure on part 3 before it is fitted gives 15 × 3 + 10 = 55.
    pressAndRelease(run.engine, 3);
    fitByStudent(run.engine, 3);
    QCOMPARE(run.display.messages, QStringList{"head:55:tail"});
    QCOMPARE(completedWith, QList<int>{55});
    // The message is shown before completed is called, and no drag is open during the call.
    QCOMPARE(messagesBeforeCompletion, 1);
}

void EngineTest::timeLimit_data()
{
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<int>("timeUps");
    // The limit is checked on elapsed milliseconds: 239 999 is still under 240 s, and 240 000
    // reaches it.
    QTest::newRow("3-59-continues") << qint64(239'999) << 0;
    QTest::newRow("4-00-ends") << qint64(240'000) << 1;
    QTest::newRow("long-after-ends") << qint64(3'600'000) << 1;
}

void EngineTest::timeLimit()
{
    QFETCH(qint64, elapsedMs);
    QFETCH(int, timeUps);
    const ExerciseDefinition &d = *exerciseDefinition("frmzpxgear");
    RunSettings settings = RunSettings::practice(d);
    settings.timeLimitSeconds = 240;
    int calls = 0;
    settings.timeUp = [&calls] { ++calls; };
    Run run(d, settings);
    // A first tick within the limit, then one at the tested reading; timeUp must come at most
    // once, and only when the limit is reached.
    run.engine.TickClock(startMs + 1000);
    run.engine.TickClock(startMs + elapsedMs);
    QCOMPARE(calls, timeUps);
}

void EngineTest::tickWhileScoreMessageOpen()
{
    const ExerciseDefinition &d = *exerciseDefinition("frmzpxgear");
    RunSettings settings = RunSettings::practice(d);
    settings.timeLimitSeconds = 240;
    QStringList events;
    settings.timeUp = [&events] { events << "time-up"; };
    settings.completed = [&events](int score) { events << QString("completed %1").arg(score); };
    Run run(d, settings);
    run.display.whileMessageOpen = [&] {
        events << "message";
        run.engine.TickClock(startMs + 300'000);   // past the limit while the message is open
    };
    for (int k = 0; k < 4; ++k)
        fitByStudent(run.engine, k);
    // The tick past the limit inside the open message raises no time-up, and completed follows the
    // message.
    QCOMPARE(events, (QStringList{"message", "completed 60"}));
    run.engine.TickClock(startMs + 301'000);   // the clock has stopped: no time-up either
    QCOMPARE(events.size(), 2);
}

void EngineTest::lostReleaseEndsDrag_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("restart-ends-drag") << "restart";
    QTest::newRow("activation-ends-drag") << "activation";
    QTest::newRow("cancel-ends-drag") << "cancel";
}

void EngineTest::lostReleaseEndsDrag()
{
    QFETCH(QString, ending);
    Run run("frmzpxgear");
    ExerciseEngine &e = run.engine;
    e.PressPart(0);
    e.DragStep(0, QPoint(7000, 4000));   // its release never comes
    // Part 1's slot is read while part 0's drag is still open, to check later that it is
    // unchanged.
    const QPointF slot1 = position(e, 1);
    if (ending == "restart")
        e.ResetExercise(7, startMs);     // the same seed: the same slots
    else if (ending == "activation")
        e.ActivateExercise();
    else
        e.CancelDrag();
    // Restart, activation and CancelDrag each end the drag and put part 0 back into its own slot.
    QVERIFY(!e.state().Dragging);
    const QPointF slot0 = position(e, 0);
    QCOMPARE(slot0, QPointF(run.def().columnLeft[0],
                            run.def().firstTop + (e.state().SlotOrder[0] - 1) * run.def().rowSpacing));
    // The next part is taken and dropped nowhere: it returns to its own slot.
    drag(e, 1, nowhere + QPoint(100, 0), nowhere);
    // Part 1 returns to its own slot, not to the origin left over from part 0's unfinished drag.
    QCOMPARE(position(e, 1), slot1);
    QCOMPARE(position(e, 0), slot0);
}

void EngineTest::keyboardCarry_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("part");
    QTest::addColumn<double>("scale");       // device pixels per design pixel
    QTest::addColumn<bool>("pageOneRule");   // the exam's page 1: from the left, 100 twips forgiven
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("step");           // parts fitted afterwards
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("record");         // FailureRecord[0]
    // Each sequence picks the part up, arrows it onto its target with the last arrow coming from
    // one side, whole or Shift-fine, then drops it.
    const QStringList fromRight{"pick", "over-right", "drop"}, fromLeft{"pick", "over-left", "drop"};
    const QStringList fromRightFine{"pick", "over-right-fine", "drop"}, fromLeftFine{"pick", "over-left-fine", "drop"};
    QTest::newRow("from-right-part-scale-1") << "frmzpxgear" << 0 << 1.0 << false << fromRight << 1 << 0 << 0;
    QTest::newRow("from-right-part-fine-scale-1.5") << "frmzpxgear" << 0 << 1.5 << false << fromRightFine << 1 << 0 << 0;
    QTest::newRow("from-left-part-scale-1") << "frmzc_wk" << 0 << 1.0 << false << fromLeft << 1 << 0 << 0;
    QTest::newRow("from-left-part-fine-scale-1.5") << "frmzc_wk" << 0 << 1.5 << false << fromLeftFine << 1 << 0 << 0;
    QTest::newRow("from-right-part-scale-1.5") << "frmzpc4" << 0 << 1.5 << false << fromRight << 1 << 0 << 0;
    // Planetary fits only when approached from the right, so a last Right arrow coming from the
    // left is refused: one failure.
    QTest::newRow("wrong-side-refused") << "frmzpxgear" << 0 << 1.0 << false << fromLeft << 0 << 1 << 0;
    QTest::newRow("wrong-side-fine-refused-scale-1.5") << "frmzc_wk" << 0 << 1.5 << false << fromRightFine << 0 << 1 << 0;
    // A Down arrow after reaching the target makes the last movement vertical. That is refused for
    // the housing and accepted for planetary, as in directionRule.
    QTest::newRow("last-arrow-down-from-left-refused")
        << "frmzc_wk" << 0 << 1.0 << false << QStringList{"pick", "over-left", "down", "drop"} << 0 << 1 << 0;
    QTest::newRow("last-arrow-down-from-right-fits")
        << "frmzpxgear" << 0 << 1.0 << false << QStringList{"pick", "over-left", "down", "drop"} << 1 << 0 << 0;
    QTest::newRow("exempt-part-either-side") << "frmzpcsq" << 0 << 1.0 << false << fromLeft << 1 << 0 << 0;
    // Under the page-1 rule, a last fine Left arrow at scale 1 is 15 twips, within the 100
    // forgiven; a whole Left step is refused.
    QTest::newRow("page-1-fine-step-left-forgiven")
        << "frmzpxgear" << 0 << 1.0 << true << fromRightFine << 1 << 0 << 0;
    QTest::newRow("page-1-step-left-refused") << "frmzpxgear" << 0 << 1.0 << true << fromRight << 0 << 1 << 0;
    QTest::newRow("pick-and-drop-in-tray-fails") << "frmzpxgear" << 0 << 1.0 << false << QStringList{"pick", "drop"}
                                                 << 0 << 1 << 0;
    // The keys act on part 1 while part 0 is expected. A tray drop, part 1 on its own target and
    // another tray drop make three failures, so the engine fits part 0 with record 3.
    QTest::newRow("third-failure-fits")
        << "frmzpxgear" << 1 << 1.0 << false << QStringList{"pick", "drop", "pick", "over-right", "drop", "pick", "drop"}
        << 1 << 0 << 3;
    // Esc carries the part back even when it is over its target, and that counts as a failure.
    QTest::newRow("esc-returns-it-over-target") << "frmzpxgear" << 0 << 1.0 << false
                                                << QStringList{"pick", "over-right", "esc"} << 0 << 1 << 0;
    // Three Esc presses in a row are three failures, so part 0 is fitted by the engine.
    QTest::newRow("esc-third-time-fits") << "frmzpxgear" << 0 << 1.5 << false
                                         << QStringList{"pick", "esc", "pick", "esc", "pick", "over-left", "esc"}
                                         << 1 << 0 << 3;
}

void EngineTest::keyboardCarry()
{
    QFETCH(QString, window);
    QFETCH(int, part);
    QFETCH(double, scale);
    QFETCH(bool, pageOneRule);
    QFETCH(QStringList, keys);
    QFETCH(int, step);
    QFETCH(int, failures);
    QFETCH(int, record);
    const ExerciseDefinition &d = *exerciseDefinition(window);
    RunSettings settings = RunSettings::practice(d);
    if (pageOneRule) {
        settings.approachSide = ApproachSide::FromLeft;
        settings.directionTolerance = 100.0f;
    }
    Run run(d, settings);
    // The carry drives the engine that run owns; its scale is set before any key is pressed.
    KeyboardCarry carry(run.engine);
    carry.setScale(scale);
    // The slot is read before the first key, to check afterwards that the part lies there again.
    const QPointF slot = position(run.engine, part);
    pressKeys(carry, d, part, keys);
    QVERIFY(!carry.carrying());
    QVERIFY(!run.engine.state().Dragging);
    QCOMPARE(run.engine.state().Step, qint16(step));
    QCOMPARE(run.engine.state().FailCount, qint16(failures));
    QCOMPARE(run.engine.state().FailureRecord[0], qint16(record));
    // A part that was not fitted lies in its slot again; a fitted one is gone.
    QCOMPARE(run.engine.screen().parts[part].visible, !(step == 1 && part == 0));
    // Every row expects this, including the rows where the part was fitted.
    QCOMPARE(position(run.engine, part), slot);
    QVERIFY(!run.engine.screen().targetShown[part]);
}

void EngineTest::keyboardStepsFollowTheScale_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<float>("fine");   // twips: one device pixel
    // One device pixel is 15 twips at scale 1, so the fine step is 15 / scale: 10 at 1.5 and 7.5
    // at 2.
    QTest::newRow("scale-1") << 1.0 << 15.0f;
    QTest::newRow("scale-1.5") << 1.5 << 10.0f;
    QTest::newRow("scale-2") << 2.0 << 7.5f;
}

void EngineTest::keyboardStepsFollowTheScale()
{
    QFETCH(double, scale);
    QFETCH(float, fine);
    Run run("frmzpxgear");
    KeyboardCarry carry(run.engine);
    carry.setScale(scale);
    QCOMPARE(carry.fineStepTwips(), fine);
    QVERIFY(carry.pickUp(2));
    const QPointF start = position(run.engine, 2);
    // Picked up, the part has not moved: the pointer is at its centre.
    carry.step(CarryDirection::Right, false);
    // A whole arrow moves the part by StepTwips whatever the scale.
    QCOMPARE(position(run.engine, 2), start + QPointF(KeyboardCarry::StepTwips, 0));
    QVERIFY(!run.engine.state().DirectionOk);   // approached from the right: a step right breaks it
    carry.step(CarryDirection::Left, true);
    // A Shift arrow moves one device pixel. The part now stands StepTwips − fine right of its
    // start, and the last movement, leftwards, satisfies the side.
    QCOMPARE(position(run.engine, 2), start + QPointF(KeyboardCarry::StepTwips - fine, 0));
    QVERIFY(run.engine.state().DirectionOk);
    carry.step(CarryDirection::Up, true);
    // Up lowers y, by one fine step here.
    QCOMPARE(position(run.engine, 2), start + QPointF(KeyboardCarry::StepTwips - fine, -fine));
    // Against the edge of the screen a step moves nothing and is no movement.
    for (int i = 0; i < 100; ++i)
        carry.step(CarryDirection::Left, false);
    // The pointer stops at x 0 however many more Left arrows come.
    QCOMPARE(carry.pointer().x(), 0.0);
    carry.step(CarryDirection::Right, true);
    // A fine Right arrow from the left edge moves rightwards, so the side is broken again.
    QVERIFY(!run.engine.state().DirectionOk);
    for (int i = 0; i < 200; ++i)
        carry.step(CarryDirection::Right, false);
    // On the right the pointer stops at x 12000.
    QCOMPARE(carry.pointer().x(), 12000.0);
    carry.step(CarryDirection::Up, false);
    QVERIFY(run.engine.state().DirectionOk);   // a vertical movement is not to the right
    carry.step(CarryDirection::Right, false);  // held against the right edge: no movement
    QVERIFY(run.engine.state().DirectionOk);
    QCOMPARE(carry.pointer().x(), 12000.0);
}

// No application object is created; the tests call the engine and the carry directly.
QTEST_APPLESS_MAIN(EngineTest)
#include "tst_engine.moc"
