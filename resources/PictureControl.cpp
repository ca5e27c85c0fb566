/*
 * Shows one of three things, chosen in paintEvent in this order: a painter function if one is set,
 * otherwise a pixmap, otherwise a dashed placeholder with text; the focus frame is drawn on top of
 * whichever it is. setPicture clears the opaque-paint attribute for a null picture or one with an
 * alpha channel, so that what lies beneath shows through. Mouse events are passed on as signals in
 * the control's own coordinates, and a click is emitted only on a release inside the control after
 * a press on it.
 */
#include "PictureControl.h"

#include "resources/Bitmaps.h"
#include "resources/Theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace art {

namespace {

// The focus frame: a dark blue band with a white line inside it, clear on light
// and dark pictures alike.
const QColor FocusBlue(0, 84, 190);
constexpr int FocusBand = 3;

} // namespace

PictureControl::PictureControl(QWidget *parent) : QWidget(parent)
{
    // The picture covers the control: Qt need not paint what lies below it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureControl::setBitmap(int number)
{
    // setPicture resets the number to 0, so it is assigned afterwards; the placeholder text is
    // only defaulted when none was given, so later calls keep the first number's text.
    setPicture(hasBitmap(number) ? bitmap(number) : QPixmap());
    bitmapNumber_ = number;
    if (placeholderText_.isEmpty())
        placeholderText_ = QStringLiteral("bitmap %1").arg(number);
}

void PictureControl::setPicture(const QPixmap &picture)
{
    bitmapNumber_ = 0;
    picture_ = picture;
    setAttribute(Qt::WA_OpaquePaintEvent, !picture_.isNull() && !picture_.hasAlphaChannel());
    update();
}

void PictureControl::setPlaceholderText(const QString &text)
{
    placeholderText_ = text;
    update();
}

void PictureControl::setPainter(std::function<void(QPainter &, const QRect &)> painter)
{
    painter_ = std::move(painter);
    // The painter function must then cover the whole rect, since Qt no longer fills the background
    // behind it.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    update();
}

void PictureControl::setFocusFrameRect(const QRect &rect)
{
    focusFrameRect_ = rect;
    update();
}

void PictureControl::paintFocusFrame(QPainter &p) const
{
    if (!hasFocus())
        return;
    const QRectF r = focusFrameRect_.isEmpty() ? QRectF(rect()) : QRectF(focusFrameRect_);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(FocusBlue, FocusBand - 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // With FocusBand 3 the blue pen is 2 pixels wide and centred 1 pixel in, covering the outer
    // two pixels; the white 1-pixel line, inset 2.5, fills the third.
    const qreal half = (FocusBand - 1) / 2.0;
    p.drawRect(r.adjusted(half, half, -half, -half));
    p.setPen(QPen(Qt::white, 1));
    p.drawRect(r.adjusted(FocusBand - 0.5, FocusBand - 0.5, -FocusBand + 0.5, -FocusBand + 0.5));
    p.restore();
}

void PictureControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A painter function takes precedence even over a picture set later, since setPicture does not
    // clear it.
    if (painter_) {
        painter_(p, rect());
        paintFocusFrame(p);
        return;
    }
    if (!picture_.isNull()) {
        p.drawPixmap(rect(), picture_);
        paintFocusFrame(p);
        return;
    }
    // A missing picture must not leave a hole the student cannot find.
    p.fillRect(rect(), theme::Paper);
    p.setPen(QPen(theme::SteelDark, 1, Qt::DashLine));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(theme::Ink);
    p.setFont(theme::font(11));
    p.drawText(rect().adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWordWrap, placeholderText_);
    paintFocusFrame(p);
}

void PictureControl::mousePressEvent(QMouseEvent *event)
{
    pressedHere_ = true;
    emit pressed(event->position().toPoint(), event->buttons());
}

void PictureControl::mouseMoveEvent(QMouseEvent *event)
{
    emit moved(event->position().toPoint());
    emit movedTo(event->position());
}

void PictureControl::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint local = event->position().toPoint();
    // Read before pressedHere_ is reset; a release outside the rect, or one without a press here,
    // emits released but not clicked.
    const bool click = pressedHere_ && rect().contains(local);
    pressedHere_ = false;
    emit released(local);
    if (click)
        emit clicked();
}

} // namespace art
