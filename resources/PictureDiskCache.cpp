#include "PictureDiskCache.h"

#include "platform/FileSafety.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace art {

namespace {

constexpr char Magic[8] = {'P', 'E', 'L', 'P', 'I', 'C', '0', '1'};
// Pictures with transparency are kept as premultiplied ARGB, opaque ones as RGB32: the
// format a pixmap of an opaque picture has on the screen, so one read back becomes
// a pixmap without being scanned and converted (the main menu at scale 2 is 7 MB).
constexpr QImage::Format StoredFormat = QImage::Format_ARGB32_Premultiplied;
constexpr QImage::Format OpaqueFormat = QImage::Format_RGB32;

bool isOpaque(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return true;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) != 255)
                return false;
        }
    }
    return true;
}
constexpr int MaxSide = 16384;   // pixels; larger is no picture of ours
constexpr qsizetype PixelAlignment = 16;

// The fixed part of an entry's header; the build and the name follow it, then
// padding up to headerBytes, then height * bytesPerLine bytes of pixels.
struct EntryHeader {
    char magic[8];
    quint32 headerBytes;
    quint32 format;
    qint32 width;
    qint32 height;
    qint32 bytesPerLine;
    quint32 buildBytes;
    quint32 nameBytes;
    quint32 reserved;
    double ratio;
    quint64 checksum;
};
static_assert(sizeof(EntryHeader) == 56);

qsizetype aligned(qsizetype bytes)
{
    return (bytes + PixelAlignment - 1) / PixelAlignment * PixelAlignment;
}

// A fast checksum of the pixels: four interleaved FNV-1a lanes over 64-bit words.
// It is there to catch a damaged file, not an adversary (the folder is private).
quint64 checksum(const uchar *data, qsizetype size)
{
    constexpr quint64 Prime = 0x100000001b3ULL;
    quint64 lane[4] = {0xcbf29ce484222325ULL, 0x84222325cbf29ce4ULL, 0x9ce484222325cbf2ULL, 0x2325cbf29ce48422ULL};
    qsizetype i = 0;
    for (; i + 32 <= size; i += 32) {
        for (int k = 0; k < 4; ++k) {
            quint64 word;
            std::memcpy(&word, data + i + 8 * k, 8);
            lane[k] = (lane[k] ^ word) * Prime;
        }
    }
    for (; i < size; ++i)
        lane[0] = (lane[0] ^ data[i]) * Prime;
    quint64 sum = quint64(size);
    for (quint64 l : lane)
        sum = (sum ^ l) * Prime;
    return sum;
}

bool folderIsPrivate(const QString &folder)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// Makes the folder (0700) when nothing is at its name; what is there already is
// only examined.
bool preparePrivateFolder(const QString &folder)
{
    const QByteArray name = QFile::encodeName(folder);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0) {
        const QString parent = QFileInfo(folder).path();
        if (!QDir().mkpath(parent))
            return false;
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return folderIsPrivate(folder);
}

} // namespace

PictureDiskCache::PictureDiskCache(const QString &folder, const QByteArray &build, qint64 capBytes)
    : folder_(folder), build_(build), capBytes_(capBytes)
{
    usable_ = !folder.isEmpty() && preparePrivateFolder(folder);
}

QString PictureDiskCache::entryPath(const QString &name, qreal ratio) const
{
    // Hashed: a name may hold any character; the header repeats it in full.
    const QByteArray key = name.toUtf8() + '@' + QByteArray::number(ratio, 'g', 17);
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(24);
    return folder_ + QLatin1Char('/') + QLatin1String(hash) + QStringLiteral(".pic");
}

QByteArray PictureDiskCache::encode(const QString &name, const QImage &picture) const
{
    const QImage premultiplied = picture.format() == StoredFormat ? picture : picture.convertToFormat(StoredFormat);
    const QImage::Format format = isOpaque(premultiplied) ? OpaqueFormat : StoredFormat;
    QImage image = premultiplied.convertToFormat(format);
    image.setDevicePixelRatio(picture.devicePixelRatio());
    const QByteArray utf8 = name.toUtf8();
    EntryHeader header{};
    std::memcpy(header.magic, Magic, sizeof Magic);
    header.headerBytes = quint32(aligned(qsizetype(sizeof header) + build_.size() + utf8.size()));
    header.format = quint32(format);
    header.width = image.width();
    header.height = image.height();
    header.bytesPerLine = image.width() * 4;
    header.buildBytes = quint32(build_.size());
    header.nameBytes = quint32(utf8.size());
    header.ratio = image.devicePixelRatio();
    QByteArray bytes(qsizetype(header.headerBytes) + qsizetype(header.bytesPerLine) * header.height, '\0');
    uchar *pixels = reinterpret_cast<uchar *>(bytes.data()) + header.headerBytes;
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(pixels + qsizetype(y) * header.bytesPerLine, image.constScanLine(y), size_t(header.bytesPerLine));
    header.checksum = checksum(pixels, qsizetype(header.bytesPerLine) * header.height);
    std::memcpy(bytes.data(), &header, sizeof header);
    std::memcpy(bytes.data() + sizeof header, build_.constData(), size_t(build_.size()));
    std::memcpy(bytes.data() + sizeof header + build_.size(), utf8.constData(), size_t(utf8.size()));
    return bytes;
}

std::optional<QImage> PictureDiskCache::load(const QString &name, qreal ratio) const
{
    if (!usable_)
        return std::nullopt;
    // Not followed if a link, and only this user's regular file.
    std::optional<QByteArray> read = platform::readOwnFile(entryPath(name, ratio), capBytes_);
    if (!read)
        return std::nullopt;
    auto *bytes = new QByteArray(std::move(*read));
    const auto refuse = [bytes] {
        delete bytes;
        return std::nullopt;
    };
    EntryHeader header{};
    if (bytes->size() < qsizetype(sizeof header))
        return refuse();
    std::memcpy(&header, bytes->constData(), sizeof header);
    const QByteArray utf8 = name.toUtf8();
    if (std::memcmp(header.magic, Magic, sizeof Magic) != 0
        || (header.format != quint32(StoredFormat) && header.format != quint32(OpaqueFormat))
        || header.width <= 0 || header.height <= 0 || header.width > MaxSide || header.height > MaxSide
        || header.bytesPerLine != header.width * 4 || header.ratio != ratio
        || header.buildBytes != quint32(build_.size()) || header.nameBytes != quint32(utf8.size())
        || header.headerBytes != quint32(aligned(qsizetype(sizeof header) + build_.size() + utf8.size()))
        || bytes->size() != qsizetype(header.headerBytes) + qsizetype(header.bytesPerLine) * header.height)
        return refuse();
    const char *text = bytes->constData() + sizeof header;
    if (std::memcmp(text, build_.constData(), size_t(build_.size())) != 0
        || std::memcmp(text + build_.size(), utf8.constData(), size_t(utf8.size())) != 0)
        return refuse();   // another build's picture, or another name under the same hash
    auto *pixels = reinterpret_cast<uchar *>(bytes->data()) + header.headerBytes;
    if (checksum(pixels, qsizetype(header.bytesPerLine) * header.height) != header.checksum)
        return refuse();
    // The image uses the bytes read where they are; they go with its last copy.
    QImage image(pixels, header.width, header.height, header.bytesPerLine, QImage::Format(header.format),
                 [](void *owned) { delete static_cast<QByteArray *>(owned); }, bytes);
    image.setDevicePixelRatio(ratio);
    return image;
}

bool PictureDiskCache::store(const QString &name, const QImage &image, QString *error) const
{
    if (!usable_) {
        if (error)
            *error = QStringLiteral("图片缓存文件夹不可用：%1").arg(folder_);
        return false;
    }
    if (image.isNull() || qint64(image.width()) * image.height() * 4 > capBytes_) {
        if (error)
            *error = QStringLiteral("图片超出缓存上限");
        return false;
    }
    const QString path = entryPath(name, image.devicePixelRatio());
    // Not synced: an entry lost or cut short by a power cut is refused and drawn again.
    if (!platform::writeFileReplacing(path, encode(name, image), error, 0600, platform::Durability::Unsynced))
        return false;
    trimToCap(path);
    return true;
}

void PictureDiskCache::trimToCap(const QString &keep) const
{
    // Oldest first; links and other kinds of file are not entries and are left alone.
    const QFileInfoList entries = QDir(folder_).entryInfoList({QStringLiteral("*.pic")},
                                                              QDir::Files | QDir::NoSymLinks | QDir::Hidden,
                                                              QDir::Time | QDir::Reversed);
    qint64 total = 0;
    for (const QFileInfo &entry : entries)
        total += entry.size();
    for (const QFileInfo &entry : entries) {
        if (total <= capBytes_)
            break;
        if (entry.filePath() == keep)
            continue;
        if (platform::removeOwnFile(entry.filePath()))
            total -= entry.size();
    }
}

namespace {

// The running executable and the Chinese font the pictures' words are drawn
// with: a new build or a font installed or replaced makes every entry stale.
QByteArray programBuild()
{
    QByteArray build;
    for (const char *file : {"/proc/self/exe", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                             "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc"}) {
        struct stat info {};
        if (::stat(file, &info) != 0) {
            build += "-;";
            continue;
        }
        build += QByteArray::number(quint64(info.st_dev)) + ':' + QByteArray::number(quint64(info.st_ino)) + ':'
               + QByteArray::number(qint64(info.st_size)) + ':' + QByteArray::number(qint64(info.st_mtim.tv_sec))
               + '.' + QByteArray::number(qint64(info.st_mtim.tv_nsec)) + ';';
    }
    return build;
}

class BackgroundWriter {
public:
    void enqueue(const PictureDiskCache *cache, const QString &name, const QImage &image)
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({cache, name, image});
        if (!worker_.joinable())
            worker_ = std::jthread([this](std::stop_token stop) { run(stop); });
        wake_.notify_one();
    }

    ~BackgroundWriter()
    {
        // What is queued is still written; the worker ends once the queue is empty.
        if (worker_.joinable()) {
            worker_.request_stop();
            wake_.notify_one();
        }
    }

private:
    struct Job {
        const PictureDiskCache *cache;
        QString name;
        QImage image;
    };

    void run(std::stop_token stop)
    {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return !queue_.empty() || stop.stop_requested(); });
                if (queue_.empty())
                    return;
                job = std::move(queue_.front());
                queue_.pop_front();
            }
            job.cache->store(job.name, job.image);
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    std::jthread worker_;   // last: joined before the queue it reads goes
};

} // namespace

const PictureDiskCache *programPictureCache()
{
    if (!QCoreApplication::instance() || qEnvironmentVariable("PELLINOR_PICTURE_CACHE") == QLatin1String("0"))
        return nullptr;
    static const PictureDiskCache cache(
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/pictures"), programBuild(),
        ProgramCacheCapBytes);
    return cache.isUsable() ? &cache : nullptr;
}

void storeInBackground(const PictureDiskCache *cache, const QString &name, const QImage &image)
{
    static BackgroundWriter writer;
    writer.enqueue(cache, name, image);
}

} // namespace art
