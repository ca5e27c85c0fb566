#pragma once
// Screen positions are designed in twips (15 to a pixel, 12000 x 9000 for a full
// 800 x 600 screen). This is the one place where twips become pixels and back.
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

namespace platform {

inline constexpr int TwipsPerPixel = 15;

constexpr int twipsToPixels(int twips) { return (twips + TwipsPerPixel / 2) / TwipsPerPixel; }
constexpr int pixelsToTwips(int pixels) { return pixels * TwipsPerPixel; }
// A pointer position at device precision (fractions of a design pixel when scaled).
inline QPointF pixelsToTwips(QPointF pixels) { return pixels * TwipsPerPixel; }

inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}
inline QPoint twipsPoint(int left, int top) { return QPoint(twipsToPixels(left), twipsToPixels(top)); }
inline QSize twipsSize(int width, int height) { return QSize(twipsToPixels(width), twipsToPixels(height)); }

} // namespace platform
