#pragma once
// A picture control: shows one picture stretched to its size (a bitmap of the art
// by number, or a labelled placeholder when the picture is missing), and reports
// the mouse in its own pixels. The assembly screens use it for the part pictures,
// the picture buttons, the banner and the strip; the exam's pages for theirs. A control that takes the keyboard focus (Tab) shows a frame
// while it has it, so that a student working by keyboard sees where it is.
#include <QPixmap>
#include <QWidget>
#include <functional>

namespace art {

class PictureControl : public QWidget {
    Q_OBJECT
public:
    explicit PictureControl(QWidget *parent = nullptr);

    void setPicture(const QPixmap &picture);
    // Shows bitmap `number` (a placeholder while nobody draws it) and remembers it.
    void setBitmap(int number);
    int bitmapNumber() const { return bitmapNumber_; }   // 0: not a numbered bitmap
    const QPixmap &picture() const { return picture_; }
    // Words drawn in the placeholder when there is no picture.
    void setPlaceholderText(const QString &text);
    // Draws the control itself instead of showing a picture (banner, strip).
    void setPainter(std::function<void(QPainter &, const QRect &)> painter);
    // Where the focus frame goes while the control has the keyboard focus, in the
    // control's pixels; empty (the default): along the control's own edges.
    void setFocusFrameRect(const QRect &rect);
    // What a click does, for the keyboard (Enter or Space on the focused control).
    void click() { emit clicked(); }

signals:
    // `held`: every button down once this one went down.
    void pressed(QPoint local, Qt::MouseButtons held);
    void moved(QPoint local);          // with a button held, or hovering with tracking on
    // The same move at device precision: the position in this control's logical
    // pixels with the fractions a scaled screen gives, which a whole pixel would lose.
    void movedTo(QPointF local);
    void released(QPoint local);
    void clicked();                    // released over the control after a press on it

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void paintFocusFrame(QPainter &p) const;

    QPixmap picture_;
    QString placeholderText_;
    std::function<void(QPainter &, const QRect &)> painter_;
    QRect focusFrameRect_;
    bool pressedHere_ = false;
    int bitmapNumber_ = 0;
};

} // namespace art
