#pragma once
// The principle menu: a column of hotspots that each open a principle lesson
// modally; the return arrow or Esc closes it.
#include "LessonWindow.h"

#include <array>
#include <functional>

namespace platform {
class ShapeOutline;
}

class frmyl : public lessons::LessonWindow {
    Q_OBJECT
public:
    enum class Lesson { Gears, Hydraulic, Electrical, Clutch, Brake, PowerFlow, None, OneWayClutch };
    struct Row {
        lessons::HotspotDesign hotspot;
        Lesson opens;   // None: the return arrow
    };
    static const std::array<Row, 8> &rows();
    static constexpr int ReturnIndex = 6;

    explicit frmyl(QWidget *parent = nullptr);

    // Opens a lesson modally over this menu and returns when it closes. Tests
    // replace it to see which lesson a hotspot opens without running it.
    std::function<void(Lesson)> openLesson;

protected:
    void hotspotClicked(int index) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void runLesson(Lesson lesson);
    platform::ShapeOutline *Shape1 = nullptr;
};
