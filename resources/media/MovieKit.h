#pragma once
// Small timing and drawing helpers shared by the movie scenes.
#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QFont;
class QPainter;

namespace media::kit {

// Progress 0..1 of an event that starts at frame `start` and lasts `length` frames.
inline qreal progress(int frame, int start, int length)
{
    return qBound<qreal>(0.0, qreal(frame - start) / qMax(1, length), 1.0);
}
// Decelerating curve: quick start, soft landing.
inline qreal easeOut(qreal t) { return 1.0 - (1.0 - t) * (1.0 - t) * (1.0 - t); }

// `text` broken into lines no wider than `width` in `font`, character by
// character as Chinese is set. No line ends up with one character alone when
// the text has more (it takes the character before it along), and no line
// begins with a closing punctuation mark.
QStringList breakLines(const QString &text, const QFont &font, qreal width);

// A speed in figures, two decimals; one that rounds to nothing reads "0.00", never "-0.00".
QString speedText(double speed);

// The dark stage every movie plays on: deep blue with a faint grid.
void drawStage(QPainter &p, const QRectF &r);
// A text centred in `r` with a soft dark shadow so it reads on any ground.
void drawShadowText(QPainter &p, const QRectF &r, const QString &text, const QColor &color,
                    int flags = Qt::AlignCenter);
// A name tag: amber words on a dark rounded plate, centred on `centre`.
void drawTag(QPainter &p, QPointF centre, const QString &text, qreal pixelSize = 13);
// The plate such a tag covers.
QRectF tagRect(QPointF centre, const QString &text, qreal pixelSize = 13);

} // namespace media::kit
