#pragma once
// Bitmap resources by number. Every picture the screens change at run time is
// drawn by code (QPainter) at its design size on first use and cached. Drawing is
// vector work in design pixels, so a picture is rendered at the screen's device
// pixel ratio and stays crisp when the windows are scaled up.
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace art {

// How to draw one bitmap: its design size in pixels and a painter routine that
// draws in design coordinates (0,0)-(size).
struct BitmapArt {
    QSize size;
    std::function<void(QPainter &)> paint;
};

// The picture families; each answers for its own numbers and nothing else.
std::optional<BitmapArt> appBitmapArt(int number);        // start-up, main menu, about box
std::optional<BitmapArt> assemblyBitmapArt(int number);   // assembly menu, exercises
std::optional<BitmapArt> examBitmapArt(int number);       // exam pages
std::optional<BitmapArt> lessonBitmapArt(int number);     // lesson screens
std::vector<int> appBitmapNumbers();
std::vector<int> assemblyBitmapNumbers();
std::vector<int> examBitmapNumbers();
std::vector<int> lessonBitmapNumbers();

// The bitmap `number` at the application's device pixel ratio, cached.
// A number nobody draws gives a null pixmap.
QPixmap bitmap(int number);
// Renders without the cache, at any device pixel ratio (media generator, contact sheet).
QImage renderBitmap(int number, qreal devicePixelRatio = 1.0);
// Draws any picture description onto a transparent image at the given ratio; every
// picture family renders through this, so they all share one set of render hints.
QImage renderArt(const BitmapArt &art, qreal devicePixelRatio);
// The ratio pictures are drawn at for this screen (1 without a GUI application).
qreal screenRatio();
// A picture stored with a window rather than looked up by number, drawn by `draw` at
// the screen's ratio on first use and cached under `key` (one name per picture).
QPixmap cachedPicture(const QString &key, const std::function<QImage(qreal ratio)> &draw);
// The same picture read back from the disk cache (or drawn and stored there) at each
// call and not kept in memory: for a picture one window shows and keeps while it is
// open, so that it goes with the window.
QPixmap diskCachedPicture(const QString &key, const std::function<QImage(qreal ratio)> &draw);
bool hasBitmap(int number);
// Every number that has a picture, ascending.
std::vector<int> bitmapNumbers();

} // namespace art
