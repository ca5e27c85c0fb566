#pragma once
// The one-way clutch lesson: lock, freewheel and overrun, each with its clip,
// title picture and explanation. Keys do nothing; the return arrow closes it.
#include "LessonWindow.h"

#include <array>
#include <vector>

class frmclutch : public lessons::LessonWindow {
    Q_OBJECT
public:
    using Row = lessons::ClipRow;
    static const std::array<Row, 4> &rows();
    static constexpr int ReturnIndex = 3;
    static inline const QColor BackColour{0, 114, 187};
    // The explanations C-LOCK, C-FREE, C-OVER as the label shows them.
    static QString stateText(int index);

    explicit frmclutch(QWidget *parent = nullptr);

protected:
    void hotspotClicked(int index) override;

private:
    std::vector<QString> texts_;
};
