#include "FileSafety.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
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
// With `ownOnly` the name is not followed and the file must be this user's, and
// *permissions receives its permission bits.
std::optional<QByteArray> readChecked(const QString &path, qint64 maxBytes, qint64 count, FileCheck *check,
                                      bool ownOnly = false, unsigned *permissions = nullptr)
{
    FileCheck local = ownOnly ? checkName(path, maxBytes) : checkFile(path, maxBytes);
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
    file.fd = ::open(QFile::encodeName(path).constData(),
                     O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (ownOnly ? O_NOFOLLOW : 0));
    if (file.fd < 0)
        return refuse({errno == ENOENT ? FileKind::Missing : errno == ELOOP ? FileKind::Link : FileKind::Unreadable, 0});
    struct stat status {};
    if (::fstat(file.fd, &status) != 0)
        return refuse({FileKind::Unreadable, 0});
    local = classify(status, maxBytes);
    if (!local.ok())
        return refuse(local);
    if (ownOnly && status.st_uid != ::geteuid())
        return refuse({FileKind::OtherOwner, local.size});
    if (permissions)
        *permissions = unsigned(status.st_mode & 07777);
    // Read at most one byte more than allowed: a file that grew past the limit
    // since it was measured is refused rather than read without end.
    qint64 ceiling = maxBytes >= 0 ? maxBytes + 1 : std::numeric_limits<qint64>::max();
    if (count >= 0)
        ceiling = qMin(ceiling, count);
    // Read straight into the array, sized as the file was measured (the pictures'
    // cache reads megabytes at start: no second copy through a buffer); it grows
    // only for a file that grew since.
    QByteArray bytes(qsizetype(qMin<qint64>(local.size, ceiling)), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < ceiling) {
        if (filled == bytes.size())
            bytes.resize(qsizetype(qMin<qint64>(ceiling, qint64(bytes.size()) + 65536)));
        const ssize_t got = ::read(file.fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return refuse({FileKind::Unreadable, local.size});
        }
        if (got == 0)
            break;
        filled += qsizetype(got);
    }
    bytes.truncate(filled);
    if (maxBytes >= 0 && bytes.size() > maxBytes)
        return refuse({FileKind::TooLarge, bytes.size()});
    if (check)
        *check = {FileKind::Regular, local.size};
    return bytes;
}

} // namespace

int openRegularFile(const QString &path, qint64 maxBytes, FileCheck *check)
{
    FileCheck local = checkFile(path, maxBytes);
    if (local.ok()) {
        // O_NONBLOCK: a name become a FIFO since it was looked at does not wait for a writer.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        struct stat status {};
        if (fd < 0)
            local = {errno == ENOENT ? FileKind::Missing : FileKind::Unreadable, 0};
        else if (::fstat(fd, &status) != 0)
            local = {FileKind::Unreadable, 0};
        else
            local = classify(status, maxBytes);
        if (local.ok()) {
            if (check)
                *check = local;
            return fd;
        }
        if (fd >= 0)
            ::close(fd);
    }
    if (check)
        *check = local;
    return -1;
}

std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes, FileCheck *check)
{
    return readChecked(path, maxBytes, -1, check);
}

std::optional<QByteArray> readOwnFile(const QString &path, qint64 maxBytes, FileCheck *check, unsigned *permissions)
{
    return readChecked(path, maxBytes, -1, check, true, permissions);
}

std::optional<QByteArray> readFileStart(const QString &path, qint64 maxBytes, qint64 count, FileCheck *check)
{
    return readChecked(path, maxBytes, qMax<qint64>(count, 0), check);
}

FileCheck checkName(const QString &path, qint64 maxBytes)
{
    FileCheck check;
    if (path.isEmpty())
        return check;
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        check.kind = errno == ENOENT || errno == ENOTDIR ? FileKind::Missing : FileKind::Unreadable;
        return check;
    }
    if (S_ISLNK(status.st_mode)) {
        check.kind = FileKind::Link;
        return check;
    }
    check = classify(status, maxBytes);
    if (S_ISREG(status.st_mode) && status.st_uid != ::geteuid())
        check.kind = FileKind::OtherOwner;
    return check;
}

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// The folder of a path, opened without following a link at its own name, and the
// last name of the path: everything else is done relative to the open folder, so
// a folder swapped for a link after the check cannot redirect anything.
struct Place {
    QString path;        // as given, for messages
    QString folderPath;
    Descriptor folder;
    QByteArray name;
    int failure = 0;     // errno when the folder could not be opened (ELOOP: it is a link)
};

bool openPlace(const QString &path, Place *place, QString *error)
{
    place->path = path;
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        setError(error, QStringLiteral("“%1”不是一个文件名。").arg(path));
        return false;
    }
    place->folderPath = info.absolutePath();
    place->name = QFile::encodeName(name);
    place->folder.fd = ::open(QFile::encodeName(place->folderPath).constData(),
                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (place->folder.fd >= 0)
        return true;
    place->failure = errno;
    struct stat status {};
    if (::lstat(QFile::encodeName(place->folderPath).constData(), &status) == 0 && S_ISLNK(status.st_mode)) {
        place->failure = ELOOP;
        setError(error, QStringLiteral("文件夹“%1”是一个符号链接，程序不通过链接写入或删除文件。").arg(place->folderPath));
    } else {
        setError(error, QStringLiteral("打不开文件夹“%1”：%2。").arg(place->folderPath, systemError(place->failure)));
    }
    return false;
}

enum class NameState { Free, OwnFile, Refused };

// What is at the place's name, the name not followed. Refused with the reason when
// it is anything but nothing or a regular file of this user.
NameState examineName(const Place &place, QString *error, mode_t *mode = nullptr)
{
    struct stat status {};
    if (::fstatat(place.folder.fd, place.name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return NameState::Free;
        setError(error, QStringLiteral("看不了“%1”：%2。").arg(place.path, systemError(errno)));
        return NameState::Refused;
    }
    if (S_ISLNK(status.st_mode)) {
        setError(error, QStringLiteral("“%1”是一个符号链接，程序不通过链接写入或删除文件，没有动它。").arg(place.path));
        return NameState::Refused;
    }
    if (!S_ISREG(status.st_mode)) {
        setError(error, QStringLiteral("“%1”%2，没有动它。").arg(place.path, describeFileKind(classify(status, -1).kind)));
        return NameState::Refused;
    }
    if (status.st_uid != ::geteuid()) {
        setError(error, QStringLiteral("“%1”属于另一个用户，程序只改写或删除自己的文件，没有动它。").arg(place.path));
        return NameState::Refused;
    }
    if (mode)
        *mode = status.st_mode;
    return NameState::OwnFile;
}


// Renames within or between open folders; with `replace` false the new name must be free.
int renameAt(int fromFolder, const char *from, int toFolder, const char *to, bool replace)
{
    if (replace)
        return ::renameat(fromFolder, from, toFolder, to);
    if (::renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without RENAME_NOREPLACE: a hard link fails on a taken name too.
    if (::linkat(fromFolder, from, toFolder, to, 0) != 0)
        return -1;
    return ::unlinkat(fromFolder, from, 0);
}

} // namespace

bool writeAllTo(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += written;
    }
    return true;
}

bool writeFileReplacing(const QString &path, const QByteArray &bytes, QString *error, unsigned mode,
                        Durability durability)
{
    return writeFileReplacing(path, [&bytes](int fd) { return writeAllTo(fd, bytes); }, error, mode, durability);
}

bool writeFileReplacing(const QString &path, const std::function<bool(int fd)> &writeContent, QString *error,
                        unsigned mode, Durability durability)
{
    const bool synced = durability == Durability::Synced;
    Place place;
    if (!openPlace(path, &place, error))
        return false;
    if (examineName(place, error) == NameState::Refused)
        return false;

    // A fresh name of our own beside the target, made exclusively: a link or a
    // file someone put there in advance makes the open fail, never redirects it.
    QByteArray temporary;
    Descriptor file;
    for (int attempt = 0; attempt < 16 && file.fd < 0; ++attempt) {
        temporary = '.' + place.name + '.' + QByteArray::number(QRandomGenerator::system()->generate64(), 36) + ".tmp";
        file.fd = ::openat(place.folder.fd, temporary.constData(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode_t(mode));
        if (file.fd < 0 && errno != EEXIST)
            break;
    }
    if (file.fd < 0) {
        setError(error, QStringLiteral("不能在文件夹“%1”里写文件：%2。").arg(place.folderPath, systemError(errno)));
        return false;
    }
    auto discard = [&](const QString &why) {
        ::unlinkat(place.folder.fd, temporary.constData(), 0);
        setError(error, why);
        return false;
    };
    if (!writeContent(file.fd) || (synced && ::fsync(file.fd) != 0))
        return discard(QStringLiteral("不能写入“%1”：%2。").arg(path, systemError(errno)));
    ::close(file.fd);
    file.fd = -1;
    // Looked at again right before the rename, which itself never follows the name.
    if (examineName(place, error) == NameState::Refused) {
        const QString why = error ? *error : QString();
        return discard(why);
    }
    if (::renameat(place.folder.fd, temporary.constData(), place.folder.fd, place.name.constData()) != 0)
        return discard(QStringLiteral("不能写入“%1”：%2。").arg(path, systemError(errno)));
    if (synced)
        ::fsync(place.folder.fd);   // the new name survives a power cut
    return true;
}

bool removeOwnFile(const QString &path, QString *error)
{
    Place place;
    if (!openPlace(path, &place, error))
        return false;
    switch (examineName(place, error)) {
    case NameState::Free:
        return true;
    case NameState::Refused:
        return false;
    case NameState::OwnFile:
        break;
    }
    if (::unlinkat(place.folder.fd, place.name.constData(), 0) != 0 && errno != ENOENT) {
        setError(error, QStringLiteral("不能删除“%1”：%2。").arg(path, systemError(errno)));
        return false;
    }
    return true;
}

int openForAppend(const QString &path, unsigned mode)
{
    Place place;
    if (!openPlace(path, &place, nullptr)) {
        errno = place.failure != 0 ? place.failure : EINVAL;
        return -1;
    }
    // O_NONBLOCK: a FIFO without a reader fails at once instead of holding the
    // caller; O_NOFOLLOW: a link at the name fails with ELOOP.
    const int fd = ::openat(place.folder.fd, place.name.constData(),
                            O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY, mode_t(mode));
    if (fd < 0)
        return -1;
    struct stat status {};
    int refusal = 0;
    if (::fstat(fd, &status) != 0)
        refusal = errno;
    else if (!S_ISREG(status.st_mode))
        refusal = EINVAL;
    else if (status.st_uid != ::geteuid())
        refusal = EPERM;
    else if (status.st_nlink != 1)
        refusal = EMLINK;   // a hard link: the same file under another name (the database, say)
    else if ((status.st_mode & 0777 & ~mode_t(mode)) != 0 && ::fchmod(fd, status.st_mode & 0777 & mode_t(mode)) != 0)
        refusal = errno;
    if (refusal != 0) {
        ::close(fd);
        errno = refusal;
        return -1;
    }
    // Back to blocking writes: only the open had to be kept from waiting.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool moveFile(const QString &from, const QString &to, ExistingFile existing, QString *error)
{
    Place source;
    Place target;
    if (!openPlace(from, &source, error) || !openPlace(to, &target, error))
        return false;
    switch (examineName(source, error)) {
    case NameState::Free:
        setError(error, QStringLiteral("“%1”不存在。").arg(from));
        return false;
    case NameState::Refused:
        return false;
    case NameState::OwnFile:
        break;
    }
    const NameState there = examineName(target, error);
    if (there == NameState::Refused)
        return false;
    const bool replace = existing == ExistingFile::ReplaceOwn;
    if (there == NameState::OwnFile && !replace) {
        setError(error, QStringLiteral("“%1”已经存在，没有动它。").arg(to));
        return false;
    }
    if (renameAt(source.folder.fd, source.name.constData(), target.folder.fd, target.name.constData(), replace) != 0) {
        setError(error, errno == EEXIST ? QStringLiteral("“%1”已经存在，没有动它。").arg(to)
                                        : QStringLiteral("不能把“%1”改名为“%2”：%3。").arg(from, to, systemError(errno)));
        return false;
    }
    ::fsync(target.folder.fd);
    return true;
}

BuildFolder::BuildFolder(const QString &path)
{
    // The folder beside the target, not through a link at the target's folder.
    if (Place place; !openPlace(path, &place, &error_))
        return;
    const QFileInfo info(path);
    QByteArray pattern =
        QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".building-XXXXXX"));
    // mkdtemp makes the folder with mode 0700 under a name no one had.
    if (::mkdtemp(pattern.data()))
        folder_ = QFile::decodeName(pattern);
    else
        error_ = QStringLiteral("不能在文件夹“%1”里建立临时文件夹：%2。").arg(info.absolutePath(), systemError(errno));
}

BuildFolder::~BuildFolder()
{
    // The folder is ours alone, so what is in it is what we made; links in it are
    // removed, never followed.
    if (!folder_.isEmpty())
        QDir(folder_).removeRecursively();
}

QString BuildFolder::filePath(const QString &name) const
{
    return folder_ + QLatin1Char('/') + name;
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
    case FileKind::Link: return QStringLiteral("这是一个符号链接，不是普通文件");
    case FileKind::OtherOwner: return QStringLiteral("这个文件属于另一个用户");
    }
    return {};
}

} // namespace platform
