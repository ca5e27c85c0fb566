#pragma once
// The rules of one drag-and-drop assembly run, with no widgets: order, side,
// three failures, scoring, views and clock. The window feeds it events (press,
// pointer positions in work-area twips, release, clicks, ticks) and shows what
// `screen()` holds, told of each change through an ExerciseDisplay.
//
// Geometry is in twips of the 12000 x 9000 work area. Part positions are single
// precision because a centred part lands on half twips; the target test is done in
// single precision too.
#include "catalogue/ExerciseDefinition.h"

#include <QPoint>
#include <QPointF>
#include <QString>
#include <functional>
#include <vector>

namespace assembly {

// What differs between the practice exercise and the exam's assembly pages. The
// tray layout of a page (ColumnLeft, part sizes, FirstTop, RowSpacing) and any
// changed tool tip go into the page's own copy of the ExerciseDefinition.
struct RunSettings {
    catalogue::ApproachSide approachSide = catalogue::ApproachSide::FromRight;
    // Twips a step may go the wrong way and still count as the right side
    // (0: any movement towards the wrong side breaks the rule).
    float directionTolerance = 0.0f;
    QString scoreHead;
    QString scoreTail;
    // Runs at the end of the release that completed the exercise: after the score
    // message was acknowledged and the state set to its after-completion values.
    // Empty in practice (the student stays on the finished screen). It may close
    // the window (done()), but must not delete it synchronously: the window's
    // release handler is still on the stack.
    std::function<void(int score)> completed;
    // The time allowed in seconds (0: none). At the first tick at which at least this
    // much time has passed since the start, `timeUp` runs, unless the score message is
    // on screen. It may close the window.
    int timeLimitSeconds = 0;
    std::function<void()> timeUp;

    static RunSettings practice(const catalogue::ExerciseDefinition &definition);
};

struct ExerciseState {
    qint16 Step = 0;          // parts fitted so far = number of the part expected next
    qint16 ViewStep = 0;      // whose views CycleView shows
    qint16 FailCount = 0;     // failed attempts at the expected part, 0 … 2 between events
    std::vector<qint16> FailureRecord;   // per part: 0 … 2 fitted by the student, 3 by the system
    bool DirectionOk = false;
    QPoint DragOrigin;        // whole twips
    bool Dragging = false;
    qint16 DraggedPart = -1;  // the part being dragged while Dragging
    char ViewMarker = '0';
    qint64 StartTime = 0;     // milliseconds on the monotonic clock at the start
    std::vector<qint16> SlotOrder;       // tray slot 1 … R of the parts with row index j
    catalogue::FitKind lastFit = catalogue::FitKind::ByStudent; // how the last part was fitted
    bool scoreMessageOpen = false;       // the completion message is on screen
};

// One part picture (Image1(k)) as it stands on the work area.
struct PartOnScreen {
    float left = 0, top = 0;     // twips
    float width = 0, height = 0;
    bool visible = true;
    int picture = 0;             // bitmap number; 0: the picture stored with the window
};

// Everything the window shows that the rules change.
struct ExerciseScreen {
    int picture = 0;             // Picture1's bitmap
    QString clockText;           // Label2
    QString requirementOrProgress;   // Label3, lines separated by CR LF
    std::vector<PartOnScreen> parts;
    std::vector<bool> targetShown;   // Shape1(k): visible with a yellow border, else hidden
    bool frameHighlighted = false;   // Shape2 in RGB(0,114,200)
    bool clockRunning = false;       // Timer1 enabled
    bool closed = false;
};

// The window's side. Every notification comes after the screen data changed.
class ExerciseDisplay {
public:
    virtual ~ExerciseDisplay() = default;
    virtual void pictureChanged() {}
    virtual void partMoved(int /*k*/) {}
    virtual void partChanged(int /*k*/) {}      // visibility or picture
    virtual void targetChanged(int /*k*/) {}
    virtual void textsChanged() {}              // Label2 or Label3
    virtual void frameChanged() {}
    virtual void clockRunningChanged() {}
    // Modal: returns once the student has acknowledged the message.
    virtual void showScoreMessage(const QString & /*text*/) {}
    virtual void closeRequested() {}
};

// Points for a failure record: 15, 10, 5, 0.
int PointsForRecord(int record);

// The slot order of one start: for j = 0 … rows − 1 a draw r in [0, 1) picks slot
// int(r x rows) + 1, moved on cyclically to the first slot not yet taken.
std::vector<qint16> ShuffleSlots(int rows, const std::function<double()> &uniform);
std::vector<qint16> ShuffleSlots(int rows, quint32 seed);

class ExerciseEngine {
public:
    ExerciseEngine(catalogue::ExerciseDefinition definition, RunSettings settings, ExerciseDisplay *display = nullptr);

    const catalogue::ExerciseDefinition &definition() const { return definition_; }
    const RunSettings &settings() const { return settings_; }
    const ExerciseState &state() const { return state_; }
    const ExerciseScreen &screen() const { return screen_; }
    void setDisplay(ExerciseDisplay *display) { display_ = display; }

    // Events of the window.
    // Times are milliseconds on a monotonic clock: the wall clock being set forward
    // or back changes neither the clock shown nor a time limit.
    void LoadExercise(quint32 seed, qint64 nowMs);
    void ActivateExercise();
    void PressPart(int k);
    void DragStep(int k, QPointF pointerTwips);
    void ReleasePart(int k);
    // Ends a drag whose release never came: the part goes back to where it was taken
    // from, and nothing is judged.
    void CancelDrag();
    void CycleView();
    void TickClock(qint64 nowMs);
    void ResetExercise(quint32 seed, qint64 nowMs);
    void CloseExercise();

    // Steps of the rules, public so that each can be checked on its own.
    bool CentreInTarget(int k) const;
    QString ProgressText(int k) const;
    int score() const;   // sum of the points of every FailureRecord entry

    // Label3 at a start: the requirement head, CR LF, the time allowed.
    static QString RequirementText(const catalogue::ExerciseDefinition &definition);
    // Elapsed time as "hh:mm:ss".
    static QString ElapsedText(qint64 seconds);

private:
    void JudgeDrop(int k);
    void RegisterFailure();
    void FitPart(int k, int record);
    void FinishExercise();
    void SetAfterCompletion();
    void MovePart(int k, float left, float top);
    void ShowTarget(int k, bool shown);
    void ShowPicture(int bitmap);
    bool validPart(int k) const { return k >= 0 && k < definition_.partCount(); }

    catalogue::ExerciseDefinition definition_;
    RunSettings settings_;
    ExerciseDisplay *display_;
    ExerciseState state_;
    ExerciseScreen screen_;
    ExerciseDisplay noDisplay_;
    int pendingCompletion_ = -1;   // score to hand to settings_.completed after the release
    ExerciseDisplay &out() { return display_ ? *display_ : noDisplay_; }
};

} // namespace assembly
