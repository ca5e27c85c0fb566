#pragma once
// The gear lesson: one hotspot per gear; a click plays that gear's power-flow
// clip, names it in the title picture and explains it (ratio, input, output,
// held member) in the label. Opens on first gear. Esc or the return arrow closes it.
#include "LessonWindow.h"

#include <array>
#include <vector>

class frmdwyl : public lessons::LessonWindow {
    Q_OBJECT
public:
    using Row = lessons::ClipRow;
    static const std::array<Row, 6> &rows();
    static constexpr int ReturnIndex = 5;
    // The explanations G1, G2, G3, G4, GR as the label shows them.
    static QString gearText(int index);

    explicit frmdwyl(QWidget *parent = nullptr);

protected:
    void hotspotClicked(int index) override;

private:
    std::vector<QString> texts_;
};
