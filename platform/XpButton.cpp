#include "XpButton.h"

#include <QLinearGradient>
#include <QPainter>
#include <QStyleOptionButton>

namespace platform {

namespace {

// The XP palette: border, face gradient, hover rim, pressed face, disabled tones.
const QColor Border{0, 60, 116};
const QColor FaceTop{255, 255, 255};
const QColor FaceBottom{236, 235, 230};
const QColor HoverRimTop{255, 240, 207};
const QColor HoverRimBottom{229, 151, 0};
const QColor PressedTop{226, 225, 218};
const QColor PressedBottom{240, 240, 234};
const QColor FocusRimTop{206, 231, 255};
const QColor FocusRimBottom{105, 130, 238};
const QColor DisabledBorder{201, 199, 186};
const QColor DisabledFace{245, 244, 234};
const QColor DisabledText{161, 161, 146};
const QColor Text{0, 0, 0};

// Alt + the letter after the first single "&" ("&&" is a literal ampersand).
QKeySequence accessKey(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        if (caption[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return QKeySequence(QStringLiteral("Alt+") + caption[i + 1].toUpper());
    }
    return {};
}

} // namespace

XpButton::XpButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::ArrowCursor);
    // Qt turns "&" into a shortcut only where the platform asks for mnemonics;
    // the program's access keys work everywhere.
    setShortcut(accessKey(caption));
}

void XpButton::paintEvent(QPaintEvent *)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const bool enabled = isEnabled();
    const bool pressed = isDown();
    const bool hovered = enabled && (option.state & QStyle::State_MouseOver);

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    constexpr qreal Radius = 3.0;

    QLinearGradient face(outer.topLeft(), outer.bottomLeft());
    if (!enabled) {
        face.setColorAt(0, DisabledFace);
        face.setColorAt(1, DisabledFace);
    } else if (pressed) {
        face.setColorAt(0, PressedTop);
        face.setColorAt(1, PressedBottom);
    } else {
        face.setColorAt(0, FaceTop);
        face.setColorAt(0.8, FaceBottom);
        face.setColorAt(1, FaceBottom.darker(108));
    }
    p.setPen(QPen(enabled ? Border : DisabledBorder, 1));
    p.setBrush(face);
    p.drawRoundedRect(outer, Radius, Radius);

    // The rim inside the border: amber under the pointer, blue on the focused button.
    if (enabled && !pressed && (hovered || hasFocus())) {
        QLinearGradient rim(outer.topLeft(), outer.bottomLeft());
        rim.setColorAt(0, hovered ? HoverRimTop : FocusRimTop);
        rim.setColorAt(1, hovered ? HoverRimBottom : FocusRimBottom);
        p.setPen(QPen(QBrush(rim), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(outer.adjusted(1.5, 1.5, -1.5, -1.5), Radius - 1, Radius - 1);
    }

    p.setFont(font());
    p.setPen(enabled ? Text : DisabledText);
    const QRectF textBox = QRectF(rect()).translated(pressed ? 1 : 0, pressed ? 1 : 0);
    // Spaces at the start of a caption are part of its look: keep them.
    p.drawText(textBox, Qt::AlignCenter | Qt::TextShowMnemonic, text());
}

} // namespace platform
