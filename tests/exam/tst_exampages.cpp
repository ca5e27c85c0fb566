// The exam's assembly tests: each page's layout and texts, the side rule of page 1,
// completion (score written before the paper moves on), the time limit on the
// monotonic clock, the hand-in question, and no way out but 下一页 and 交卷.
#include "exam/AssemblyTestPages.h"
#include "exam/ExamAssemblyPage.h"
#include "exam/ExamPaper.h"

#include "resources/Bitmaps.h"
#include "resources/exam/ExamArt.h"
#include "assembly/ExerciseWindow.h"
#include "resources/PictureControl.h"
#include "platform/Seams.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

using namespace exam;

namespace {

// Page numbers run from 1, as the rows' "number" columns do, while assemblyTestPages() is indexed
// from 0, so page(3) is at(2).
const AssemblyTestPage &page(int number) { return assemblyTestPages().at(number - 1); }

// The centre of part k's target rectangle in twips, using integer halves: a target with left 1000
// and width 1155 gives x = 1000 + 577 = 1577.
QPoint targetCentre(const catalogue::ExerciseDefinition &d, int k)
{
    const catalogue::TwipsRect &t = d.parts[k].target;
    return QPoint(t.left + t.width / 2, t.top + t.height / 2);
}

// A drag of part k onto its target whose last step comes from `offset` twips away.
void dropOnTarget(assembly::ExerciseEngine &e, int k, QPoint offset)
{
    const QPoint at = targetCentre(e.definition(), k);
    e.PressPart(k);
    // This step at at + offset decides the direction of the final move onto the centre, which is
    // what pageOneSideRule varies. Release then comes at the exact centre.
    e.DragStep(k, at + offset);
    e.DragStep(k, at);
    e.ReleasePart(k);
}

// An offset whose final step satisfies the page's approach side. FromRight gives (600, 0), so the
// last step starts 600 twips to the right of the target. Any other side gives (-600, 0). The
// completion and time-limit tests use it so that every drop is meant to fit.
QPoint rightWay(const assembly::ExerciseEngine &e)
{
    return e.settings().approachSide == catalogue::ApproachSide::FromRight ? QPoint(600, 0) : QPoint(-600, 0);
}

} // namespace

// Drives ExamAssemblyPage through the platform seams. The monotonic clock is a field the tests
// advance by hand, and the random seed is fixed. Message boxes are captured and answered by
// answer_, and the hand-in callback only records the page window, so no real grading runs.
class ExamPagesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void layout_data();
    void layout();
    void pageOneSideRule_data();
    void pageOneSideRule();
    void completion_data();
    void completion();
    void timeLimit_data();
    void timeLimit();
    void timeLimitOnTheRealTimer();
    void handIn_data();
    void handIn();
    void tickDuringHandIn_data();
    void tickDuringHandIn();
    void noOtherWayOut();
    void nextLeavesUntouchedTest();
    void hover_data();
    void hover();

private:
    // Created in init and deleted in cleanup, so each test function installs its own seams and has
    // them restored when it ends.
    platform::ScopedSeams *seams_ = nullptr;
    // Fake monotonic time in milliseconds. Tests add to it and pass it to TickClock, so the time
    // limit follows this value and not the wall clock.
    qint64 clockMs_ = 0;
    // Every message box request the page made, in call order.
    QList<platform::MessageRequest> shown_;
    // When set, it picks the answer to each message box and can run code while the box is "open".
    // When empty, every box answers Ok.
    std::function<platform::MessageAnswer(const platform::MessageRequest &)> answer_;
    // Windows passed to the hand-in callback. An empty list means no hand-in reached it.
    QList<QWidget *> handedIn_;
    // The paper every page in a test writes to. Its session holds the section scores read by
    // section().
    std::unique_ptr<ExamPaper> paper_;
    ExamAssemblyPage::HandIn recordHandIn()
    {
        return [this](ExamPaper &, QWidget *pageWindow) { handedIn_ << pageWindow; };
    }
    // Reads one section score through a pointer to member. The member can be a named field such as
    // &ExamSessionState::C4Score, or a page's own pg.score.
    double section(double ExamSessionState::*field) const { return paper_->session().*field; }
};

void ExamPagesTest::init()
{
    seams_ = new platform::ScopedSeams;
    clockMs_ = 1'000'000;
    shown_.clear();
    handedIn_.clear();
    answer_ = nullptr;
    platform::seams().monotonicMs = [this] { return clockMs_; };
    // A fixed seed keeps any seeded ordering repeatable. The layout test still reads SlotOrder
    // rather than assuming an order.
    platform::seams().randomSeed = [] { return 99u; };
    platform::seams().messageBox = [this](const platform::MessageRequest &request) {
        shown_ << request;
        return answer_ ? answer_(request) : platform::MessageAnswer::Ok;
    };
    // The name the page must show as "考生:王浩然" in lblStudentName.
    ExamSessionState student;
    student.StudentName = QStringLiteral("王浩然");
    paper_ = std::make_unique<ExamPaper>(nullptr, student);
}

void ExamPagesTest::cleanup()
{
    delete seams_;
}

// Sizes and positions are in twips; the widgets are checked at twips / 15 pixels.
void ExamPagesTest::layout_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("titleLabel");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QList<int>>("columnLefts");
    QTest::addColumn<QSize>("partSize");   // twips
    QTest::addColumn<int>("firstTop");
    QTest::addColumn<int>("rowSpacing");
    QTest::addColumn<QString>("fullMarksMessage");
    QTest::addColumn<int>("buttonsTop");
    QTest::addColumn<int>("nameWidth");
    QTest::newRow("page-1-planetary") << 1 << "frmzpxgear_test" << "Label1" << "第一部分:行星齿轮总成装配"
        << QList<int>{540} << QSize(1155, 1395) << 1170 << 1800 << "行星齿轮装配成绩：60分/60分." << 8385 << 960;
    // The page 2 full-marks text keeps a space after the colon ("成绩： 120分"), and the expected
    // string must keep it too.
    QTest::newRow("page-2-c2-keeps-its-blank") << 2 << "frmzpc2_test" << "Label1" << "第二部分:C2总成装配"
        << QList<int>{570, 10470} << QSize(1035, 1335) << 1170 << 1840 << "二档齿轮装配成绩： 120分/120分."
        << 8378 << 960;
    QTest::newRow("page-3-differential") << 3 << "frmzpcsq_test" << "Label1" << "第三部分:差速器总成装配"
        << QList<int>{570, 10410} << QSize(1140, 1380) << 1222 << 1810 << "差速器的装配成绩：120分/120分."
        << 8378 << 720;
    QTest::newRow("page-4-c4") << 4 << "frmzpc4_test" << "Label1" << "第四部分:C4总成装配"
        << QList<int>{520} << QSize(1065, 1065) << 1200 << 1353 << "四档离合器装配成绩：75分/75分." << 8378 << 720;
    QTest::newRow("page-5-c1c3") << 5 << "frmzpc1c3_test" << "Label1" << "第五部分:C1C3总成装配"
        << QList<int>{150, 1470, 10500} << QSize(1095, 1185) << 1110 << 1455
        << "一当三档离合器的装配成绩：225分/225分." << 8378 << 720;
    // An empty column list and an invalid size mean that page 6 expects the practice exercise's
    // own column lefts and part sizes.
    QTest::newRow("page-6-transaxle-keeps-practice-tray") << 6 << "frmzc_wk_test" << "Label7" << "第六部分:总成装配"
        << QList<int>{} << QSize() << 1110 << 1900 << "总成装配成绩：180分/180分." << 8378 << 720;
    QTest::newRow("page-7-torque-converter") << 7 << "frmZPBianJuQi_test" << "Label7" << "第七部分:变矩器总成装配"
        << QList<int>{510} << QSize(1125, 1155) << 1080 << 1455 << "变矩器的装配成绩：75分/75分." << 8378 << 720;
}

void ExamPagesTest::layout()
{
    QFETCH(int, number);
    QFETCH(QString, window);
    QFETCH(QString, titleLabel);
    QFETCH(QString, title);
    QFETCH(QList<int>, columnLefts);
    QFETCH(QSize, partSize);
    QFETCH(int, firstTop);
    QFETCH(int, rowSpacing);
    QFETCH(QString, fullMarksMessage);
    QFETCH(int, buttonsTop);
    QFETCH(int, nameWidth);
    ExamAssemblyPage p(page(number), *paper_, nullptr, recordHandIn());
    assembly::ExerciseWindow &w = p.window();
    const catalogue::ExerciseDefinition &practice = *catalogue::exerciseDefinition(page(number).exercise);
    const catalogue::ExerciseDefinition &d = w.engine().definition();
    QCOMPARE(w.objectName(), window);
    QCOMPARE(w.findChild<QLabel *>(titleLabel)->text(), title);
    // Uses the row's columns when given, otherwise the practice definition's columnLeft.
    const std::vector<int> lefts = columnLefts.isEmpty() ? practice.columnLeft
                                                         : std::vector<int>(columnLefts.begin(), columnLefts.end());
    for (int k = 0; k < d.partCount(); ++k) {
        const assembly::PartOnScreen &part = w.engine().screen().parts[k];
        // Parts fill the tray column by column. Part k sits in column k / trayRows and in the
        // 1-based slot SlotOrder[k % trayRows]. With firstTop 1170, rowSpacing 1840 and slot 3,
        // the top is 1170 + 2 * 1840 = 4850.
        const int slot = w.engine().state().SlotOrder[k % d.trayRows];
        QCOMPARE(part.left, float(lefts.at(k / d.trayRows)));
        QCOMPARE(part.top, float(firstTop + (slot - 1) * rowSpacing));
        const QSize size = partSize.isValid() ? partSize : QSize(practice.parts[k].width, practice.parts[k].height);
        QCOMPARE(QSize(int(part.width), int(part.height)), size);
        // The targets are the practice exercise's.
        QCOMPARE(d.parts[k].target.left, practice.parts[k].target.left);
        QCOMPARE(d.parts[k].target.top, practice.parts[k].target.top);
    }
    // Each part is worth 15 marks, so page 1's 60 marks mean 4 parts and page 5's 225 mean 15.
    QCOMPARE(d.partCount() * 15, w.engine().definition().maximumScore());
    // The full-marks text is the settings' head, the maximum score and the tail joined, e.g.
    // "行星齿轮装配成绩：" + "60" + "分/60分.".
    const QString full = w.engine().settings().scoreHead + QString::number(d.maximumScore())
                         + w.engine().settings().scoreTail;
    QCOMPARE(full, fullMarksMessage);
    QCOMPARE(w.findChild<QLabel *>("lblStudentName")->text(), QStringLiteral("考生:王浩然"));
    QCOMPARE(w.findChild<QLabel *>("lblStudentName")->pos(), QPoint(36, 568));
    // nameWidth is in twips, so 960 means at least 64 pixels and 720 at least 48.
    QVERIFY(w.findChild<QLabel *>("lblStudentName")->width() >= nameWidth / 15);
    QCOMPARE(w.findChild<QLabel *>("Label4")->text(), QStringLiteral("考卷共9页\\第  页"));
    auto *pageNumber = w.findChild<QLabel *>("Label5");
    QCOMPARE(pageNumber->text(), QString::number(number));
    QCOMPARE(pageNumber->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    auto *next = w.findChild<art::PictureControl *>("imgNext");
    auto *submit = w.findChild<art::PictureControl *>("imgSubmit");
    // The buttons' y is rounded from twips: 8385 / 15 = 559 exactly, and 8378 / 15 = 558.53 also
    // rounds to 559.
    QCOMPARE(next->geometry(), QRect(592, qRound(buttonsTop / 15.0), 82, 35));
    QCOMPARE(submit->geometry(), QRect(688, qRound(buttonsTop / 15.0), 82, 35));
    // These are the resting bitmaps. The hover test expects 701 and 705 while hovered.
    QCOMPARE(next->bitmapNumber(), 700);
    QCOMPARE(submit->bitmapNumber(), 704);
    // The exercise's own exit and reset controls must be absent on an exam page.
    QVERIFY(!w.findChild<QWidget *>("imgExit(6)"));
    QVERIFY(!w.findChild<QWidget *>("imgReset"));
    QCOMPARE(w.banner()->picture().toImage(), art::examBanner().toImage());
    // Page 6 checks a tooltip fixed for part 5; every other page checks that part 0 keeps the
    // practice part's name.
    if (number == 6)
        QCOMPARE(w.part(5)->toolTip(), QStringLiteral("C1+C3+（C1—C3）单向离合器"));
    else
        QCOMPARE(w.part(0)->toolTip(), practice.parts[0].partName);
}

// The offset is where the final step starts, relative to the target centre. Page 1 accepts 90
// twips on the positive-x side but refuses 105, and accepts 600 on the other side. Page 2 takes
// any positive-x start but refuses even 15 twips on the negative side. Page 6 is the reverse of
// page 2.
void ExamPagesTest::pageOneSideRule_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QPoint>("lastStepFrom");   // twips from the target centre
    QTest::addColumn<bool>("fitted");
    QTest::newRow("page-1-90-left-fits") << 1 << QPoint(90, 0) << true;
    QTest::newRow("page-1-105-left-fails") << 1 << QPoint(105, 0) << false;
    QTest::newRow("page-1-rightwards-fits") << 1 << QPoint(-600, 0) << true;
    QTest::newRow("page-2-any-left-fits") << 2 << QPoint(600, 0) << true;
    QTest::newRow("page-2-rightwards-fails") << 2 << QPoint(-15, 0) << false;
    QTest::newRow("page-6-rightwards-fits") << 6 << QPoint(-15, 0) << true;
    QTest::newRow("page-6-leftwards-fails") << 6 << QPoint(15, 0) << false;
}

void ExamPagesTest::pageOneSideRule()
{
    QFETCH(int, number);
    QFETCH(QPoint, lastStepFrom);
    QFETCH(bool, fitted);
    ExamAssemblyPage p(page(number), *paper_, nullptr, recordHandIn());
    assembly::ExerciseEngine &e = p.window().engine();
    dropOnTarget(e, 0, lastStepFrom);
    // Step counts the fitted parts: 1 after an accepted drop, and 0 when the part was not taken.
    QCOMPARE(e.state().Step, qint16(fitted ? 1 : 0));
}

// Each failed attempt costs 5 marks. Three failures on page 1 give 60 − 15 = 45, one on page 2
// gives 115, and two on page 7 give 75 − 10 = 65.
void ExamPagesTest::completion_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("failuresOnFirstPart");
    QTest::addColumn<QString>("message");
    QTest::addColumn<double>("score");
    QTest::newRow("page-1-full-marks") << 1 << 0 << "行星齿轮装配成绩：60分/60分." << 60.0;
    QTest::newRow("page-1-45") << 1 << 3 << "行星齿轮装配成绩：45分/60分." << 45.0;
    QTest::newRow("page-2-blank-kept") << 2 << 1 << "二档齿轮装配成绩： 115分/120分." << 115.0;
    QTest::newRow("page-3-clock-runs-at-message") << 3 << 0 << "差速器的装配成绩：120分/120分." << 120.0;
    QTest::newRow("page-7-two-failures") << 7 << 2 << "变矩器的装配成绩：65分/75分." << 65.0;
}

void ExamPagesTest::completion()
{
    QFETCH(int, number);
    QFETCH(int, failuresOnFirstPart);
    QFETCH(QString, message);
    QFETCH(double, score);
    ExamAssemblyPage p(page(number), *paper_, nullptr, recordHandIn());
    assembly::ExerciseWindow &w = p.window();
    w.show();
    assembly::ExerciseEngine &e = w.engine();
    const AssemblyTestPage &pg = page(number);
    QStringList order;
    // Runs while the score message is on screen and records what it sees, so the expected order
    // shows the state of the page at that moment.
    answer_ = [&](const platform::MessageRequest &request) {
        // The message is on screen: the final picture and text are shown, the score is
        // not written yet, and a tick past the time limit must not move the paper on.
        order << "message";
        if (!w.findChild<QTimer *>("Timer1")->isActive())
            order << "clock-stopped-too-early";
        if (section(pg.score) == 0)
            order << "not-yet-written";
        // Moves the clock 300 s forward, past the 240 s limit that timeLimit shows ending a page,
        // and ticks while the box is still open.
        clockMs_ += 300'000;
        e.TickClock(clockMs_);
        if (w.isVisible() && !p.hasLeft())
            order << "still-open-after-tick";
        Q_UNUSED(request);
        return platform::MessageAnswer::Ok;
    };
    // A press and release in the tray without a drag counts as one failed attempt on part 0. Step
    // stays 0, so the loop below still fits every part.
    for (int f = 0; f < failuresOnFirstPart; ++f) {
        e.PressPart(0);   // taken and put back in the tray: a failed attempt
        e.ReleasePart(0);
    }
    for (int k = e.state().Step; k < e.definition().partCount(); ++k)
        dropOnTarget(e, k, rightWay(e));
    // No "clock-stopped-too-early" entry means Timer1 was still active at the message.
    // "not-yet-written" shows the score was still 0 then, and "still-open-after-tick" shows the
    // tick did not leave the page.
    QCOMPARE(order, (QStringList{"message", "not-yet-written", "still-open-after-tick"}));
    QCOMPARE(shown_.size(), 1);
    QCOMPARE(shown_[0].text, message);
    QCOMPARE(shown_[0].icon, platform::MessageIcon::None);
    // Only after the box closes is the score written. The page then leaves by Next with its timer
    // stopped and no hand-in.
    QCOMPARE(section(pg.score), score);
    QVERIFY(p.hasLeft());
    QCOMPARE(p.exitReason(), PageExit::Next);
    QVERIFY(!w.isVisible());
    QVERIFY(!w.findChild<QTimer *>("Timer1")->isActive());
    QVERIFY(handedIn_.isEmpty());
}

// 239 s keeps the page open and 240 s ends it. The wall-clock jumps, one day forward and one hour
// back, change nothing, because only monotonicMs decides. The clock label shows the elapsed
// monotonic time as hh:mm:ss.
void ExamPagesTest::timeLimit_data()
{
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<qint64>("wallClockJumpSecs");
    QTest::addColumn<bool>("left");
    QTest::addColumn<QString>("clock");
    QTest::newRow("3-59-continues") << qint64(239'000) << qint64(0) << false << "00:03:59";
    QTest::newRow("4-00-next-page") << qint64(240'000) << qint64(0) << true << "00:04:00";
    QTest::newRow("wall-clock-forward-a-day-continues") << qint64(10'000) << qint64(86'400) << false << "00:00:10";
    QTest::newRow("wall-clock-back-an-hour-still-ends") << qint64(240'000) << qint64(-3600) << true << "00:04:00";
}

void ExamPagesTest::timeLimit()
{
    QFETCH(qint64, elapsedMs);
    QFETCH(qint64, wallClockJumpSecs);
    QFETCH(bool, left);
    QFETCH(QString, clock);
    ExamAssemblyPage p(page(3), *paper_, nullptr, recordHandIn());
    assembly::ExerciseWindow &w = p.window();
    w.show();
    const QDateTime wall = QDateTime::currentDateTime().addSecs(wallClockJumpSecs);
    // Shifts what the now seam reports, so a page that read wall time would see the jump.
    platform::seams().now = [wall] { return wall; };
    dropOnTarget(w.engine(), 0, rightWay(w.engine()));   // some work that the limit throws away
    clockMs_ += elapsedMs;
    w.engine().TickClock(platform::seams().monotonicMs());
    QCOMPARE(w.findChild<QLabel *>("Label2")->text(), clock);
    QCOMPARE(p.hasLeft(), left);
    QCOMPARE(w.isVisible(), !left);
    // In every row the differential score stays 0, including after the limit ends the page, and no
    // message is shown.
    QCOMPARE(section(&ExamSessionState::DifferentialScore), 0.0);
    QVERIFY(shown_.isEmpty());
}

// The 240 s are added after construction and before exec, so the first real Timer1 tick must
// already find the limit passed. The single-shot guard ends the window with -1 after 5 s, which
// would fail the comparison.
void ExamPagesTest::timeLimitOnTheRealTimer()
{
    ExamAssemblyPage p(page(1), *paper_, nullptr, recordHandIn());
    clockMs_ += 240'000;
    QTimer::singleShot(5000, &p.window(), [&p] { p.window().done(-1); });   // a guard, should never fire
    QCOMPARE(p.exec(), PageExit::Next);
    QVERIFY(p.hasLeft());
}

void ExamPagesTest::handIn_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("no-goes-on-and-limit-waits") << false;
    QTest::newRow("yes-grades-then-closes") << true;
}

// The question is answered after 250 s have passed, more than the 240 s limit, while it is still
// open.
void ExamPagesTest::handIn()
{
    QFETCH(bool, yes);
    ExamAssemblyPage p(page(3), *paper_, nullptr, recordHandIn());
    assembly::ExerciseWindow &w = p.window();
    w.show();
    bool openDuringTick = false;
    answer_ = [&](const platform::MessageRequest &) {
        // The time limit passes while the question is open: it must wait for the answer.
        clockMs_ += 250'000;
        w.engine().TickClock(clockMs_);
        openDuringTick = !p.hasLeft() && w.isVisible();
        return yes ? platform::MessageAnswer::Yes : platform::MessageAnswer::No;
    };
    QTest::mouseClick(w.findChild<art::PictureControl *>("imgSubmit"), Qt::LeftButton);
    QVERIFY(openDuringTick);
    QCOMPARE(shown_.size(), 1);
    QCOMPARE(shown_[0].text, QStringLiteral("确定要交卷吗？"));
    QCOMPARE(shown_[0].icon, platform::MessageIcon::Exclamation);
    QCOMPARE(shown_[0].buttons, platform::MessageButtons::YesNo);
    QCOMPARE(shown_[0].defaultButton, platform::MessageAnswer::No);
    if (yes) {
        QCOMPARE(handedIn_, QList<QWidget *>{&w});
        QVERIFY(p.hasLeft());
        QCOMPARE(p.exitReason(), PageExit::HandedIn);
        QVERIFY(!w.isVisible());
    } else {
        QVERIFY(handedIn_.isEmpty());
        QVERIFY(!p.hasLeft());
        // 250 s shows as 00:04:10, so the clock kept running during the question.
        QCOMPARE(w.findChild<QLabel *>("Label2")->text(), QStringLiteral("00:04:10"));   // it kept counting
        // The limit has passed: it takes effect at the next tick.
        w.engine().TickClock(clockMs_ + 1000);
        QVERIFY(p.hasLeft());
        QCOMPARE(p.exitReason(), PageExit::Next);
    }
}

void ExamPagesTest::tickDuringHandIn_data()
{
    QTest::addColumn<int>("ticks");   // ticks past the limit while the grading's messages are open
    QTest::newRow("tick-while-summary-open") << 1;
    QTest::newRow("ticks-while-summary-and-result-message-open") << 2;
}

// The hand-in callback advances and ticks the clock, once or twice, while grading runs. The page
// must still leave as HandedIn, and grading must run only once.
void ExamPagesTest::tickDuringHandIn()
{
    // After 是 the exam is over: the limit passing while the grading shows its messages
    // leaves the page handed in, not moved on to the next page.
    QFETCH(int, ticks);
    int gradings = 0;
    // The callback refers to p, which already exists by the time the click calls it.
    ExamAssemblyPage p(page(2), *paper_, nullptr, [&](ExamPaper &paper, QWidget *) {
        ++gradings;
        QVERIFY(paper.handInStarted());
        for (int t = 0; t < ticks; ++t) {
            clockMs_ += 250'000;
            p.window().engine().TickClock(clockMs_);
        }
    });
    p.window().show();
    answer_ = [](const platform::MessageRequest &) { return platform::MessageAnswer::Yes; };
    QTest::mouseClick(p.window().findChild<art::PictureControl *>("imgSubmit"), Qt::LeftButton);
    QCOMPARE(gradings, 1);
    QVERIFY(p.hasLeft());
    QCOMPARE(p.exitReason(), PageExit::HandedIn);
    // A second 交卷 can no longer reach the grading.
    QTest::mouseClick(p.window().findChild<art::PictureControl *>("imgSubmit"), Qt::LeftButton);
    QCOMPARE(gradings, 1);
}

// Neither Escape nor a close request may hide the page or show a message. Only the two picture
// buttons lead away.
void ExamPagesTest::noOtherWayOut()
{
    ExamAssemblyPage p(page(2), *paper_, nullptr, recordHandIn());
    assembly::ExerciseWindow &w = p.window();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(w.isVisible());
    QVERIFY(!w.close());   // the desktop's close (Alt+F4) is refused
    QVERIFY(w.isVisible());
    QVERIFY(!p.hasLeft());
    QVERIFY(shown_.isEmpty());
}

// Next leaves the page without touching its section: the 30 set beforehand is still there
// afterwards.
void ExamPagesTest::nextLeavesUntouchedTest()
{
    paper_->setSectionScore(&ExamSessionState::C4Score, 30);   // whatever the section held stays
    ExamAssemblyPage p(page(4), *paper_, nullptr, recordHandIn());
    p.window().show();
    QTest::mouseClick(p.window().findChild<art::PictureControl *>("imgNext"), Qt::LeftButton);
    QVERIFY(p.hasLeft());
    QCOMPARE(p.exitReason(), PageExit::Next);
    QVERIFY(!p.window().isVisible());
    QCOMPARE(section(&ExamSessionState::C4Score), 30.0);
    QVERIFY(shown_.isEmpty());
}

// Hovering either button gives both buttons their hovered bitmaps. Moving over the strip Image3
// restores both, while the banner Image2 leaves them hovered.
void ExamPagesTest::hover_data()
{
    QTest::addColumn<QString>("over");
    QTest::addColumn<int>("next");
    QTest::addColumn<int>("submit");
    QTest::newRow("next-hovered") << "imgNext" << 701 << 705;
    QTest::newRow("submit-hovered") << "imgSubmit" << 701 << 705;
    QTest::newRow("strip-restores-both") << "Image3" << 700 << 704;
    QTest::newRow("banner-restores-nothing") << "Image2" << 701 << 705;
}

void ExamPagesTest::hover()
{
    QFETCH(QString, over);
    QFETCH(int, next);
    QFETCH(int, submit);
    ExamAssemblyPage p(page(5), *paper_, nullptr, recordHandIn());
    assembly::ExerciseWindow &w = p.window();
    w.show();
    auto *imgNext = w.findChild<art::PictureControl *>("imgNext");
    auto *imgSubmit = w.findChild<art::PictureControl *>("imgSubmit");
    // Passing over both buttons first puts them in their hovered state before the pointer moves to
    // the widget named in the row.
    QTest::mouseMove(imgNext, QPoint(5, 5));
    QTest::mouseMove(imgSubmit, QPoint(5, 5));
    QTest::mouseMove(w.findChild<QWidget *>(over), QPoint(3, 3));
    QCOMPARE(imgNext->bitmapNumber(), next);
    QCOMPARE(imgSubmit->bitmapNumber(), submit);
}

QTEST_MAIN(ExamPagesTest)
#include "tst_exampages.moc"
