#include "FileSafety.h"

#include <QFile>

#include <cerrno>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

FileCheck classify(const struct stat &status, qint64 maxBytes)
{
    FileCheck check;
    if (S_ISREG(status.st_mode)) {
        check.size = qint64(status.st_size);
        check.kind = maxBytes >= 0 && check.size > maxBytes ? FileKind::TooLarge : FileKind::Regular;
    } else if (S_ISDIR(status.st_mode)) {
        check.kind = FileKind::Directory;
    } else if (S_ISFIFO(status.st_mode)) {
        check.kind = FileKind::Fifo;
    } else if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) {
        check.kind = FileKind::Device;
    } else if (S_ISSOCK(status.st_mode)) {
        check.kind = FileKind::Socket;
    } else {
        check.kind = FileKind::Unreadable;
    }
    return check;
}

// Closes the descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

FileCheck checkFile(const QString &path, qint64 maxBytes)
{
    FileCheck check;
    if (path.isEmpty())
        return check;
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        check.kind = errno == ENOENT || errno == ENOTDIR ? FileKind::Missing : FileKind::Unreadable;
        return check;
    }
    return classify(status, maxBytes);
}

namespace {

// Reads at most `count` bytes (< 0: all) of a regular file of at most `maxBytes`.
std::optional<QByteArray> readChecked(const QString &path, qint64 maxBytes, qint64 count, FileCheck *check)
{
    FileCheck local = checkFile(path, maxBytes);
    auto refuse = [&](FileCheck why) -> std::optional<QByteArray> {
        if (check)
            *check = why;
        return std::nullopt;
    };
    if (!local.ok())
        return refuse(local);
    // O_NONBLOCK: should the name have become a FIFO since it was looked at, the
    // open returns at once instead of waiting for a writer.
    Descriptor file;
    file.fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file.fd < 0)
        return refuse({errno == ENOENT ? FileKind::Missing : FileKind::Unreadable, 0});
    struct stat status {};
    if (::fstat(file.fd, &status) != 0)
        return refuse({FileKind::Unreadable, 0});
    local = classify(status, maxBytes);
    if (!local.ok())
        return refuse(local);
    // Read at most one byte more than allowed: a file that grew past the limit
    // since it was measured is refused rather than read without end.
    qint64 ceiling = maxBytes >= 0 ? maxBytes + 1 : std::numeric_limits<qint64>::max();
    if (count >= 0)
        ceiling = qMin(ceiling, count);
    QByteArray bytes;
    bytes.reserve(qsizetype(qMin<qint64>(local.size, ceiling)));
    char buffer[65536];
    while (bytes.size() < ceiling) {
        const ssize_t got = ::read(file.fd, buffer, size_t(qMin<qint64>(sizeof buffer, ceiling - bytes.size())));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return refuse({FileKind::Unreadable, local.size});
        }
        if (got == 0)
            break;
        bytes.append(buffer, qsizetype(got));
    }
    if (maxBytes >= 0 && bytes.size() > maxBytes)
        return refuse({FileKind::TooLarge, bytes.size()});
    if (check)
        *check = {FileKind::Regular, local.size};
    return bytes;
}

} // namespace

std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes, FileCheck *check)
{
    return readChecked(path, maxBytes, -1, check);
}

std::optional<QByteArray> readFileStart(const QString &path, qint64 maxBytes, qint64 count, FileCheck *check)
{
    return readChecked(path, maxBytes, qMax<qint64>(count, 0), check);
}

QString describeFileKind(FileKind kind)
{
    switch (kind) {
    case FileKind::Regular: return QStringLiteral("是普通文件");
    case FileKind::Missing: return QStringLiteral("文件不存在");
    case FileKind::Directory: return QStringLiteral("这是一个文件夹，不是文件");
    case FileKind::Fifo: return QStringLiteral("这是一个命名管道，不是普通文件");
    case FileKind::Device: return QStringLiteral("这是一个设备，不是普通文件");
    case FileKind::Socket: return QStringLiteral("这是一个套接字，不是普通文件");
    case FileKind::TooLarge: return QStringLiteral("文件太大");
    case FileKind::Unreadable: return QStringLiteral("文件读不出来（没有权限或读写出错）");
    }
    return {};
}

} // namespace platform
