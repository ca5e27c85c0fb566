/*
 * Looks up a numbered bitmap's drawing among the picture families and serves pictures through
 * three layers: an in-memory hash keyed by name and device pixel ratio, the program's disk cache,
 * and drawing with QPainter when neither holds it. readOrDraw is the path they all share. It first
 * takes any image the read-ahead thread loaded, otherwise reads the disk cache itself, and on a
 * miss draws the picture and queues it to be stored in the background. The read-ahead state is one
 * function-local static, filled once by readAhead() and drained name by name as pictures are first
 * asked for.
 */
#include "Bitmaps.h"

#include "PictureDiskCache.h"
#include "PreviewArt.h"

#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QSet>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace art {

namespace {

// Each family is asked in turn and the first answer wins, so a number two families claim is drawn
// by the earlier one in this order.
std::optional<BitmapArt> findArt(int number)
{
    if (auto a = appBitmapArt(number))
        return a;
    if (auto a = assemblyBitmapArt(number))
        return a;
    if (auto a = lessonBitmapArt(number))
        return a;
    if (auto a = previewBitmapArt(number))
        return a;
    return examBitmapArt(number);
}

// Pictures being read from the disk cache ahead of their first use, by entry name:
// a name is `expected` until the reading thread has put what it found in `read`.
class ReadAheadPictures {
public:
    void start(const PictureDiskCache *disk, qreal ratio, const QStringList &names)
    {
        {
            std::lock_guard lock(mutex_);
            // The thread stays joinable after it finishes, until destruction, so only the first
            // call ever records names; later calls change nothing.
            if (reader_.joinable())
                return;   // once, at the start
            ratio_ = ratio;
            // Names are marked expected before the thread starts, so a take() racing the thread
            // waits for it instead of reading the disk a second time.
            for (const QString &name : names)
                expected_.insert(name);
        }
        reader_ = std::jthread([this, disk, ratio, names] {
            for (const QString &name : names) {
                std::optional<QImage> stored = disk->load(name, ratio);
                std::lock_guard lock(mutex_);
                // A miss is stored as a null image so that a waiter for that name is still
                // released.
                read_.insert(name, stored ? std::move(*stored) : QImage());
                readOne_.notify_all();
            }
        });
    }

    // What was read ahead under `name` (a null image when the cache did not hold it),
    // handed over once; nothing when the name was not read ahead at this ratio.
    std::optional<QImage> take(const QString &name, qreal ratio)
    {
        std::unique_lock lock(mutex_);
        // A different ratio, or a name never listed, falls through to the normal disk read; a name
        // already taken is no longer expected, so a second take returns nothing.
        if (ratio != ratio_ || !expected_.contains(name))
            return std::nullopt;
        // Names are read in list order, so a name late in the list waits until every name before
        // it has been read.
        readOne_.wait(lock, [&] { return read_.contains(name); });
        expected_.remove(name);
        return read_.take(name);
    }

private:
    std::mutex mutex_;
    std::condition_variable readOne_;
    qreal ratio_ = 0;
    QSet<QString> expected_;
    QHash<QString, QImage> read_;
    std::jthread reader_;   // last: joined before what it fills goes
};

ReadAheadPictures &readAheadPictures()
{
    static ReadAheadPictures pictures;
    return pictures;
}

// A picture read back from the disk cache, or drawn and then stored there (on the
// writer thread) for the next run.
QPixmap readOrDraw(const QString &name, qreal ratio, const std::function<QImage(qreal)> &draw)
{
    const PictureDiskCache *disk = programPictureCache();
    if (std::optional<QImage> readBefore = readAheadPictures().take(name, ratio)) {
        // A null image read ahead means the cache lacked it; the disk is not asked again and the
        // picture goes straight to drawing.
        if (!readBefore->isNull())
            return QPixmap::fromImage(std::move(*readBefore));
    } else if (disk) {
        if (std::optional<QImage> stored = disk->load(name, ratio))
            return QPixmap::fromImage(std::move(*stored));
    }
    QImage drawn = draw(ratio);
    // A null drawing, such as an unknown number, is never stored, but it is still returned as a
    // null pixmap.
    if (disk && !drawn.isNull())
        storeInBackground(disk, name, drawn);
    return QPixmap::fromImage(std::move(drawn));
}

} // namespace

qreal screenRatio()
{
    // qGuiApp is null without a GUI application, hence the fallback of 1.
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

QImage renderArt(const BitmapArt &art, qreal devicePixelRatio)
{
    // The buffer holds size times ratio device pixels: 100 x 50 at 1.5 gives 150 x 75, and setting
    // the ratio lets the painter work in 100 x 50 design coordinates; the fill is needed because a
    // new image's pixels are not initialised.
    QImage image(art.size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    art.paint(painter);
    return image;
}

QImage renderBitmap(int number, qreal devicePixelRatio)
{
    const auto a = findArt(number);
    // An empty design size would give an image with no pixels, so it counts as no picture.
    if (!a || a->size.isEmpty())
        return {};
    return renderArt(*a, devicePixelRatio);
}

QPixmap cachedPicture(const QString &key, const std::function<QImage(qreal)> &draw)
{
    // Keyed by ratio as well, so a change of the application's ratio draws anew; entries are never
    // removed.
    static QHash<QPair<QString, qreal>, QPixmap> cache;
    const qreal ratio = screenRatio();
    const auto k = qMakePair(key, ratio);
    auto it = cache.find(k);
    if (it == cache.end())
        it = cache.insert(k, readOrDraw(QStringLiteral("picture/") + key, ratio, draw));
    return *it;
}

QPixmap diskCachedPicture(const QString &key, const std::function<QImage(qreal)> &draw)
{
    // No memory cache here: every call goes to the read-ahead store or the disk, and draws again
    // if neither has the picture.
    return readOrDraw(QStringLiteral("picture/") + key, screenRatio(), draw);
}

QPixmap bitmap(int number)
{
    static QHash<QPair<int, qreal>, QPixmap> cache;
    const qreal ratio = screenRatio();
    const auto key = qMakePair(number, ratio);
    auto it = cache.find(key);
    // A null pixmap for a number nobody draws is cached too, so that number is not looked up
    // again.
    if (it == cache.end())
        it = cache.insert(key, readOrDraw(QStringLiteral("bitmap/%1").arg(number), ratio,
                                          [number](qreal r) { return renderBitmap(number, r); }));
    return *it;
}

void readAhead(const std::vector<int> &bitmaps, const QStringList &pictures)
{
    const PictureDiskCache *disk = programPictureCache();
    // Without a disk cache there is nothing to read ahead, and every lookup draws.
    if (!disk)
        return;
    // The names carry the same prefixes readOrDraw is given, or take() would never match them.
    QStringList names;
    for (const QString &key : pictures)
        names << QStringLiteral("picture/") + key;
    for (int number : bitmaps)
        names << QStringLiteral("bitmap/%1").arg(number);
    readAheadPictures().start(disk, screenRatio(), names);
}

bool hasBitmap(int number)
{
    return findArt(number).has_value();
}

std::vector<int> bitmapNumbers()
{
    std::vector<int> all = appBitmapNumbers();
    for (const std::vector<int> &family : {assemblyBitmapNumbers(), examBitmapNumbers(), lessonBitmapNumbers(),
                                             previewBitmapNumbers()})
        all.insert(all.end(), family.begin(), family.end());
    // The families' lists may overlap, so the merged list is sorted and duplicates are dropped.
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

} // namespace art
