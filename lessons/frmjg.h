#pragma once
// The structure lesson: a column of sub-assembly hotspots on the right; a click
// plays that sub-assembly's clip and names it in the title picture. Opens with
// the planetary gear set's clip. Esc or the return arrow closes it.
#include "LessonWindow.h"

#include <array>

class frmjg : public lessons::LessonWindow {
    Q_OBJECT
public:
    using Row = lessons::ClipRow;
    static const std::array<Row, 9> &rows();   // by index
    static constexpr int ReturnIndex = 6;

    explicit frmjg(QWidget *parent = nullptr);

protected:
    void hotspotClicked(int index) override;
};
