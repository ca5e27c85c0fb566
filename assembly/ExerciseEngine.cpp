/*
 * Runs the rules of one drag-and-drop assembly exercise and records the result in `state_` and
 * `screen_`, with no widgets. LoadExercise shuffles the tray rows and starts the clock. A drag
 * goes PressPart → DragStep (one or more) → ReleasePart, and ReleasePart hands the drop to
 * JudgeDrop. JudgeDrop either fits the expected part or counts a failure, and the third failure
 * makes the system fit that part instead. Fitting the last part runs FinishExercise, whose score
 * reaches `settings_.completed` only once the release is over. Each change to `screen_` is
 * followed by a call through out(), which falls back to a do-nothing display when none is set.
 */
#include "ExerciseEngine.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

namespace assembly {

namespace {

// Second line of Label3 at a start: the time allowed, only shown, never enforced.
const QString TimeAllowedLine = QStringLiteral("               <3>装配时间240s. ");
// Ends the last progress text of the exercises that carry a closing mark.
const QString ClosingMark = QStringLiteral("-->结束");
// Goes before each fitted part's progress name in the progress text.
const QString ProgressStep = QStringLiteral("-->");

// std::nearbyint uses the current rounding mode, which by default rounds half-way cases to even:
// 1200.5 gives 1200 and 1201.5 gives 1202.
int toWholeTwips(float twips) { return int(std::nearbyint(twips)); }

} // namespace

RunSettings RunSettings::practice(const catalogue::ExerciseDefinition &definition)
{
    RunSettings settings;
    settings.approachSide = definition.approachSide;
    settings.scoreHead = definition.scoreHead;
    settings.scoreTail = definition.scoreTail;
    return settings;
}

// `record` is the number of failures before the part was fitted, or 3 when the system fitted it.
// Any value other than 0, 1 or 2 scores nothing.
int PointsForRecord(int record)
{
    switch (record) {
    case 0: return 15;
    case 1: return 10;
    case 2: return 5;
    default: return 0;
    }
}

// Example with rows = 3 and draws 0.5, 0.5, 0.1. The first draw picks int(1.5)+1 = 2. The second
// also picks 2, which is taken, so it moves on to 3. The third picks int(0.3)+1 = 1, giving the
// order {2, 3, 1}. With rows ≤ 0 the result is empty.
std::vector<qint16> ShuffleSlots(int rows, const std::function<double()> &uniform)
{
    std::vector<qint16> order;
    order.reserve(rows);
    for (int j = 0; j < rows; ++j) {
        int v = int(uniform() * rows) + 1;
        v = qBound(1, v, rows);   // a draw of exactly 1.0 from a faulty source stays in range
        // There is always a free slot, so this ends within `rows` moves.
        while (std::find(order.begin(), order.end(), qint16(v)) != order.end())
            v = v == rows ? 1 : v + 1;
        order.push_back(qint16(v));
    }
    return order;
}

std::vector<qint16> ShuffleSlots(int rows, quint32 seed)
{
    // A given seed always yields the same generator sequence, so a start can be repeated exactly
    // from its seed.
    QRandomGenerator generator(seed);
    return ShuffleSlots(rows, [&generator] { return generator.generateDouble(); });
}

ExerciseEngine::ExerciseEngine(catalogue::ExerciseDefinition definition, RunSettings settings, ExerciseDisplay *display)
    : definition_(std::move(definition)), settings_(std::move(settings)), display_(display)
{
    const int n = definition_.partCount();
    // Clamped to at least 1 only here, for the divisions that lay out the tray.
    const int rows = qMax(1, definition_.trayRows);
    state_.FailureRecord.assign(n, 0);
    screen_.targetShown.assign(n, false);
    screen_.parts.resize(n);
    for (int k = 0; k < n; ++k) {
        PartOnScreen &part = screen_.parts[k];
        const catalogue::PartDefinition &p = definition_.parts[k];
        // Parts fill the tray column by column. With rows = 4, part 5 goes in column 1, row 1, at
        // firstTop + rowSpacing.
        part.left = float(definition_.columnLeft.at(k / rows));
        part.top = float(definition_.firstTop + (k % rows) * definition_.rowSpacing);
        part.width = float(p.width);
        part.height = float(p.height);
    }
    screen_.picture = definition_.initialPicture;
    screen_.requirementOrProgress = RequirementText(definition_);
    screen_.clockText = ElapsedText(0);
}

QString ExerciseEngine::RequirementText(const catalogue::ExerciseDefinition &definition)
{
    return definition.requirementHead + QStringLiteral("\r\n") + TimeAllowedLine;
}

QString ExerciseEngine::ElapsedText(qint64 seconds)
{
    // Hours wrap at a day like any time of day.
    seconds = qMax<qint64>(0, seconds) % (24 * 3600);
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void ExerciseEngine::LoadExercise(quint32 seed, qint64 nowMs)
{
    state_.Step = 0;
    state_.FailCount = 0;
    state_.ViewStep = 0;

    const int rows = definition_.trayRows;
    state_.SlotOrder = ShuffleSlots(rows, seed);
    for (int k = 0; k < definition_.partCount(); ++k) {
        // A part keeps its column and takes the shuffled slot of its row index, so parts that
        // share a row index in different columns land in the same slot.
        const int slot = state_.SlotOrder[k % rows];
        MovePart(k, screen_.parts[k].left, float(definition_.firstTop + (slot - 1) * definition_.rowSpacing));
    }

    screen_.requirementOrProgress = RequirementText(definition_);
    state_.DirectionOk = false;
    screen_.clockText = ElapsedText(0);
    state_.StartTime = nowMs;
    screen_.clockRunning = true;
    out().textsChanged();
    out().clockRunningChanged();
    ShowPicture(definition_.initialPicture);
    state_.ViewMarker = definition_.initialViewMarker;

    // A base of 0 or less leaves each part's picture as it was.
    if (definition_.partPictureBase > 0) {
        for (int k = 0; k < definition_.partCount(); ++k) {
            screen_.parts[k].picture = definition_.partPictureBase + k;
            out().partChanged(k);
        }
    }
}

void ExerciseEngine::ActivateExercise()
{
    // A release lost while the window was in the background must not strand the part.
    CancelDrag();
    // DirectionOk is recomputed at every DragStep. Clearing it here means a press and release with
    // no movement in between counts as the wrong side.
    state_.DirectionOk = false;
}

void ExerciseEngine::CancelDrag()
{
    if (!state_.Dragging)
        return;
    state_.Dragging = false;
    const int k = state_.DraggedPart;
    state_.DraggedPart = -1;
    if (!validPart(k))
        return;
    // Putting the part back counts no failure; the drag is simply dropped.
    MovePart(k, float(state_.DragOrigin.x()), float(state_.DragOrigin.y()));
    ShowTarget(k, false);
}

void ExerciseEngine::PressPart(int k)
{
    // A second button going down mid-drag must not move the origin the part
    // returns to: it would leave the part stranded wherever the pointer was.
    if (screen_.closed || state_.Dragging || !validPart(k) || !screen_.parts[k].visible)
        return;
    // Rounded, so a part sent back to its origin always sits on whole twips.
    state_.DragOrigin = QPoint(toWholeTwips(screen_.parts[k].left), toWholeTwips(screen_.parts[k].top));
    state_.Dragging = true;
    state_.DraggedPart = qint16(k);
    // With pressViewMarker '1', CycleView shows the current step's view b and leaves the marker at
    // '2'.
    if (definition_.hasViews() && state_.ViewMarker != '0') {
        state_.ViewMarker = definition_.pressViewMarker;
        CycleView();
    }
}

// The part is centred on the pointer, and only this step's move decides DirectionOk. With
// FromRight and tolerance 0, going from left 3000 to 3010 sets it false, while going to 2990 sets
// it true.
void ExerciseEngine::DragStep(int k, QPointF pointerTwips)
{
    if (!state_.Dragging || k != state_.DraggedPart)
        return;
    const PartOnScreen &part = screen_.parts[k];
    const float newLeft = float(pointerTwips.x()) - part.width / 2.0f;
    const float newTop = float(pointerTwips.y()) - part.height / 2.0f;
    const float oldLeft = part.left;
    if (settings_.approachSide == catalogue::ApproachSide::FromRight)
        state_.DirectionOk = !(newLeft > oldLeft + settings_.directionTolerance);
    else
        state_.DirectionOk = newLeft > oldLeft - settings_.directionTolerance;
    MovePart(k, newLeft, newTop);
    ShowTarget(k, CentreInTarget(k));
    // The display is told only when the highlight first turns on, not at every step.
    if (definition_.frameColourWhileDragging && !screen_.frameHighlighted) {
        screen_.frameHighlighted = true;
        out().frameChanged();
    }
}

void ExerciseEngine::ReleasePart(int k)
{
    // Only the release that ends a drag judges it (one drop, one judgement).
    if (!state_.Dragging || k != state_.DraggedPart)
        return;
    // The drag is over before the judgement: a completion message shown by it must
    // find no drag in progress (the window is activated again when it closes).
    state_.Dragging = false;
    state_.DraggedPart = -1;
    JudgeDrop(k);
    // The score is kept in pendingCompletion_ until JudgeDrop and the whole fit have finished.
    if (pendingCompletion_ >= 0) {
        const int score = pendingCompletion_;
        pendingCompletion_ = -1;
        if (settings_.completed)
            settings_.completed(score);   // may close the window: nothing follows it
    }
}

// The test is whether the part's centre lies strictly inside the target. For a target at left
// 1000, width 500, and a part 200 wide, `left` must lie strictly between 900 and 1400.
bool ExerciseEngine::CentreInTarget(int k) const
{
    if (!validPart(k))
        return false;
    const PartOnScreen &part = screen_.parts[k];
    const catalogue::TwipsRect &target = definition_.parts[k].target;
    const float halfWidth = part.width / 2.0f;
    const float halfHeight = part.height / 2.0f;
    const float sl = float(target.left), st = float(target.top);
    const float sw = float(target.width), sh = float(target.height);
    // Strict on every side: a centre on an edge is outside.
    return sl - halfWidth < part.left && sl + sw - halfWidth > part.left
        && st - halfHeight < part.top && st + sh - halfHeight > part.top;
}

void ExerciseEngine::JudgeDrop(int k)
{
    const float originLeft = float(state_.DragOrigin.x());
    const float originTop = float(state_.DragOrigin.y());
    // A part whose target is not lit goes back first, so the test below is made at the origin.
    if (!screen_.targetShown[k])
        MovePart(k, originLeft, originTop);
    if (!CentreInTarget(k)) {
        state_.lastFit = catalogue::FitKind::BySystemElsewhere;
        RegisterFailure();
        ShowTarget(k, false);
        return;
    }
    // The part is fitted only if it is the one expected next and either has no direction rule or
    // arrived on the right side. Its record is the number of failures made before it.
    if (k == state_.Step && (!definition_.parts[k].directionApplies || state_.DirectionOk)) {
        state_.lastFit = catalogue::FitKind::ByStudent;
        FitPart(k, state_.FailCount);
    } else {
        state_.lastFit = catalogue::FitKind::BySystemOnOwnTarget;
        RegisterFailure();
    }
    MovePart(k, originLeft, originTop);
    ShowTarget(k, false);
}

// Every failed drop counts, whichever part was dragged. At the third, the expected part is fitted
// by the system with record 3, which scores 0 points.
void ExerciseEngine::RegisterFailure()
{
    state_.FailCount = qint16(state_.FailCount + 1);
    if (state_.FailCount >= 3 && validPart(state_.Step))
        FitPart(state_.Step, 3);
}

// Callers pass k equal to Step, so Step and ViewStep move on to the next part and the failure
// count starts again.
void ExerciseEngine::FitPart(int k, int record)
{
    ShowPicture(definition_.fittedPicture.at(k));
    state_.FailureRecord[k] = qint16(record);
    state_.Step = qint16(k + 1);
    state_.ViewStep = qint16(k + 1);
    state_.FailCount = 0;
    screen_.parts[k].visible = false;
    out().partChanged(k);
    screen_.requirementOrProgress = ProgressText(k);
    out().textsChanged();
    if (k == definition_.partCount() - 1)
        FinishExercise();
}

QString ExerciseEngine::ProgressText(int k) const
{
    // The literal holds two backslashes. With parts A, B, C and k = 1 the text is two backslashes
    // followed by "-->A-->B".
    QString text = QStringLiteral("\\\\");
    for (int i = 0; i <= k && i < definition_.partCount(); ++i)
        text += ProgressStep + definition_.parts[i].progressName;
    if (k == definition_.partCount() - 1 && definition_.closingMark)
        text += ClosingMark;
    return text;
}

// Each part is worth at most 15 points, so the maximum is 15 × partCount.
int ExerciseEngine::score() const
{
    int total = 0;
    for (qint16 record : state_.FailureRecord)
        total += PointsForRecord(record);
    return total;
}

void ExerciseEngine::FinishExercise()
{
    const int total = score();
    // scoreAfterStop decides whether the clock stops and the state resets before or after the
    // modal score message.
    if (definition_.scoreAfterStop)
        SetAfterCompletion();
    // While this flag is set, TickClock does not run timeUp, even though the clock may still be
    // running during the message.
    state_.scoreMessageOpen = true;
    out().showScoreMessage(settings_.scoreHead + QString::number(total) + settings_.scoreTail);
    state_.scoreMessageOpen = false;
    if (!definition_.scoreAfterStop)
        SetAfterCompletion();
    pendingCompletion_ = total;
}

void ExerciseEngine::SetAfterCompletion()
{
    state_.Step = 0;
    state_.FailCount = 0;
    // The view table is indexed by how the last part was fitted, so a part fitted by the student
    // and one fitted by the system can leave different views.
    state_.ViewStep = qint16(definition_.viewStepAfterCompletion[int(state_.lastFit)]);
    screen_.clockRunning = false;
    out().clockRunningChanged();
}

void ExerciseEngine::CycleView()
{
    if (screen_.closed || !definition_.hasViews())
        return;
    // ViewStep can reach partCount after the last fit; an index with no views simply does nothing.
    if (state_.ViewStep < 0 || state_.ViewStep >= int(definition_.views.size()))
        return;
    const catalogue::ViewTriple &views = definition_.views[state_.ViewStep];
    // Each call shows the next picture in the order a → b → c → a. Any marker other than '0', '1'
    // or '2' leaves the picture as it is.
    switch (state_.ViewMarker) {
    case '0': ShowPicture(views.a); state_.ViewMarker = '1'; break;
    case '1': ShowPicture(views.b); state_.ViewMarker = '2'; break;
    case '2': ShowPicture(views.c); state_.ViewMarker = '0'; break;
    default: break;
    }
}

void ExerciseEngine::TickClock(qint64 nowMs)
{
    if (!screen_.clockRunning)
        return;
    // Example: 240500 ms after the start gives 240 s, shown as "00:04:00". With a limit of 240 the
    // limit is reached, and timeUp runs on this tick and on each later tick while the clock keeps
    // running.
    const qint64 elapsed = qMax<qint64>(0, nowMs - state_.StartTime) / 1000;
    screen_.clockText = ElapsedText(elapsed);
    out().textsChanged();
    if (settings_.timeLimitSeconds > 0 && elapsed >= settings_.timeLimitSeconds && !state_.scoreMessageOpen
        && settings_.timeUp)
        settings_.timeUp();   // may close the window: nothing follows it
}

void ExerciseEngine::ResetExercise(quint32 seed, qint64 nowMs)
{
    if (screen_.closed)
        return;
    CancelDrag();
    // Fitted parts were hidden, so every part is shown again before LoadExercise puts them in
    // their new slots.
    for (int k = 0; k < definition_.partCount(); ++k) {
        screen_.parts[k].visible = true;
        out().partChanged(k);
    }
    LoadExercise(seed, nowMs);
}

void ExerciseEngine::CloseExercise()
{
    // After closing, presses, view cycles, resets and further closes are all ignored.
    if (screen_.closed)
        return;
    screen_.closed = true;
    state_.Dragging = false;
    state_.DraggedPart = -1;
    screen_.clockRunning = false;
    out().clockRunningChanged();
    out().closeRequested();
}

void ExerciseEngine::MovePart(int k, float left, float top)
{
    screen_.parts[k].left = left;
    screen_.parts[k].top = top;
    out().partMoved(k);
}

void ExerciseEngine::ShowTarget(int k, bool shown)
{
    // The display is told only on a real change; MovePart, by contrast, always notifies.
    if (screen_.targetShown[k] == shown)
        return;
    screen_.targetShown[k] = shown;
    out().targetChanged(k);
}

void ExerciseEngine::ShowPicture(int bitmap)
{
    screen_.picture = bitmap;
    out().pictureChanged();
}

} // namespace assembly
