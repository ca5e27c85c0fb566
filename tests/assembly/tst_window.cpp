// The exercise window and the assembly menu, driven like a student would: mouse
// events on the real widgets, carrying the pointer's position; keys sent where the
// keyboard focus is; a finger on a touch screen.
#include "resources/Bitmaps.h"
#include "assembly/ExerciseWindow.h"
#include "resources/PictureControl.h"
#include "resources/assembly/AssemblyArt.h"
#include "platform/Seams.h"
#include "assembly/frmzczp.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <cmath>

using namespace assembly;
using namespace catalogue;
using art::PictureControl;

using Moves = QList<QPair<int, QPoint>>;   // menu moves: button index (-1: background), point

namespace {

// The pointer: set in window pixels, carried by the events in global pixels.
struct Pointer {
    QWidget *window = nullptr;
    QPoint global;
    void at(QPoint inWindow) { global = window->mapToGlobal(inWindow); }
};

// Converts twips to window pixels at 15 twips per pixel; integer division truncates, so (4507,
// 3010) gives (300, 200).
QPoint twipsToWindow(QPoint twips) { return QPoint(twips.x() / 15, twips.y() / 15); }

// Returns the centre of part k's target rectangle in twips.
QPoint targetCentreTwips(const ExerciseDefinition &d, int k)
{
    const TwipsRect &t = d.parts[k].target;
    // Halves are integer divisions, so an odd width loses half a twip: left 1000 and width 301
    // give x 1150.
    return QPoint(t.left + t.width / 2, t.top + t.height / 2);
}

// Moves the pointer to `inWindow` and gives the pressed part a move.
void dragTo(Pointer &pointer, PictureControl *part, QPoint inWindow)
{
    // Updates pointer.global first, so the caller's later release can be mapped from the same
    // global point.
    pointer.at(inWindow);
    // The local position is mapped from the global one into the part's own coordinates, and the
    // held left button is carried in the buttons field, as a real drag move would have it.
    QMouseEvent move(QEvent::MouseMove, QPointF(part->mapFromGlobal(pointer.global)), QPointF(pointer.global),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    // Sent straight to the part that took the press, so the part gets the move even when the point
    // lies far outside its rectangle.
    QApplication::sendEvent(part, &move);
}

// The same at device precision: a position with the fractions of a scaled screen.
void dragToPrecisely(QWidget *window, PictureControl *part, QPointF inWindow)
{
    // Only the window origin is rounded to whole pixels; the fractional offset is added afterwards
    // and survives into the event.
    const QPointF global = QPointF(window->mapToGlobal(QPoint(0, 0))) + inWindow;
    QMouseEvent move(QEvent::MouseMove, part->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(part, &move);
}

// A drag of part k onto its target with a last movement towards the target from
// `fromSide` pixels away.
void dragOntoTarget(ExerciseWindow &w, Pointer &pointer, int k, int fromSide)
{
    // The press goes to the part's own centre. The first move lands `fromSide` pixels right of the
    // target (left when negative), and the second lands on it. The last movement's direction is
    // what separates the fitted and refused rows of dragFitsPart.
    PictureControl *part = w.part(k);
    const QPoint target = twipsToWindow(targetCentreTwips(w.engine().definition(), k));
    // QTest::mousePress takes part-local coordinates and does not touch pointer.global; the
    // following dragTo sets it before it is read.
    QTest::mousePress(part, Qt::LeftButton, {}, part->rect().center());
    dragTo(pointer, part, target + QPoint(fromSide, 0));
    dragTo(pointer, part, target);
    // The release is mapped from the last global point, so it lands where the final move left the
    // pointer.
    QTest::mouseRelease(part, Qt::LeftButton, {}, part->mapFromGlobal(pointer.global));
}

// A key as the keyboard gives it: to the widget that has the focus.
void key(QWidget *window, int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // With nothing focused, for example before the window is active, the key falls back to the
    // window itself.
    QWidget *focused = QApplication::focusWidget();
    QTest::keyClick(focused ? focused : window, Qt::Key(code), modifiers);
}

void showActive(QWidget &window)
{
    // Keyboard tests need an active window, because the focus widget is only tracked for the
    // active window; qWaitForWindowActive waits for activation instead of assuming it.
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

// Tab until `control` has the focus (at most once round everything).
void tabTo(QWidget &window, QWidget *control)
{
    // The cap of 40 Tabs stops the loop when `control` is not in the Tab chain; the QCOMPARE then
    // fails instead of the loop running forever.
    for (int i = 0; i < 40 && QApplication::focusWidget() != control; ++i)
        key(&window, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), control);
}

// Arrow keys until the carried part k is over its target, the last arrow coming from
// the right (fromRight) or from the left.
void arrowsOntoTarget(ExerciseWindow &w, int k, bool fromRight)
{
    // Works in twips on the keyboard carry's pointer, which every arrow key moves by StepTwips.
    const TwipsRect &t = w.engine().definition().parts[k].target;
    const QPointF centre(t.left + t.width / 2.0, t.top + t.height / 2.0);
    // A reference to the window's carry, so pointer() is read fresh after each key.
    const KeyboardCarry &carry = w.keyboardCarry();
    const double step = KeyboardCarry::StepTwips;
    // Ends with the pointer's y within half a step of the target centre, from either side.
    while (carry.pointer().y() < centre.y() - step / 2)
        key(&w, Qt::Key_Down);
    while (carry.pointer().y() > centre.y() + step / 2)
        key(&w, Qt::Key_Up);
    const double sign = fromRight ? 1.0 : -1.0;
    // `from` is one step beyond the centre on the approach side: centre + step when coming from
    // the right, centre - step from the left.
    const double from = centre.x() + sign * step;
    // Moves towards the centre until the pointer is no more than one step past `from`.
    while ((carry.pointer().x() - from) * sign > step)
        key(&w, fromRight ? Qt::Key_Left : Qt::Key_Right);
    // Moves away until the pointer is strictly past `from`, so the x offset from `from`, measured
    // towards the approach side, ends in (0, step].
    while ((carry.pointer().x() - from) * sign <= 0)
        key(&w, fromRight ? Qt::Key_Right : Qt::Key_Left);
    // The final key moves towards the centre and leaves x in (centre, centre + step] from the
    // right. For example, starting at centre + 3.5 steps, two Lefts reach centre + 1.5, the second
    // loop sends nothing, and this Left ends at centre + 0.5.
    key(&w, fromRight ? Qt::Key_Left : Qt::Key_Right);
}

// Gives the accessibility interface through which the tests read names, roles, states,
// descriptions and actions.
QAccessibleInterface *accessible(QWidget *widget) { return QAccessible::queryAccessibleInterface(widget); }

} // namespace

// QtTest calls init before and cleanup after every test function. Each `_data` slot supplies the
// rows that the matching test reads with QFETCH.
class WindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dragFitsPart_data();
    void dragFitsPart();
    void partFollowsPointer();
    void escapeClosesMidDrag();
    void scoreMessage();
    void activationClearsDirection();
    void hoverPictures_data();
    void hoverPictures();
    void restartShowsPartsAgain();
    void differentialTrayPictures();
    void menuHover_data();
    void menuHover();
    void menuOpensExercise_data();
    void menuOpensExercise();
    void menuCloses_data();
    void menuCloses();
    void menuOpensFreshRunEachTime();
    void everyPictureDrawn_data();
    void everyPictureDrawn();
    void trayFramesWholeAtHalfStepScale_data();
    void trayFramesWholeAtHalfStepScale();
    void sideAtDevicePrecision_data();
    void sideAtDevicePrecision();
    void lostReleaseEndsDrag_data();
    void lostReleaseEndsDrag();
    void textClicksKeepView_data();
    void textClicksKeepView();
    void keyboardFocusOrder_data();
    void keyboardFocusOrder();
    void keyboardCompletesExercise();
    void keyboardCompletesEveryExercise_data();
    void keyboardCompletesEveryExercise();
    void keyboardEscape_data();
    void keyboardEscape();
    void keyboardButtonsOfTheOwner();
    void accessibleNamesAndRoles();
    void touchDragFitsPart_data();
    void touchDragFitsPart();
    void menuByKeyboard_data();
    void menuByKeyboard();

private:
    // Created in init and deleted in cleanup, so each test function runs under its own ScopedSeams
    // object.
    platform::ScopedSeams *seams_ = nullptr;
    // Shared by the drag helpers within one test; each mouse test sets its window before the first
    // dragTo.
    Pointer pointer_;
    // Every message box request the code under test makes during one test function, in order;
    // cleared in init.
    QList<platform::MessageRequest> messages_;
};

void WindowTest::init()
{
    // The ScopedSeams object is made before the seams are assigned below.
    seams_ = new platform::ScopedSeams;
    messages_.clear();
    // A fixed seed makes the slot shuffle the same on every run, so slot geometries can be
    // compared.
    platform::seams().randomSeed = [] { return 4242u; };
    // A constant clock, so the time read never advances during a test.
    platform::seams().monotonicMs = [] { return qint64(1'000'000); };
    // Captures this: requests go into messages_ and are answered Ok at once, so no real dialog
    // blocks the test.
    platform::seams().messageBox = [this](const platform::MessageRequest &r) {
        messages_ << r;
        return platform::MessageAnswer::Ok;
    };
}

void WindowTest::cleanup()
{
    delete seams_;
    seams_ = nullptr;
}

void WindowTest::dragFitsPart_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("fromSide");   // pixels of the last movement's start, right of the target
    QTest::addColumn<bool>("fitted");
    // Planetary parts fit only when the last movement comes from the right; the housing fits only
    // from the left.
    QTest::newRow("planetary-from-right") << "frmzpxgear" << 40 << true;
    QTest::newRow("planetary-from-left") << "frmzpxgear" << -40 << false;
    QTest::newRow("housing-from-left") << "frmzc_wk" << -40 << true;
    QTest::newRow("housing-from-right") << "frmzc_wk" << 40 << false;
}

void WindowTest::dragFitsPart()
{
    QFETCH(QString, window);
    QFETCH(int, fromSide);
    QFETCH(bool, fitted);
    ExerciseWindow w(*exerciseDefinition(window));
    w.show();
    pointer_.window = &w;
    // Label3's text is kept so that a refused drag can be checked to leave it unchanged.
    auto *label3 = w.findChild<QLabel *>("Label3");
    const QString before = label3->text();
    // Fitted or refused, the part control ends back at its tray geometry; a fitted one is only
    // hidden.
    const QRect trayPlace = w.part(0)->geometry();
    dragOntoTarget(w, pointer_, 0, fromSide);
    QCOMPARE(w.part(0)->isVisible(), !fitted);
    QCOMPARE(w.part(0)->geometry(), trayPlace);
    // The target highlight is off after the release in both cases.
    QVERIFY(!w.findChild<QWidget *>("Shape1(0)")->isVisible());
    const ExerciseDefinition &d = w.engine().definition();
    // The screen picture moves to the first fitted picture only on a fit.
    QCOMPARE(w.engine().screen().picture, fitted ? d.fittedPicture[0] : d.initialPicture);
    if (fitted)
        QCOMPARE(label3->text(), QStringLiteral("\\\\-->") + d.parts[0].progressName);
    else
        QCOMPARE(label3->text(), before);
}

void WindowTest::partFollowsPointer()
{
    ExerciseWindow w(*exerciseDefinition("frmzpxgear"));
    w.show();
    pointer_.window = &w;
    PictureControl *part = w.part(1);
    // The press is at (5, 5), not at the centre, yet the checks below find the part's centre under
    // the pointer: the part is centred on the pointer and does not keep the grab offset.
    QTest::mousePress(part, Qt::LeftButton, {}, QPoint(5, 5));
    const QPoint target = twipsToWindow(targetCentreTwips(w.engine().definition(), 1));
    dragTo(pointer_, part, QPoint(600, 500));
    // A tolerance of one pixel covers rounding when the part's size is odd.
    QVERIFY(qAbs(part->geometry().center().x() - 600) <= 1);
    QVERIFY(qAbs(part->geometry().center().y() - 500) <= 1);
    // At (600, 500) the part is not over its target, so its highlight stays hidden.
    QVERIFY(!w.findChild<QWidget *>("Shape1(1)")->isVisible());
    dragTo(pointer_, part, target);
    // Over its own target the highlight shows even though part 1 is not the expected part; the
    // order is judged only on release.
    QVERIFY(w.findChild<QWidget *>("Shape1(1)")->isVisible());
    QTest::mouseRelease(part, Qt::LeftButton, {}, part->mapFromGlobal(pointer_.global));
    QCOMPARE(w.engine().state().FailCount, qint16(1));   // part 1 while part 0 is expected
}

void WindowTest::escapeClosesMidDrag()
{
    ExerciseWindow w(*exerciseDefinition("frmzpc2"));
    w.show();
    pointer_.window = &w;
    // Part 2 is carried away from the tray and left mid-drag, with no release.
    QTest::mousePress(w.part(2), Qt::LeftButton, {}, QPoint(5, 5));
    dragTo(pointer_, w.part(2), QPoint(400, 300));
    // The Escape reaches whichever control the key lands on, here the dragged part.
    QTest::keyClick(w.part(2), Qt::Key_Escape);   // whichever control the key lands on
    QVERIFY(!w.isVisible());
    // The engine records the close as well as the widget hiding.
    QVERIFY(w.engine().screen().closed);
    // No score or confirmation message appears on this close.
    QVERIFY(messages_.isEmpty());
}

void WindowTest::scoreMessage()
{
    ExerciseWindow w(*exerciseDefinition("frmzpxgear"));
    w.show();
    pointer_.window = &w;
    QTest::mousePress(w.part(2), Qt::LeftButton);
    QTest::mouseRelease(w.part(2), Qt::LeftButton);   // one failure: 10 points for part 0
    // Each of the four parts is dragged in order, each arriving from the right, which fits every
    // part of this exercise.
    for (int k = 0; k < 4; ++k)
        dragOntoTarget(w, pointer_, k, 40);
    // The finishing message appears once only.
    QCOMPARE(messages_.size(), 1);
    const ExerciseDefinition &d = w.engine().definition();
    // The text is scoreHead + total + scoreTail; with the one failure the total is 55.
    QCOMPARE(messages_[0].text, d.scoreHead + "55" + d.scoreTail);
    QVERIFY(messages_[0].caption.isEmpty());   // the application title
    QCOMPARE(messages_[0].icon, platform::MessageIcon::None);
    QCOMPARE(messages_[0].buttons, platform::MessageButtons::Ok);
    QCOMPARE(messages_[0].parent, &w);
    // The timer stops once the exercise is finished.
    QVERIFY(!w.findChild<QTimer *>("Timer1")->isActive());
    // Label3 is left showing the progress text of part 3, the last one.
    QCOMPARE(w.findChild<QLabel *>("Label3")->text(), w.engine().ProgressText(3));
}

void WindowTest::activationClearsDirection()
{
    ExerciseWindow w(*exerciseDefinition("frmzpxgear"));
    w.show();
    pointer_.window = &w;
    PictureControl *part = w.part(0);
    const QPoint target = twipsToWindow(targetCentreTwips(w.engine().definition(), 0));
    QTest::mousePress(part, Qt::LeftButton);
    dragTo(pointer_, part, target + QPoint(40, 0));
    dragTo(pointer_, part, target);
    // The last movement came from the right, so the direction check holds at this point.
    QVERIFY(w.engine().state().DirectionOk);
    // The activation event is sent directly, with no real window switch.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&w, &activate);
    QVERIFY(!w.engine().state().DirectionOk);
    QTest::mouseRelease(part, Qt::LeftButton, {}, part->mapFromGlobal(pointer_.global));
    // The release is over the target, but with the direction cleared the step does not advance.
    QCOMPARE(w.engine().state().Step, qint16(0));
}

void WindowTest::hoverPictures_data()
{
    // `over` is the widget the pointer ends on, and `button` is the control whose bitmap number is
    // read.
    QTest::addColumn<QString>("over");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("picture");
    QTest::newRow("exit-highlighted") << "imgExit(6)" << "imgExit(6)" << 346;
    QTest::newRow("banner-restores-exit") << "Image2" << "imgExit(6)" << 326;
    QTest::newRow("reset-highlighted") << "imgReset" << "imgReset" << 605;
    QTest::newRow("strip-restores-reset") << "Image3" << "imgReset" << 604;
}

void WindowTest::hoverPictures()
{
    QFETCH(QString, over);
    QFETCH(QString, button);
    QFETCH(int, picture);
    ExerciseWindow w(*exerciseDefinition("frmzpc4"));
    w.show();
    auto *exit = w.findChild<PictureControl *>("imgExit(6)");
    auto *reset = w.findChild<PictureControl *>("imgReset");
    // Both buttons start on their plain pictures.
    QCOMPARE(exit->bitmapNumber(), 326);
    QCOMPARE(reset->bitmapNumber(), 604);
    // Highlight both first, so that a restoring move has something to restore.
    QTest::mouseMove(exit, QPoint(5, 5));
    QTest::mouseMove(reset, QPoint(5, 5));
    QWidget *target = w.findChild<QWidget *>(over);
    // The final move decides what each row checks: onto a button highlights it, and onto a picture
    // beside it restores the plain picture.
    QTest::mouseMove(target, QPoint(3, 3));
    QCOMPARE(w.findChild<PictureControl *>(button)->bitmapNumber(), picture);
}

void WindowTest::restartShowsPartsAgain()
{
    ExerciseWindow w(*exerciseDefinition("frmzc_wk"));
    w.show();
    pointer_.window = &w;
    auto *reset = w.findChild<PictureControl *>("imgReset");
    // The reset control's tooltip must come from the definition and must not be empty.
    QVERIFY(!reset->toolTip().isEmpty());
    QCOMPARE(reset->toolTip(), w.engine().definition().resetToolTip);
    // A drag from the left fits part 0 of the housing exercise and hides it.
    dragOntoTarget(w, pointer_, 0, -40);
    QVERIFY(!w.part(0)->isVisible());
    QTest::mouseClick(reset, Qt::LeftButton);
    QVERIFY(w.part(0)->isVisible());
    QCOMPARE(w.engine().state().Step, qint16(0));
    // The clock label returns to zero and the timer runs again.
    QCOMPARE(w.findChild<QLabel *>("Label2")->text(), QStringLiteral("00:00:00"));
    QVERIFY(w.findChild<QTimer *>("Timer1")->isActive());
    // RequirementText uses CRLF line ends, while the label holds LF, so they are converted before
    // comparing.
    QCOMPARE(w.findChild<QLabel *>("Label3")->text(),
             ExerciseEngine::RequirementText(w.engine().definition()).replace("\r\n", "\n"));
}

void WindowTest::differentialTrayPictures()
{
    ExerciseWindow w(*exerciseDefinition("frmzpcsq"));
    // No show() is needed, since only the stored bitmap numbers are read: part k has 251 + k, so
    // part 7 has 258.
    for (int k = 0; k < 8; ++k)
        QCOMPARE(w.part(k)->bitmapNumber(), 251 + k);
}

void WindowTest::menuHover_data()
{
    // Moves in pixels: over a button (its own coordinates) or over the background.
    QTest::addColumn<Moves>("moves");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("picture");
    QTest::addColumn<bool>("highlighted");
    // Each Moves entry is (button index or -1 for the menu background, point in that widget's
    // coordinates).
    QTest::newRow("inside-highlights") << Moves{{0, QPoint(10, 10)}} << 0 << 355 << true;
    // A point on the button's left edge (x = 0) does not count as inside, so the plain picture
    // stays.
    QTest::newRow("edge-does-nothing") << Moves{{3, QPoint(0, 10)}} << 3 << 351 << false;
    // Moving to the background after highlighting restores the plain picture and clears the menu's
    // highlight.
    QTest::newRow("background-restores") << Moves{{3, QPoint(10, 10)}, {-1, QPoint(300, 300)}} << 3 << 351 << false;
    QTest::newRow("background-inside-button-keeps")
        << Moves{{4, QPoint(10, 10)}, {-1, QPoint(795, 290)}} << 4 << 359 << true;   // on its right edge
    // Moving from one button straight onto another leaves the second one highlighted.
    QTest::newRow("second-button-without-background")
        << Moves{{0, QPoint(10, 10)}, {3, QPoint(10, 10)}} << 3 << 351 << true;
    QTest::newRow("return-arrow") << Moves{{6, QPoint(10, 10)}} << 6 << 346 << true;
    QTest::newRow("torque-converter") << Moves{{8, QPoint(10, 10)}} << 8 << 363 << true;
}

void WindowTest::menuHover()
{
    QFETCH(Moves, moves);
    QFETCH(int, button);
    QFETCH(int, picture);
    QFETCH(bool, highlighted);
    frmzczp menu;
    menu.show();
    for (const auto &[index, at] : moves)
        QTest::mouseMove(index < 0 ? static_cast<QWidget *>(&menu) : menu.button(index), at);
    QCOMPARE(menu.button(button)->bitmapNumber(), picture);
    // isHighlighted is the menu's own state, checked alongside the button's picture.
    QCOMPARE(menu.isHighlighted(), highlighted);
}

void WindowTest::menuOpensExercise_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("window");
    // Rows come from the button table; only entries with a window name open an exercise, and that
    // name is also the row name.
    for (const frmzczp::Button &b : frmzczp::buttons())
        if (b.window)
            QTest::newRow(b.window) << b.index << QString::fromLatin1(b.window);
}

void WindowTest::menuOpensExercise()
{
    QFETCH(int, index);
    QFETCH(QString, window);
    frmzczp menu;
    menu.show();
    QStringList opened;
    // The exercise runs modally inside the click: look at it, then leave it with Escape.
    QTimer probe;
    // QTest::mouseClick does not return while the exercise runs modally, so a timer polls every 20
    // ms from inside that modal loop.
    probe.setInterval(20);
    connect(&probe, &QTimer::timeout, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        // Ticks before the exercise appears, or while the menu itself is the modal widget, do
        // nothing.
        if (!modal || modal == &menu)
            return;
        // Stopped first so that a later tick cannot send a second Escape.
        probe.stop();
        // Records the window's object name and its Label1 text, which the check below expects to
        // be the definition's title.
        opened << modal->objectName() << modal->findChild<QLabel *>("Label1")->text();
        // The Escape closes the exercise, ending its modal loop and letting mouseClick return.
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    probe.start();
    QTest::mouseClick(menu.button(index), Qt::LeftButton);
    QCOMPARE(opened, (QStringList{window, exerciseDefinition(window)->title}));
    QVERIFY(menu.isVisible());   // the menu stays open under it
}

void WindowTest::menuCloses_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("return-arrow") << false;
    QTest::newRow("escape") << true;
}

void WindowTest::menuCloses()
{
    QFETCH(bool, escape);
    frmzczp menu;
    menu.show();
    QVERIFY(menu.isVisible());
    if (escape)
        QTest::keyClick(menu.button(2), Qt::Key_Escape);
    else
        QTest::mouseClick(menu.button(6), Qt::LeftButton);
    QVERIFY(!menu.isVisible());
    // Both ways of closing finish the dialog as Accepted.
    QCOMPARE(menu.result(), int(QDialog::Accepted));
}

void WindowTest::menuOpensFreshRunEachTime()
{
    frmzczp menu;
    menu.show();
    quint32 seed = 100;
    // Each call hands out the next seed, 100 and then 101; the checks below show each opening
    // takes exactly one.
    platform::seams().randomSeed = [&seed] { return seed++; };
    QList<qint16> failuresAtOpen;
    QList<std::vector<qint16>> slotOrders;
    QTimer probe;
    probe.setInterval(20);
    connect(&probe, &QTimer::timeout, this, [&] {
        auto *exercise = qobject_cast<ExerciseWindow *>(QApplication::activeModalWidget());
        if (!exercise)
            return;
        // Recorded as soon as each exercise appears, before the failed click this probe adds.
        failuresAtOpen << exercise->engine().state().FailCount;
        slotOrders << exercise->engine().state().SlotOrder;
        // A click on part 1 while part 0 is expected counts as a failure in that run.
        QTest::mouseClick(exercise->part(1), Qt::LeftButton);   // a failed attempt, then leave
        QTest::keyClick(exercise, Qt::Key_Escape);
    });
    probe.start();
    QTest::mouseClick(menu.button(0), Qt::LeftButton);
    QTest::mouseClick(menu.button(0), Qt::LeftButton);
    // Stopped before the locals it captures go out of scope.
    probe.stop();
    // Both openings start at zero, so the first run's failure does not carry into the second.
    QCOMPARE(failuresAtOpen, (QList<qint16>{0, 0}));
    QCOMPARE(slotOrders.size(), 2);
    // The two runs deal their 4 slots from seeds 100 and 101, so each opening makes a new engine
    // state.
    QCOMPARE(slotOrders[0], ShuffleSlots(4, 100u));
    QCOMPARE(slotOrders[1], ShuffleSlots(4, 101u));
}

void WindowTest::everyPictureDrawn_data()
{
    QTest::addColumn<QString>("window");
    for (const ExerciseDefinition *d : allExercises())
        QTest::newRow(qPrintable(d->window)) << d->window;
    // An empty window name marks the row for the menu and the exercise buttons.
    QTest::newRow("buttons-and-menu") << QString();
}

void WindowTest::everyPictureDrawn()
{
    QFETCH(QString, window);
    QList<int> numbers;
    if (window.isEmpty()) {
        // The plain and highlighted pictures of the exit and reset controls, as seen in
        // hoverPictures.
        numbers = {326, 346, 604, 605};
        for (const frmzczp::Button &b : frmzczp::buttons())
            numbers << b.plainPicture << b.highlightedPicture;
        QVERIFY(!art::assemblyMenuBackground().isNull());
        QVERIFY(!art::exerciseBanner().isNull());
        QVERIFY(!art::exerciseStrip().isNull());
    } else {
        const ExerciseDefinition &d = *exerciseDefinition(window);
        numbers << d.initialPicture;
        // The fitted pictures are copied into a QList through their iterators.
        numbers.append(QList<int>(d.fittedPicture.begin(), d.fittedPicture.end()));
        for (const ViewTriple &v : d.views)
            numbers << v.a << v.b << v.c;
        for (int k = 0; k < d.partCount(); ++k) {
            // A partPictureBase of zero or less adds no numbered bitmap, but every part must still
            // have a non-null picture.
            if (d.partPictureBase > 0)
                numbers << d.partPictureBase + k;
            QVERIFY2(!art::partPicture(window, k).isNull(), qPrintable(QString::number(k)));
        }
    }
    // Every collected number must exist among the bitmaps; the failure message names the missing
    // one.
    for (int number : numbers)
        QVERIFY2(art::hasBitmap(number), qPrintable(QStringLiteral("bitmap %1").arg(number)));
}

void WindowTest::trayFramesWholeAtHalfStepScale_data()
{
    QTest::addColumn<QString>("window");
    // Each has tray frames whose top lies on an odd design pixel (half a device
    // pixel into a row at 1.5x): 201 and 327, 199 and 323, 197 and 319, 169 and 363.
    QTest::newRow("planetary-odd-frame-tops") << "frmzpxgear";
    QTest::newRow("c2-odd-frame-tops") << "frmzpc2";
    QTest::newRow("differential-odd-frame-tops") << "frmzpcsq";
    QTest::newRow("c4-odd-frame-tops") << "frmzpc4";
}

void WindowTest::trayFramesWholeAtHalfStepScale()
{
    QFETCH(QString, window);
    constexpr qreal scale = 1.5;
    ExerciseWindow w(*exerciseDefinition(window));
    // At a device pixel ratio of 1.5, 1200 x 900 device pixels cover 800 x 600 design pixels.
    QImage image(QSize(1200, 900), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    // A black fill keeps any pixel the render leaves untouched from matching the frame grey.
    image.fill(Qt::black);
    w.render(&image);
    const QColor frameGrey(192, 192, 192);
    // Every child whose object name begins "Shape3(" counts as a tray frame.
    const QList<QWidget *> frames = w.findChildren<QWidget *>(QRegularExpression(QStringLiteral("^Shape3\\(")));
    QVERIFY(!frames.isEmpty());
    for (QWidget *frame : frames) {
        // The frame's rectangle in window coordinates, since the frame may sit inside another
        // widget.
        const QRect r(frame->mapTo(&w, QPoint(0, 0)), frame->size());
        // The first whole device row inside the frame, in the middle of its width.
        const int row = int(std::ceil(r.top() * scale));
        // Left 100 and width 41 give design column 120 and device column 180; the fraction of the
        // product is dropped.
        const int column = int((r.left() + r.width() / 2) * scale);
        // That pixel must be frame grey; the message names the frame and its design top.
        QVERIFY2(image.pixelColor(column, row) == frameGrey,
                 qPrintable(QStringLiteral("%1 top edge at design y %2").arg(frame->objectName()).arg(r.top())));
    }
}

void WindowTest::sideAtDevicePrecision_data()
{
    // At a scale of 1.5 one device pixel is two thirds of a design pixel (10 twips).
    // A last movement from x + 2/3 to x + 4/3 both rounds to x + 1: read as whole
    // pixels it would be no movement at all.
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("fitted");
    QTest::newRow("from-left-one-device-pixel-right-fits") << "frmzc_wk" << true;
    QTest::newRow("from-right-one-device-pixel-right-refused") << "frmzpxgear" << false;
}

void WindowTest::sideAtDevicePrecision()
{
    QFETCH(QString, window);
    QFETCH(bool, fitted);
    ExerciseWindow w(*exerciseDefinition(window));
    w.show();
    PictureControl *part = w.part(0);
    // The whole-pixel target centre, made floating so that the fractional offsets can be added.
    const QPointF target = QPointF(twipsToWindow(targetCentreTwips(w.engine().definition(), 0)));
    QTest::mousePress(part, Qt::LeftButton);
    // The last movement runs from 2/3 to 4/3 of a pixel right of the target: two thirds of a pixel
    // moving rightwards, so it comes from the left.
    dragToPrecisely(&w, part, target + QPointF(2.0 / 3.0, 0));
    dragToPrecisely(&w, part, target + QPointF(4.0 / 3.0, 0));
    // The release is given at the part's own (5, 5); the outcome checked comes from the moves
    // before it.
    QTest::mouseRelease(part, Qt::LeftButton, {}, QPoint(5, 5));
    // A move from the left fits the housing part and is refused for the planetary part, which fits
    // only from the right.
    QCOMPARE(w.engine().state().Step, qint16(fitted ? 1 : 0));
    QCOMPARE(w.engine().state().FailCount, qint16(fitted ? 0 : 1));
}

void WindowTest::lostReleaseEndsDrag_data()
{
    QTest::addColumn<QString>("then");
    QTest::newRow("next-press") << "press";
    QTest::newRow("restart") << "restart";
    QTest::newRow("activation") << "activate";
}

void WindowTest::lostReleaseEndsDrag()
{
    QFETCH(QString, then);
    ExerciseWindow w(*exerciseDefinition("frmzpc4"));
    w.show();
    pointer_.window = &w;
    const QRect slot0 = w.part(0)->geometry();
    const QRect slot1 = w.part(1)->geometry();
    QTest::mousePress(w.part(0), Qt::LeftButton);
    // The release for part 0 is never sent, leaving its drag open.
    dragTo(pointer_, w.part(0), QPoint(400, 300));   // its release goes elsewhere
    if (then == "restart") {
        QTest::mouseClick(w.findChild<PictureControl *>("imgReset"), Qt::LeftButton);
    } else if (then == "activate") {
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&w, &activate);
    }
    // The next part, taken and dropped on the free screen, goes back to its own slot.
    QTest::mousePress(w.part(1), Qt::LeftButton);
    dragTo(pointer_, w.part(1), QPoint(420, 330));
    dragTo(pointer_, w.part(1), QPoint(400, 330));
    QTest::mouseRelease(w.part(1), Qt::LeftButton, {}, w.part(1)->mapFromGlobal(pointer_.global));
    // Whatever happened in between, no drag is left running once part 1 is released.
    QVERIFY(!w.engine().state().Dragging);
    if (then != "restart") {   // a restart deals the slots anew
        QCOMPARE(w.part(0)->geometry(), slot0);
        QCOMPARE(w.part(1)->geometry(), slot1);
    }
    // One failure is counted in every row.
    QCOMPARE(w.engine().state().FailCount, qint16(1));
}

void WindowTest::textClicksKeepView_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("cycles");
    // Only the assembled picture changes the view on a click; the text labels leave it unchanged.
    QTest::newRow("title") << "Label1" << false;
    QTest::newRow("clock") << "Label2" << false;
    QTest::newRow("instructions") << "Label3" << false;
    QTest::newRow("assembled-picture") << "Picture1" << true;
}

void WindowTest::textClicksKeepView()
{
    QFETCH(QString, control);
    QFETCH(bool, cycles);
    ExerciseWindow w(*exerciseDefinition("frmzpxgear"));
    w.show();
    pointer_.window = &w;
    dragOntoTarget(w, pointer_, 0, 40);   // a state with views
    const int before = w.engine().screen().picture;
    QWidget *target = w.findChild<QWidget *>(control);
    QVERIFY(target);
    // The picture is clicked at (400, 300), inside its area; the labels at (3, 3).
    QTest::mouseClick(target, Qt::LeftButton, {}, control == "Picture1" ? QPoint(400, 300) : QPoint(3, 3));
    QCOMPARE(w.engine().screen().picture != before, cycles);
}

void WindowTest::keyboardFocusOrder_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("one-column") << "frmzpxgear";
    QTest::newRow("two-columns") << "frmzpc2";
    QTest::newRow("three-columns") << "frmzpc1c3";
}

void WindowTest::keyboardFocusOrder()
{
    QFETCH(QString, window);
    ExerciseWindow w(*exerciseDefinition(window));
    showActive(w);
    // Nobody shows a focus frame before the first Tab.
    QCOMPARE(QApplication::focusWidget(), &w);
    // The tray as it lies on screen: column by column, each top to bottom.
    QList<QWidget *> expected;
    for (int k = 0; k < w.engine().definition().partCount(); ++k)
        expected << w.part(k);
    std::sort(expected.begin(), expected.end(), [](QWidget *a, QWidget *b) {
        return std::pair(a->x(), a->y()) < std::pair(b->x(), b->y());
    });
    // After the tray come the assembly picture, reset and exit, in that order.
    expected << w.workArea() << w.findChild<QWidget *>("imgReset") << w.findChild<QWidget *>("imgExit(6)");
    QList<QWidget *> forwards;
    // One Tab more than there are entries shows the order wrapping to the start.
    for (int i = 0; i < expected.size() + 1; ++i) {
        key(&w, Qt::Key_Tab);
        forwards << QApplication::focusWidget();
    }
    QCOMPARE(forwards, expected + QList<QWidget *>{expected.first()});   // round again
    // The focused part wears the focus frame; the others do not.
    const QColor focusBlue(0, 84, 190);
    // The focus frame is read at the control's top-left pixel.
    QCOMPARE(expected.first()->grab().toImage().pixelColor(0, 0), focusBlue);
    QVERIFY(expected.at(1)->grab().toImage().pixelColor(0, 0) != focusBlue);
    // After the wrap the first part has the focus, so Backtab goes back round to the last entry,
    // exit.
    key(&w, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), expected.last());

    // A fitted part leaves the order; the carried one keeps the focus.
    tabTo(w, w.part(0));
    // Return picks up the focused part.
    key(&w, Qt::Key_Return);
    QVERIFY(w.keyboardCarry().carrying());
    // While a part is carried, Tab does not move the focus off it.
    key(&w, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.part(0));
    // Escape sets the carried part down again.
    key(&w, Qt::Key_Escape);
    QVERIFY(!w.keyboardCarry().carrying());
}

void WindowTest::keyboardCompletesExercise()
{
    // The mouse's scoreMessage run by keys: one failed attempt at part 0, then every
    // part onto its target from the right: 55 points, the same message.
    ExerciseWindow w(*exerciseDefinition("frmzpxgear"));
    showActive(w);
    const ExerciseDefinition &d = w.engine().definition();
    auto *label3 = w.findChild<QLabel *>("Label3");
    // Part 2 is not the expected first part, so dropping it counts as a failure.
    tabTo(w, w.part(2));
    const QRect slot2 = w.part(2)->geometry();
    // Space picks the part up, and accessibility reports it as pressed.
    key(&w, Qt::Key_Space);
    QVERIFY(accessible(w.part(2))->state().pressed);
    QVERIFY(accessible(w.part(2))->text(QAccessible::Description).startsWith("已拿起，在装配区外"));
    key(&w, Qt::Key_Right);
    // One plain arrow moves the picture 10 pixels.
    QCOMPARE(w.part(2)->geometry(), slot2.translated(10, 0));   // the picture follows
    key(&w, Qt::Key_Right, Qt::ShiftModifier);
    // With Shift, an arrow moves it one pixel more: 11 in all.
    QCOMPARE(w.part(2)->geometry(), slot2.translated(11, 0));
    // Set down outside the assembly area, the part goes back to its slot and one failure is
    // counted.
    key(&w, Qt::Key_Space);
    QCOMPARE(w.part(2)->geometry(), slot2);
    QCOMPARE(w.engine().state().FailCount, qint16(1));
    QVERIFY(!accessible(w.part(2))->state().pressed);
    QCOMPARE(accessible(w.part(2))->text(QAccessible::Description),
             "反作用太阳轮及鼓总成未装上，已放回零件盘，本步已失败1次。在零件盘中，按Enter或空格键拿起");

    for (int k = 0; k < 4; ++k) {
        tabTo(w, w.part(k));
        key(&w, Qt::Key_Return);
        arrowsOntoTarget(w, k, true);
        // Over its target, the carried part's highlight shows.
        QVERIFY(w.findChild<QWidget *>(QStringLiteral("Shape1(%1)").arg(k))->isVisible());
        QVERIFY(accessible(w.part(k))->text(QAccessible::Description).startsWith("已拿起，在安装位置上"));
        // Return sets the part down on its target, which fits it and hides it.
        key(&w, Qt::Key_Return);
        QVERIFY(!w.part(k)->isVisible());
        if (k < 3) {
            // The focus has gone on to a part in the tray, which says what happened.
            const int focused = int(std::find_if(d.parts.begin(), d.parts.end(), [&](const PartDefinition &p) {
                return accessible(QApplication::focusWidget())->text(QAccessible::Name) == p.partName;
            }) - d.parts.begin());
            // The part that took the focus must be a real part still in the tray.
            QVERIFY(focused < 4 && w.part(focused)->isVisible());
            QCOMPARE(accessible(w.part(focused))->text(QAccessible::Description),
                     d.parts[k].partName + "已装上。在零件盘中，按Enter或空格键拿起");
        }
    }
    QCOMPARE(messages_.size(), 1);
    QCOMPARE(messages_[0].text, d.scoreHead + "55" + d.scoreTail);
    QCOMPARE(label3->text(), w.engine().ProgressText(3));
    // The score text is also Label3's accessible description.
    QCOMPARE(accessible(label3)->text(QAccessible::Description), messages_[0].text);
    // The focus has gone on from the last part to the assembly picture: Enter shows
    // the next view; Tab goes on to 重装, and Enter restarts.
    QCOMPARE(QApplication::focusWidget(), w.workArea());
    const int before = w.engine().screen().picture;
    key(&w, Qt::Key_Return);
    QVERIFY(w.engine().screen().picture != before);   // the next view
    key(&w, Qt::Key_Tab);
    // Tab has moved the focus to the reset control, so this Return restarts the exercise.
    key(&w, Qt::Key_Return);   // 重装
    QVERIFY(w.part(0)->isVisible());
    // After the restart Label3 no longer carries the score in its description.
    QVERIFY(accessible(label3)->text(QAccessible::Description).isEmpty());
}

void WindowTest::keyboardCompletesEveryExercise_data()
{
    QTest::addColumn<QString>("window");
    for (const ExerciseDefinition *d : allExercises())
        QTest::newRow(qPrintable(d->window)) << d->window;
}

void WindowTest::keyboardCompletesEveryExercise()
{
    // Every part in its order, each brought onto its target from its exercise's side:
    // the full score, as with the mouse.
    QFETCH(QString, window);
    ExerciseWindow w(*exerciseDefinition(window));
    showActive(w);
    const ExerciseDefinition &d = w.engine().definition();
    for (int k = 0; k < d.partCount(); ++k) {
        tabTo(w, w.part(k));
        key(&w, Qt::Key_Space);
        // Each exercise is approached from its own side, taken from the definition.
        arrowsOntoTarget(w, k, d.approachSide == ApproachSide::FromRight);
        key(&w, Qt::Key_Space);
        QVERIFY2(!w.part(k)->isVisible(), qPrintable(QStringLiteral("part %1").arg(k)));
    }
    QCOMPARE(messages_.size(), 1);
    // With no failures, the message carries the definition's maximum score.
    QCOMPARE(messages_[0].text, d.scoreHead + QString::number(d.maximumScore()) + d.scoreTail);
}

void WindowTest::keyboardEscape_data()
{
    QTest::addColumn<bool>("practice");
    QTest::addColumn<bool>("carrying");
    // `open` is whether the window is still shown after Escape; `failures` is the expected
    // FailCount.
    QTest::addColumn<bool>("open");        // afterwards
    QTest::addColumn<int>("failures");
    QTest::newRow("practice-nothing-carried-closes") << true << false << false << 0;
    QTest::newRow("practice-carried-goes-back") << true << true << true << 1;
    QTest::newRow("exam-nothing-carried-stays") << false << false << true << 0;
    QTest::newRow("exam-carried-goes-back") << false << true << true << 1;
}

void WindowTest::keyboardEscape()
{
    QFETCH(bool, practice);
    QFETCH(bool, carrying);
    QFETCH(bool, open);
    QFETCH(int, failures);
    const ExerciseDefinition &d = *exerciseDefinition("frmzpc4");
    ExerciseWindow::Options options;
    // Both options follow the row's practice flag; the run settings stay practice ones in every
    // row.
    options.practiceControls = practice;
    options.desktopMayClose = practice;
    ExerciseWindow w(d, RunSettings::practice(d), options);
    showActive(w);
    tabTo(w, w.part(0));
    const QRect slot = w.part(0)->geometry();
    if (carrying) {
        // The keypad Enter picks a part up as well.
        key(&w, Qt::Key_Enter);
        arrowsOntoTarget(w, 0, true);   // over its target from the right side: Esc does not fit it
    }
    // With a part carried, Escape only puts it back and counts a failure, whatever the mode. With
    // nothing carried, it closes the window only in practice mode.
    key(&w, Qt::Key_Escape);
    QCOMPARE(w.isVisible(), open);
    QCOMPARE(w.engine().screen().closed, !open);
    // The step never advances, not even when the part is over its target.
    QCOMPARE(w.engine().state().Step, qint16(0));
    QCOMPARE(w.engine().state().FailCount, qint16(failures));
    QCOMPARE(w.part(0)->geometry(), slot);
    QVERIFY(messages_.isEmpty());
}

void WindowTest::keyboardButtonsOfTheOwner()
{
    // The exam's pages add 下一页 and 交卷: after the parts and the picture in the Tab
    // order, pressed by Enter or Space; no return or restart in exam mode.
    const ExerciseDefinition &d = *exerciseDefinition("frmzpxgear");
    ExerciseWindow::Options options;
    options.practiceControls = false;
    ExerciseWindow w(d, RunSettings::practice(d), options);
    // Both buttons are children of the assembly picture; addKeyboardButton puts them into the
    // keyboard order with the names given.
    auto *next = new PictureControl(w.workArea());
    auto *submit = new PictureControl(w.workArea());
    w.addKeyboardButton(next, "下一页");
    w.addKeyboardButton(submit, "交卷");
    QStringList pressed;
    connect(next, &PictureControl::clicked, this, [&] { pressed << "next"; });
    connect(submit, &PictureControl::clicked, this, [&] { pressed << "submit"; });
    showActive(w);
    // With the focus on the window, Backtab reaches the last entry in the order, 交卷.
    key(&w, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), submit);
    // Space presses 交卷 and Return presses 下一页, through their clicked signals.
    key(&w, Qt::Key_Space);
    key(&w, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), next);
    key(&w, Qt::Key_Return);
    key(&w, Qt::Key_Backtab);
    // Right before the added buttons is the assembly picture: there is no reset or exit in exam
    // mode.
    QCOMPARE(QApplication::focusWidget(), w.workArea());
    QCOMPARE(pressed, (QStringList{"submit", "next"}));
    QCOMPARE(accessible(submit)->role(), QAccessible::Button);
    QCOMPARE(accessible(submit)->text(QAccessible::Name), QStringLiteral("交卷"));
}

void WindowTest::accessibleNamesAndRoles()
{
    ExerciseWindow w(*exerciseDefinition("frmzpxgear"));
    showActive(w);
    const ExerciseDefinition &d = w.engine().definition();
    QAccessibleInterface *window = accessible(&w);
    // The window's accessible name is the exercise title, and its description mentions Tab.
    QCOMPARE(window->text(QAccessible::Name), d.title);
    QVERIFY(window->text(QAccessible::Description).contains("Tab"));
    // What a screen reader finds under the assembly picture, by name.
    QAccessibleInterface *picture = accessible(w.workArea());
    QCOMPARE(picture->role(), QAccessible::Graphic);
    QCOMPARE(picture->text(QAccessible::Name), QStringLiteral("装配图"));
    QMap<QString, QAccessible::Role> roles;
    QMap<QString, QString> descriptions;
    // Children without a name are skipped; two children with the same name keep only the last
    // one's role and description.
    for (int i = 0; i < picture->childCount(); ++i) {
        QAccessibleInterface *child = picture->child(i);
        const QString name = child->text(QAccessible::Name);
        if (!name.isEmpty()) {
            roles[name] = child->role();
            descriptions[name] = child->text(QAccessible::Description);
        }
    }
    for (const PartDefinition &p : d.parts) {
        QCOMPARE(roles.value(p.partName), QAccessible::Button);
        QCOMPARE(descriptions.value(p.partName), QStringLiteral("在零件盘中，按Enter或空格键拿起"));
        // Each part's target is exposed as a graphic named after the part plus a fixed suffix.
        QCOMPARE(roles.value(p.partName + "的安装位置"), QAccessible::Graphic);
    }
    QCOMPARE(roles.value("重装"), QAccessible::Button);
    QCOMPARE(roles.value("返回"), QAccessible::Button);
    // Label1 is found under its text, the title.
    QCOMPARE(roles.value(d.title), QAccessible::StaticText);   // Label1
    // The clock is found under its text, and its description labels it as the elapsed time.
    QCOMPARE(roles.value("00:00:00"), QAccessible::StaticText);   // the clock
    QCOMPARE(descriptions.value("00:00:00"), QStringLiteral("用时"));
    // A target is shown only while the carried part's centre is over it.
    QVERIFY(accessible(w.findChild<QWidget *>("Shape1(0)"))->state().invisible);
    // The press action of a screen reader is the Return key: it picks the part up.
    QAccessibleInterface *part = accessible(w.part(1));
    QVERIFY(part->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // Triggering the press action should pick the part up like Return does.
    part->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // QTRY_VERIFY keeps processing events until the carry starts or the wait times out.
    QTRY_VERIFY(w.keyboardCarry().carrying());
    QCOMPARE(w.keyboardCarry().part(), 1);
    QVERIFY(part->state().pressed);
}

void WindowTest::touchDragFitsPart_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("fromSide");   // pixels of the last movement's start, right of the target
    QTest::addColumn<bool>("fitted");
    QTest::newRow("planetary-from-right") << "frmzpxgear" << 40 << true;
    QTest::newRow("planetary-from-left") << "frmzpxgear" << -40 << false;
}

void WindowTest::touchDragFitsPart()
{
    // A finger on a touch screen: Qt turns the touch the parts do not take into the
    // mouse press, moves and release of a drag.
    QFETCH(QString, window);
    QFETCH(int, fromSide);
    QFETCH(bool, fitted);
    ExerciseWindow w(*exerciseDefinition(window));
    showActive(w);
    // A touch device created by QtTest for this test.
    QPointingDevice *screen = QTest::createTouchDevice();
    const QPoint start = w.part(0)->geometry().center();
    const QPoint target = twipsToWindow(targetCentreTwips(w.engine().definition(), 0));
    // The finger goes down at part 0's centre, with positions in window coordinates.
    QTest::touchEvent(&w, screen).press(0, start, &w);
    // The touch press alone has already started a drag in the engine.
    QVERIFY(w.engine().state().Dragging);
    // As with the mouse, the last movement runs from `fromSide` pixels right of the target onto
    // it.
    QTest::touchEvent(&w, screen).move(0, target + QPoint(fromSide, 0), &w);
    QTest::touchEvent(&w, screen).move(0, target, &w);
    QTest::touchEvent(&w, screen).release(0, target, &w);
    // Lifting the finger ends the drag, with the same step and failure outcome as the mouse rows.
    QVERIFY(!w.engine().state().Dragging);
    QCOMPARE(w.engine().state().Step, qint16(fitted ? 1 : 0));
    QCOMPARE(w.engine().state().FailCount, qint16(fitted ? 0 : 1));
    QCOMPARE(w.part(0)->isVisible(), !fitted);
}

void WindowTest::menuByKeyboard_data()
{
    QTest::addColumn<QList<int>>("keys");
    // `keys` are sent from the menu's initial focus before Enter.
    QTest::addColumn<QString>("opened");   // the exercise Enter opens; empty: the menu closes
    QTest::newRow("first-tab-planetary") << QList<int>{Qt::Key_Tab} << "frmzpxgear";
    QTest::newRow("down-arrows-differential") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << "frmzpcsq";
    QTest::newRow("tab-order-down-the-column") << QList<int>{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab}
                                               << "frmzpc4";
    // Up from the first button wraps round to the last one in the column.
    QTest::newRow("up-from-top-wraps-to-housing") << QList<int>{Qt::Key_Down, Qt::Key_Up, Qt::Key_Up} << "frmzc_wk";
    QTest::newRow("backtab-return-arrow-closes") << QList<int>{Qt::Key_Backtab} << QString();
}

void WindowTest::menuByKeyboard()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, opened);
    frmzczp menu;
    showActive(menu);
    // Before any key, the menu itself holds the focus.
    QCOMPARE(QApplication::focusWidget(), &menu);
    QCOMPARE(accessible(&menu)->text(QAccessible::Name), QStringLiteral("总成装配"));
    QVERIFY(accessible(&menu)->text(QAccessible::Description).contains("装配顺序和装配方向错误"));
    for (int code : keys)
        key(&menu, code);
    QString seen;
    QTimer probe;
    probe.setInterval(20);
    // The same modal probe as in menuOpensExercise: it notes which exercise opened and closes it
    // with Escape.
    connect(&probe, &QTimer::timeout, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == &menu)
            return;
        probe.stop();
        seen = modal->objectName();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    probe.start();
    // After the keys, a picture button must hold the focus, exposed as a Button.
    auto *focused = qobject_cast<PictureControl *>(QApplication::focusWidget());
    QVERIFY(focused);
    QCOMPARE(accessible(focused)->role(), QAccessible::Button);
    // Blocks while an exercise runs modally, until the probe's Escape ends it.
    key(&menu, Qt::Key_Return);
    probe.stop();
    QCOMPARE(seen, opened);
    // The menu closes only in the return-arrow row; otherwise it stays open under the exercise.
    QCOMPARE(menu.isVisible(), !opened.isEmpty());
    // A screen reader names the button by the words on its picture.
    const auto &table = frmzczp::buttons();
    const auto button = std::find_if(table.begin(), table.end(), [&](const frmzczp::Button &b) {
        // For the closing row, the first table entry without a window is used; otherwise the entry
        // whose window matches.
        return opened.isEmpty() ? !b.window : b.window && opened == QLatin1String(b.window);
    });
    // The button's accessible name must equal the UTF-16 words of its table entry.
    QCOMPARE(accessible(focused)->text(QAccessible::Name), QString::fromUtf16(button->words));
}

QTEST_MAIN(WindowTest)
#include "tst_window.moc"
