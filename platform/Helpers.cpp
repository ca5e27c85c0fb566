#include "Helpers.h"

#include "DefaultSound.h"
#include "FileSafety.h"
#include "Seams.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QResource>
#include <QWidget>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The file mapped at `data` and the offset of `data` in it, from /proc/self/maps:
// the executable, for a resource compiled into it. Nothing for memory of another kind.
struct MappedFile {
    QByteArray path;
    qint64 offset = 0;
    quint64 inode = 0;
};
std::optional<MappedFile> mappedFileOf(const void *data)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return std::nullopt;
    const quintptr address = quintptr(data);
    // Read whole: the file states no size, so it cannot be read to an end it knows of.
    const QList<QByteArray> lines = maps.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // start-end perms offset dev inode path
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || !fields[5].startsWith('/'))
            continue;
        const QList<QByteArray> range = fields[0].split('-');
        const quintptr start = range.value(0).toULongLong(nullptr, 16), end = range.value(1).toULongLong(nullptr, 16);
        if (address < start || address >= end)
            continue;
        return MappedFile{fields.mid(5).join(' '), qint64(fields[2].toULongLong(nullptr, 16) + (address - start)),
                          fields[4].toULongLong()};
    }
    return std::nullopt;
}

// Writes an embedded resource's bytes to `fd`. They are read from the executable's
// file rather than from where the program maps them: every page of the mapping
// read to write it would stay in the program's memory (the introduction alone is
// 5 MB), while the file's pages are the system's. Where the file cannot be read
// as expected the bytes are written from memory.
bool writeEmbedded(int fd, const uchar *data, qint64 size)
{
    const std::optional<MappedFile> mapped = mappedFileOf(data);
    const int source = mapped ? ::open(mapped->path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK) : -1;
    struct stat status {};
    if (source < 0 || ::fstat(source, &status) != 0 || !S_ISREG(status.st_mode) || quint64(status.st_ino) != mapped->inode
        || mapped->offset + size > status.st_size) {
        if (source >= 0)
            ::close(source);
        return writeAllTo(fd, QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    }
    constexpr qint64 Piece = 256 * 1024;
    QByteArray buffer(qsizetype(qMin(Piece, size)), Qt::Uninitialized);
    bool written = true;
    for (qint64 done = 0; written && done < size;) {
        const ssize_t got = ::pread(source, buffer.data(), size_t(qMin<qint64>(buffer.size(), size - done)),
                                    off_t(mapped->offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            written = false;
            break;
        }
        written = writeAllTo(fd, QByteArray::fromRawData(buffer.constData(), qsizetype(got)));
        done += got;
    }
    ::close(source);
    return written;
}

} // namespace

bool WriteResourceToFile(quint16 id, const QString &type, const QString &filePath)
{
    // Resource type names are not case-sensitive; they are embedded in capitals.
    const QString name = QStringLiteral(":/custom/%1/%2").arg(type.toUpper()).arg(id);
    // The new file replaces the old one only once it is complete, so a full disk
    // or a failed write never leaves a half-written or mixed file behind, and a
    // longer earlier file leaves no tail after the new bytes. The media folders may
    // be writable by every student: a link, a FIFO or another user's file at the
    // name is refused, never written through.
    // Not synced: the file is made again from the resource whenever it is needed, and
    // waiting for the disk would hold up the screen that shows it.
    const QResource embedded(name);
    if (embedded.isValid() && embedded.data() && embedded.compressionAlgorithm() == QResource::NoCompression) {
        // The movies: written from where the program holds them, never copied first.
        const uchar *data = embedded.data();
        const qint64 size = embedded.size();
        return platform::writeFileReplacing(
            filePath, [data, size](int fd) { return writeEmbedded(fd, data, size); }, nullptr, 0644,
            Durability::Unsynced);
    }
    QFile resource(name);
    if (!resource.open(QIODevice::ReadOnly))
        return false;   // nothing at the path has been touched
    const QByteArray bytes = resource.readAll();
    if (bytes.size() != resource.size())
        return false;
    return platform::writeFileReplacing(filePath, bytes, nullptr, 0644, Durability::Unsynced);
}

void PlayWave(const QString &filePath)
{
    QFile file(filePath);
    const bool playable = !filePath.isEmpty() && file.open(QIODevice::ReadOnly) && looksLikeWave(file.read(12));
    if (playable) {
        seams().playSound(filePath);
        return;
    }
    const QString fallback = defaultSoundPath();
    if (!fallback.isEmpty())
        seams().playSound(fallback);
}

void SelectAllText(QLineEdit *box)
{
    if (!box || box->text().isEmpty())
        return;
    box->setSelection(0, box->text().size());
}

void EnterAsTab(quint16 keyCharacter)
{
    if (keyCharacter != 13)
        return;
    QWidget *target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (!target)
        return;
    // Delivered at once: when sendEvent returns, the focus has moved.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QApplication::sendEvent(target, &press);
    QWidget *afterPress = QApplication::focusWidget();
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QApplication::sendEvent(afterPress ? afterPress : target, &release);
}

} // namespace platform
