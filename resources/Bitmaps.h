#pragma once
// Bitmap resources by number. Every picture the screens change at run time is
// drawn by code (QPainter) at its design size on first use and cached. Drawing is
// vector work in design pixels, so a picture is rendered at the screen's device
// pixel ratio and stays crisp when the windows are scaled up.
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QStringList>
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
// Reads pictures from the disk cache on a thread of its own, ahead of their first use
// (the start reads the main menu's while the splash's window is made): bitmap(),
// cachedPicture() and diskCachedPicture() take a picture read ahead instead of reading
// it again, waiting for that thread if it is still at it; one the cache does not hold
// is drawn as ever. `bitmaps` by number, `pictures` by the key cachedPicture() is given.
void readAhead(const std::vector<int> &bitmaps, const QStringList &pictures);
bool hasBitmap(int number);
// Every number that has a picture, ascending.
std::vector<int> bitmapNumbers();

} // namespace art
