#pragma once
// Carrying a part by keyboard: the same press, drag steps and release as a mouse
// drag, with the pointer moved by arrow keys instead of the hand. The pointer
// starts at the centre of the part that is picked up, so the part does not jump;
// each arrow moves it by one step, and that step is the "last movement" the side
// rule reads, exactly as the last mouse movement is. Nothing here judges a drop:
// the engine does, so scoring, failures and automatic fitting are the mouse's.
#include "ExerciseEngine.h"

#include <QPointF>

namespace assembly {

enum class CarryDirection { Left, Right, Up, Down };

class KeyboardCarry {
public:
    // An arrow moves the pointer 10 design pixels; a fine step one device pixel,
    // the smallest movement the screen can show (10 twips at a scale of 1.5).
    static constexpr float StepTwips = 150.0f;

    explicit KeyboardCarry(ExerciseEngine &engine) : engine_(engine) {}

    // Device pixels per design pixel of the window (1, 1.5, 2 …).
    void setScale(double devicePixelRatio);
    float fineStepTwips() const { return fineStep_; }

    // Whether part `part()` is being carried by keyboard. False once the engine has
    // ended the drag by itself (the window was activated again, the exercise was
    // restarted or closed).
    bool carrying() const;
    int part() const { return part_; }
    QPointF pointer() const { return pointer_; }

    // PressPart(k); false when the engine did not take the part up (hidden part,
    // another drag in progress, closed window).
    bool pickUp(int k);
    // One arrow: the pointer moves one step (fine: one device pixel) and the engine
    // gets a DragStep there. The pointer stays on the work area; a step that cannot
    // move it is no movement, as a mouse held against the edge of the screen.
    void step(CarryDirection direction, bool fine);
    // ReleasePart where the part is now: judged as a mouse drop there.
    void drop();
    // The part is carried back to its tray slot and put down there, as a student with
    // a mouse takes a part back: one drag step to the slot, then ReleasePart, which
    // counts the attempt like any drop outside the part's target.
    void putBack();

private:
    ExerciseEngine &engine_;
    int part_ = -1;
    bool active_ = false;
    QPointF pointer_;           // work-area twips
    float fineStep_ = 15.0f;
};

} // namespace assembly
