#pragma once
// A picture control of the assembly screens: shows one picture stretched to its
// size (or a labelled placeholder when the picture is missing), and reports the
// mouse in its own pixels. Used for the part pictures, the picture buttons, the
// banner and the strip.
#include <QPixmap>
#include <QWidget>
#include <functional>

namespace assembly {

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
    QPixmap picture_;
    QString placeholderText_;
    std::function<void(QPainter &, const QRect &)> painter_;
    bool pressedHere_ = false;
    int bitmapNumber_ = 0;
};

} // namespace assembly
