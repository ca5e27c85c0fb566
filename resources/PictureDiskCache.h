#pragma once
// Drawn pictures kept on disk between runs, so that a start or a screen shows a
// picture by reading it instead of drawing it again (drawing the main menu takes
// tens of milliseconds; reading it back, one or two).
//
// One file an entry, named after the picture's name and device pixel ratio, in a
// folder of this user's (mode 0700, not a link; anything else and the cache is
// not used). An entry holds the raw pixels behind a header that repeats the name,
// ratio and size and names the build that drew it, with a checksum of the pixels:
// an entry of another build (stale), of another name or ratio, cut short, or with
// a pixel changed is refused and the picture drawn anew. Entries are written
// through the file-safety layer (a temporary file renamed over the name, no link
// followed) and read without following a link, only when they are this user's
// regular files. The folder is kept under a cap in bytes: after a write, the
// oldest entries go first until the rest fits.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

namespace art {

class PictureDiskCache {
public:
    // `folder` is created (0700) when missing. `build` names the program build that
    // draws the pictures; entries of any other build are stale.
    PictureDiskCache(const QString &folder, const QByteArray &build, qint64 capBytes);

    // False when the folder is unusable (a link, another user's, open to others,
    // not creatable); every load then misses and every store is refused.
    bool isUsable() const { return usable_; }
    QString folder() const { return folder_; }
    qint64 capBytes() const { return capBytes_; }

    // The file an entry lives in.
    QString entryPath(const QString &name, qreal ratio) const;

    // The picture stored under name and ratio by this build, or nothing.
    std::optional<QImage> load(const QString &name, qreal ratio) const;
    // Stores the picture (as RGB32 when it is opaque, else as premultiplied ARGB32), then
    // trims the folder to the cap. False (and why in *error) when refused: an
    // unusable folder, a picture larger than the cap, a failed write.
    bool store(const QString &name, const QImage &image, QString *error = nullptr) const;

    // The bytes of an entry file as store() writes them (tests build bad ones from it).
    QByteArray encode(const QString &name, const QImage &image) const;

private:
    void trimToCap(const QString &keep) const;

    QString folder_;
    QByteArray build_;
    qint64 capBytes_;
    bool usable_ = false;
};

// The program's cache: "pictures" in the user's cache folder, keyed by the running
// executable (its size, time and inode), capped at ProgramCacheCapBytes. Nothing
// (no disk cache) without an application object or when PELLINOR_PICTURE_CACHE=0.
inline constexpr qint64 ProgramCacheCapBytes = 256LL * 1024 * 1024;
const PictureDiskCache *programPictureCache();

// Stores on a worker thread, in the order given, so that drawing a screen never
// waits for a disk; the worker finishes what is queued before the program ends.
void storeInBackground(const PictureDiskCache *cache, const QString &name, const QImage &image);

} // namespace art
