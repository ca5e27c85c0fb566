#pragma once
// A rectangle outline along its own edge (the windows' Shape1). It draws only
// the outline and lets the mouse through to the window below it.
#include <QColor>
#include <QWidget>

namespace platform {

class ShapeOutline : public QWidget {
public:
    explicit ShapeOutline(QWidget *parent, const QColor &colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor colour_;
};

} // namespace platform
