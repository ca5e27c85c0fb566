#include "Bitmaps.h"

#include "PictureDiskCache.h"
#include "PreviewArt.h"

#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <algorithm>

namespace art {

namespace {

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

// A picture read back from the disk cache, or drawn and then stored there (on the
// writer thread) for the next run.
QPixmap readOrDraw(const QString &name, qreal ratio, const std::function<QImage(qreal)> &draw)
{
    const PictureDiskCache *disk = programPictureCache();
    if (disk) {
        if (std::optional<QImage> stored = disk->load(name, ratio))
            return QPixmap::fromImage(std::move(*stored));
    }
    QImage drawn = draw(ratio);
    if (disk && !drawn.isNull())
        storeInBackground(disk, name, drawn);
    return QPixmap::fromImage(std::move(drawn));
}

} // namespace

qreal screenRatio()
{
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

QImage renderArt(const BitmapArt &art, qreal devicePixelRatio)
{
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
    if (!a || a->size.isEmpty())
        return {};
    return renderArt(*a, devicePixelRatio);
}

QPixmap cachedPicture(const QString &key, const std::function<QImage(qreal)> &draw)
{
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
    return readOrDraw(QStringLiteral("picture/") + key, screenRatio(), draw);
}

QPixmap bitmap(int number)
{
    static QHash<QPair<int, qreal>, QPixmap> cache;
    const qreal ratio = screenRatio();
    const auto key = qMakePair(number, ratio);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, readOrDraw(QStringLiteral("bitmap/%1").arg(number), ratio,
                                          [number](qreal r) { return renderBitmap(number, r); }));
    return *it;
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
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

} // namespace art
