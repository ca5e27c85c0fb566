/*
 * Moves a part by keyboard through the same engine calls a mouse drag makes. pickUp presses the
 * part and, if the engine then drags it, sets a pointer in twips at the part's centre; step moves
 * that pointer and sends a drag step; drop releases; putBack first steers the pointer to the
 * slot's centre. Every later call checks carrying(), which needs both its own flag and the engine
 * dragging the same part.
 */
#include "KeyboardCarry.h"

#include <QtGlobal>

namespace assembly {

namespace {

// The work area in twips: the pointer cannot leave the screen the window covers.
constexpr double WorkAreaWidth = 12000.0;
constexpr double WorkAreaHeight = 9000.0;

} // namespace

void KeyboardCarry::setScale(double devicePixelRatio)
{
    // At a device pixel ratio of 1.5 a fine step is 10 twips, one device pixel; ratios below 1
    // count as 1, giving 15 twips.
    fineStep_ = float(15.0 / qMax(1.0, devicePixelRatio));
}

bool KeyboardCarry::carrying() const
{
    const ExerciseState &state = engine_.state();
    return active_ && state.Dragging && state.DraggedPart == part_;
}

bool KeyboardCarry::pickUp(int k)
{
    active_ = false;
    engine_.PressPart(k);
    const ExerciseState &state = engine_.state();
    if (!state.Dragging || state.DraggedPart != k)
        return false;
    const PartOnScreen &part = engine_.screen().parts[k];
    part_ = k;
    active_ = true;
    pointer_ = QPointF(double(part.left) + double(part.width) / 2.0, double(part.top) + double(part.height) / 2.0);
    return true;
}

void KeyboardCarry::step(CarryDirection direction, bool fine)
{
    if (!carrying())
        return;
    const double distance = fine ? double(fineStep_) : double(StepTwips);
    QPointF next = pointer_;
    switch (direction) {
    case CarryDirection::Left: next.rx() -= distance; break;
    case CarryDirection::Right: next.rx() += distance; break;
    case CarryDirection::Up: next.ry() -= distance; break;
    case CarryDirection::Down: next.ry() += distance; break;
    }
    next.setX(qBound(0.0, next.x(), WorkAreaWidth));
    next.setY(qBound(0.0, next.y(), WorkAreaHeight));
    // A step held at the work area's edge sends no drag step.
    if (next == pointer_)
        return;
    pointer_ = next;
    engine_.DragStep(part_, pointer_);
}

void KeyboardCarry::drop()
{
    if (!carrying())
        return;
    active_ = false;
    engine_.ReleasePart(part_);
}

void KeyboardCarry::putBack()
{
    if (!carrying())
        return;
    const PartOnScreen &part = engine_.screen().parts[part_];
    const QPoint origin = engine_.state().DragOrigin;
    // The pointer is the part's centre, so the slot's centre is DragOrigin plus half the part's
    // size.
    const QPointF slotCentre(double(origin.x()) + double(part.width) / 2.0,
                             double(origin.y()) + double(part.height) / 2.0);
    if (slotCentre != pointer_) {
        pointer_ = slotCentre;
        engine_.DragStep(part_, pointer_);
    }
    drop();
}

} // namespace assembly
