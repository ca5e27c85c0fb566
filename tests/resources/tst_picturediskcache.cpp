// The pictures' disk cache: what it gives back is exactly what was stored, by this
// build, under this name and ratio; anything else at an entry's name is refused
// (and the picture drawn anew); nothing is written through a link; the folder
// stays under its cap.
#include "tests/platform/LinkAttacks.h"
#include "resources/Bitmaps.h"
#include "resources/PictureDiskCache.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using art::PictureDiskCache;

namespace {

// The build tag that every cache in these tests is made with; the stale-build row uses another tag
// to write over an entry.
const QByteArray Build = "build-a";
// 64 MiB, far above any entry here, so the cap only matters in the tests that set their own.
constexpr qint64 LargeCap = 64LL * 1024 * 1024;

// A picture whose every pixel differs from its neighbours', so a swapped or shifted
// byte shows.
QImage picture(QSize size, qreal ratio, int seed = 0)
{
    // The pixel size is the logical size times the ratio, rounded. For example, 37×21 at 1.5 gives
    // 55.5×31.5, which becomes 56×32. The ratio is stored so that a loaded picture can be compared
    // with this one.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qPremultiply(qRgba((x * 7 + seed) & 255, (y * 13) & 255, (x + y) & 255, 128 + (x & 127))));
    return image;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, just like an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Succeeds only if the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

class tst_PictureDiskCache : public QObject {
    Q_OBJECT
private slots:
    void storedPictureComesBack_data();
    void storedPictureComesBack();
    void badEntriesAreRefused_data();
    void badEntriesAreRefused();
    void storeNeverFollowsALink_data();
    void storeNeverFollowsALink();
    void unsafeFolderIsNotUsed_data();
    void unsafeFolderIsNotUsed();
    void capDropsOldestFirst();
    void pictureAboveCapIsNotStored();
    void readAheadHandsOverWhatIsStored();
};

void tst_PictureDiskCache::storedPictureComesBack_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("opaque");
    QTest::newRow("scale-1") << QSize(37, 21) << 1.0 << false;
    QTest::newRow("scale-1.5") << QSize(37, 21) << 1.5 << false;
    QTest::newRow("scale-2") << QSize(120, 31) << 2.0 << false;
    // Opaque pictures come back as RGB32, which a pixmap takes without converting them.
    QTest::newRow("opaque-scale-1") << QSize(37, 21) << 1.0 << true;
    QTest::newRow("opaque-scale-2") << QSize(120, 31) << 2.0 << true;
}

void tst_PictureDiskCache::storedPictureComesBack()
{
    QFETCH(QSize, size);
    QFETCH(qreal, ratio);
    QFETCH(bool, opaque);
    QTemporaryDir dir;
    const PictureDiskCache cache(dir.filePath(QStringLiteral("pictures")), Build, LargeCap);
    QVERIFY(cache.isUsable());
    // The cache must create its folder unreadable by others and unwritable by group or others.
    QCOMPARE(QFileInfo(cache.folder()).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::WriteGroup),
             QFile::Permissions());
    // Before anything is stored, a load finds nothing.
    QVERIFY(!cache.load(QStringLiteral("bitmap/376"), ratio));
    QImage stored = picture(size, ratio);
    if (opaque) {
        // Drawn as premultiplied ARGB, as the art draws, but every pixel opaque.
        for (int y = 0; y < stored.height(); ++y)
            for (int x = 0; x < stored.width(); ++x)
                stored.setPixel(x, y, stored.pixel(x, y) | 0xff000000u);
    }
    QString error;
    QVERIFY2(cache.store(QStringLiteral("bitmap/376"), stored, &error), qPrintable(error));
    const std::optional<QImage> loaded = cache.load(QStringLiteral("bitmap/376"), ratio);
    QVERIFY(loaded);
    QCOMPARE(loaded->devicePixelRatio(), ratio);
    QCOMPARE(loaded->format(), opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    // The loaded picture is converted back to the stored format so that pixel values, not formats,
    // are compared.
    QCOMPARE(loaded->convertToFormat(QImage::Format_ARGB32_Premultiplied), stored);
    // The key holds name and ratio: neither another name nor another ratio finds it.
    QVERIFY(!cache.load(QStringLiteral("bitmap/386"), ratio));
    QVERIFY(!cache.load(QStringLiteral("bitmap/376"), ratio * 2));
}

void tst_PictureDiskCache::badEntriesAreRefused_data()
{
    QTest::addColumn<QString>("damage");
    for (const char *damage : {"stale-build", "other-name-at-the-name", "other-ratio-at-the-name", "cut-short",
                               "pixel-changed", "width-changed", "empty-file", "link-to-good-entry", "fifo",
                               "other-users-file"})
        QTest::newRow(damage) << QString::fromLatin1(damage);
}

void tst_PictureDiskCache::badEntriesAreRefused()
{
    QFETCH(QString, damage);
    QTemporaryDir dir;
    const PictureDiskCache cache(dir.filePath(QStringLiteral("pictures")), Build, LargeCap);
    const QString name = QStringLiteral("picture/mainmenu");
    const QImage image = picture(QSize(40, 30), 1.0);
    QVERIFY(cache.store(name, image));
    // entryPath gives the file the cache uses for this name at this ratio; the damage below is
    // done to that file directly.
    const QString path = cache.entryPath(name, 1.0);
    QByteArray bytes = fileBytes(path);
    // Takes the entry's last sizeInBytes bytes as its pixels, so this is the offset where they
    // start, which is the header's length.
    const qsizetype pixels = bytes.size() - qsizetype(image.sizeInBytes());

    if (damage == QLatin1String("stale-build")) {
        // A second cache on the same folder but with another build tag overwrites the entry; the
        // first cache must then refuse it.
        const PictureDiskCache older(cache.folder(), "build-b", LargeCap);
        QVERIFY(older.store(name, image));
    } else if (damage == QLatin1String("other-name-at-the-name")) {
        // This is a well-formed entry, but it was encoded for another name and written at this
        // name's path.
        QVERIFY(writeBytes(path, cache.encode(QStringLiteral("picture/about"), image)));
    } else if (damage == QLatin1String("other-ratio-at-the-name")) {
        QVERIFY(writeBytes(path, cache.encode(name, picture(QSize(20, 15), 2.0))));
    } else if (damage == QLatin1String("cut-short")) {
        QVERIFY(writeBytes(path, bytes.left(bytes.size() - 1)));
    } else if (damage == QLatin1String("pixel-changed")) {
        // At width 40, 4 × 41 + 2 is the third byte of pixel 41, that is row 1, column 1. Flipping
        // its lowest bit changes one pixel by one step.
        bytes[pixels + 4 * 41 + 2] = char(bytes[pixels + 4 * 41 + 2] ^ 0x01);
        QVERIFY(writeBytes(path, bytes));
    } else if (damage == QLatin1String("width-changed")) {
        // Width 30 and height 40 cover the same bytes: only the header says otherwise.
        QImage turned = picture(QSize(30, 40), 1.0);
        QByteArray other = cache.encode(name, turned);
        // 40 × 30 × 4 = 4800 = 30 × 40 × 4, so the original pixels fit exactly and only the
        // header's width and height differ.
        other.replace(pixels, image.sizeInBytes(), bytes.mid(pixels));
        QVERIFY(writeBytes(path, other));
    } else if (damage == QLatin1String("empty-file")) {
        QVERIFY(writeBytes(path, QByteArray()));
    } else if (damage == QLatin1String("link-to-good-entry")) {
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere.pic"));
        QVERIFY(QFile::rename(path, elsewhere));
        // The good entry is moved away and linked back, so the content is valid but reached
        // through a link.
        QVERIFY(QFile::link(elsewhere, path));
    } else if (damage == QLatin1String("fifo")) {
        QVERIFY(QFile::remove(path));
        // A FIFO at the entry's path would block a reader that opened it normally.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (damage == QLatin1String("other-users-file")) {
        if (::geteuid() != 0)
            QSKIP("making another user's file needs root");
        // Hands the entry to a user and group other than the test's own.
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    }
    QVERIFY(!cache.load(name, 1.0));   // and a FIFO did not make it wait
    // The link, the FIFO and the other user's file stay at the path, so storing anew is not
    // expected to succeed there.
    if (damage != QLatin1String("link-to-good-entry") && damage != QLatin1String("fifo")
        && damage != QLatin1String("other-users-file")) {
        // A refused entry is simply replaced by the picture drawn anew.
        QVERIFY(cache.store(name, image));
        QCOMPARE(*cache.load(name, 1.0), image);
    }
}

void tst_PictureDiskCache::storeNeverFollowsALink_data()
{
    QTest::addColumn<QString>("attack");
    for (const QString &attack : linkattacks::kinds())
        QTest::newRow(qPrintable(attack)) << attack;
}

void tst_PictureDiskCache::storeNeverFollowsALink()
{
    QFETCH(QString, attack);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("pictures"));
    const PictureDiskCache cache(folder, Build, LargeCap);
    QVERIFY(cache.isUsable());
    const QString name = QStringLiteral("bitmap/900");
    const QString attacked = cache.entryPath(name, 1.0);
    const QString outside = dir.filePath(QStringLiteral("outside"));
    // plant returns an empty string once the link is in place, a "SKIP: " message when this kind
    // cannot be set up on this system, or any other text as an error.
    const QString planted = linkattacks::plant(attack, attacked, outside);
    if (planted.startsWith(QLatin1String("SKIP: ")))
        QSKIP(qPrintable(planted.mid(6)));
    QVERIFY2(planted.isEmpty(), qPrintable(planted));
    QString error;
    // The store must fail and say why, rather than write through the planted link.
    QVERIFY(!cache.store(name, picture(QSize(8, 8), 1.0), &error));
    QVERIFY(!error.isEmpty());
    // untouched returns an empty string when neither the entry path nor the outside target has
    // changed, and otherwise describes what did.
    const QString changed = linkattacks::untouched(attack, attacked, outside);
    QVERIFY2(changed.isEmpty(), qPrintable(changed));
}

void tst_PictureDiskCache::unsafeFolderIsNotUsed_data()
{
    QTest::addColumn<QString>("folderKind");
    QTest::newRow("folder-is-link") << QStringLiteral("folder-is-link");
    QTest::newRow("folder-open-to-others") << QStringLiteral("folder-open-to-others");
    QTest::newRow("folder-is-a-file") << QStringLiteral("folder-is-a-file");
}

void tst_PictureDiskCache::unsafeFolderIsNotUsed()
{
    QFETCH(QString, folderKind);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("pictures"));
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    // The target folder is owner-only, so in the link case only the link itself makes the cache
    // folder unusable.
    QFile::setPermissions(elsewhere, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (folderKind == QLatin1String("folder-is-link")) {
        QVERIFY(QFile::link(elsewhere, folder));
    } else if (folderKind == QLatin1String("folder-open-to-others")) {
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    } else {
        // A plain file stands where the folder should be.
        QVERIFY(writeBytes(folder, "not a folder"));
    }
    const PictureDiskCache cache(folder, Build, LargeCap);
    QVERIFY(!cache.isUsable());
    QVERIFY(!cache.store(QStringLiteral("bitmap/900"), picture(QSize(8, 8), 1.0)));
    // Nothing may have been written into the link's target.
    QVERIFY(QDir(elsewhere).isEmpty());
}

void tst_PictureDiskCache::capDropsOldestFirst()
{
    QTemporaryDir dir;
    const QImage image = picture(QSize(64, 64), 1.0);   // 16 KiB of pixels an entry
    // The size of one encoded entry is measured with a throwaway cache in another folder, so the
    // capped cache's folder holds only the entries stored below.
    const qint64 entryBytes = PictureDiskCache(dir.filePath(QStringLiteral("probe")), Build, LargeCap)
                                  .encode(QStringLiteral("bitmap/1"), image).size();
    // The cap fits two entries plus 100 bytes, but not three.
    const PictureDiskCache cache(dir.filePath(QStringLiteral("pictures")), Build, 2 * entryBytes + 100);
    QVERIFY(cache.store(QStringLiteral("bitmap/1"), image));
    QVERIFY(cache.store(QStringLiteral("bitmap/2"), image));
    // Written at distinct times, oldest first, whatever the file system's clock grain.
    const time_t now = ::time(nullptr);
    for (int i = 1; i <= 2; ++i) {
        // Sets bitmap/1 to now−99 and bitmap/2 to now−98, whole seconds apart, so bitmap/1 is
        // unambiguously the oldest.
        const utimbuf times{now - 100 + i, now - 100 + i};
        QCOMPARE(::utime(QFile::encodeName(cache.entryPath(QStringLiteral("bitmap/%1").arg(i), 1.0)).constData(), &times), 0);
    }
    // Storing a third entry must push out the oldest one, bitmap/1, and nothing else.
    QVERIFY(cache.store(QStringLiteral("bitmap/3"), image));
    QVERIFY(!cache.load(QStringLiteral("bitmap/1"), 1.0));
    QVERIFY(cache.load(QStringLiteral("bitmap/2"), 1.0));
    QVERIFY(cache.load(QStringLiteral("bitmap/3"), 1.0));
    QCOMPARE(QDir(cache.folder()).entryList(QDir::Files).size(), 2);
}

void tst_PictureDiskCache::pictureAboveCapIsNotStored()
{
    QTemporaryDir dir;
    // A 40×40 ARGB picture alone is 6400 pixel bytes, far above the 1000-byte cap.
    const PictureDiskCache cache(dir.filePath(QStringLiteral("pictures")), Build, 1000);
    QString error;
    QVERIFY(!cache.store(QStringLiteral("picture/mainmenu"), picture(QSize(40, 40), 1.0), &error));
    QVERIFY(!error.isEmpty());
    // The failed store leaves no file at all, not even a partial one.
    QVERIFY(QDir(cache.folder()).isEmpty());
}

// Pictures read ahead from the program's cache (as the start reads the main menu's)
// are the ones stored there, whole; a picture the cache does not hold is drawn as ever.
void tst_PictureDiskCache::readAheadHandsOverWhatIsStored()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // The XDG cache location is pointed at a temporary folder before the program's cache is first
    // fetched.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path()));
    const PictureDiskCache *disk = art::programPictureCache();
    QVERIFY(disk);
    // The pictures are stored at the screen ratio that the program's own loads use.
    const qreal ratio = art::screenRatio();
    // Not what bitmap 382 or the picture's drawing make: only the cache can give them.
    const QImage storedBitmap = picture(QSize(35, 34), ratio, 5);
    const QImage storedPicture = picture(QSize(20, 10), ratio, 9);
    QVERIFY(disk->store(QStringLiteral("bitmap/382"), storedBitmap));
    QVERIFY(disk->store(QStringLiteral("picture/read-ahead"), storedPicture));

    art::readAhead({382, 392}, {QStringLiteral("read-ahead")});
    // Both sides are compared as premultiplied ARGB, since the pixmap's image may come back in
    // another format.
    const auto same = [](const QPixmap &shown, const QImage &expected) {
        return shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied)
               == expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    QVERIFY(same(art::bitmap(382), storedBitmap));
    // The drawing function returns a null image, so only the cache can supply the expected
    // picture.
    QVERIFY(same(art::cachedPicture(QStringLiteral("read-ahead"), [](qreal) { return QImage(); }), storedPicture));
    // Not in the cache: drawn.
    QVERIFY(same(art::bitmap(392), art::renderBitmap(392, ratio)));
}

QTEST_MAIN(tst_PictureDiskCache)
#include "tst_picturediskcache.moc"
