#pragma once
// Reading and writing files that may not be what their names promise. Every reader of an
// outside file (the registry file, movies, video clips, CSV imports, the exam
// database) goes through here first: a FIFO blocks its reader until someone
// writes to it, a device such as /dev/zero feeds it bytes without end, and a
// link can make any name point at either. Only regular files of a bounded size
// are read, and opening never waits on the far end of a pipe, so the
// user-interface thread cannot hang on them.
#include <QByteArray>
#include <QString>
#include <functional>

#include <optional>

namespace platform {

// What a path turns out to be, links followed.
enum class FileKind {
    Regular,       // a plain file within the size limit: safe to read
    Missing,       // nothing there, or a link to nothing
    Directory,
    Fifo,
    Device,        // character or block device
    Socket,
    TooLarge,      // a plain file above the limit given
    Unreadable,    // exists, but cannot be examined or opened (permissions, I/O error)
    Link,          // a symbolic link (only checkName tells this; the others follow links)
    OtherOwner,    // a regular file of another user (only checkName tells this)
};

struct FileCheck {
    FileKind kind = FileKind::Missing;
    qint64 size = 0;   // bytes; meaningful for Regular and TooLarge
    bool ok() const { return kind == FileKind::Regular; }
};

// Looks at the path without opening it. `maxBytes` < 0 means no size limit.
FileCheck checkFile(const QString &path, qint64 maxBytes);

// The whole content of a regular file of at most `maxBytes`, or nothing (and
// why in *check). The file is opened without blocking and checked again once
// open, so a name swapped for a FIFO or device in between is refused too.
std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes, FileCheck *check = nullptr);

// The same for a file that decides what the program does (a settings file): the
// name is not followed (Link), and the file must belong to the user this program
// runs as (OtherOwner), so another user cannot put words into it. *permissions, when
// given, receives the file's permission bits.
std::optional<QByteArray> readOwnFile(const QString &path, qint64 maxBytes, FileCheck *check = nullptr,
                                      unsigned *permissions = nullptr);

// The first `count` bytes (fewer when the file is shorter) of a regular file of
// at most `maxBytes`, checked as readRegularFile checks it; for readers that
// look at a header before handing the file to a decoder.
std::optional<QByteArray> readFileStart(const QString &path, qint64 maxBytes, qint64 count,
                                        FileCheck *check = nullptr);

// A descriptor (close-on-exec) for reading a regular file of at most `maxBytes`,
// checked as readRegularFile checks it, for readers that go through a file a piece
// at a time; -1 (and why in *check) otherwise. The caller closes it.
int openRegularFile(const QString &path, qint64 maxBytes, FileCheck *check = nullptr);

// Looks at the name itself, a link not followed: Link for a symbolic link (to
// anything), OtherOwner for a regular file of another user than the one this
// program runs as, else what checkFile says.
FileCheck checkName(const QString &path, qint64 maxBytes);

// ---------------------------------------------------------------------------
// Writing and deleting without following links.
//
// The files the program writes (media written out of its resources, the results
// journal, exports, backups, PDFs, settings) lie in folders that other users may
// write to, and a name there may have been made a symbolic link to a file
// elsewhere (a system file, a device) or a FIFO. Writing through such a name
// overwrites what it points at, as the user running the program. So a name is
// never followed: its folder is opened without following a link (the folder's own
// name may not be one either), and the name is looked at, opened, renamed and
// deleted relative to that open folder with O_NOFOLLOW. Only a regular file owned
// by the user the program runs as is ever replaced or deleted; anything else at the
// name is refused and left as it is. The folders above the last one are trusted.
// Every function gives the reason in Chinese in *error when it returns false.

// Creates the file at `path` with `bytes`, or replaces it: written to a new
// temporary file in the same folder (made exclusively, with permissions `mode`
// less the umask), flushed to disk (see Durability) and renamed over the name, so a reader finds
// the old file or the new one, never a part of either. Nothing is left behind on
// failure.
// Synced: the file and its new name are flushed to disk before the call returns.
// Unsynced is for files the program makes again whenever it needs them (media
// written out of its resources, the picture cache): a power cut may lose them or
// leave them cut short, which their readers notice; while the computer runs, a
// reader still finds the old file or the new one, never a part of either.
enum class Durability { Synced, Unsynced };
bool writeFileReplacing(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                        unsigned mode = 0644, Durability durability = Durability::Synced);
// The same, the content written by `writeContent` into the new temporary file's
// descriptor, for content written a piece at a time; it returns false (errno set)
// when a write failed.
bool writeFileReplacing(const QString &path, const std::function<bool(int fd)> &writeContent, QString *error,
                        unsigned mode, Durability durability);

// Deletes `path` when it is a regular file owned by this user. A link (to
// anything), a FIFO, a folder, a device or another user's file is left as it is
// and refused; nothing at the name counts as deleted.
bool removeOwnFile(const QString &path, QString *error = nullptr);

// Opens `path` for appending, creating it with permissions `mode` when missing,
// without following a link and without waiting on a FIFO. An existing file is
// taken only when it is a regular file of this user; permissions beyond `mode`
// are taken off it. The descriptor (close-on-exec), or -1 with errno set (ELOOP
// for a link, EINVAL for what is not a regular file, EPERM for another user's).
int openForAppend(const QString &path, unsigned mode);

// Writes all of `bytes` to `fd`, going on after interrupted or partial writes; false
// (errno set) when a write fails.
bool writeAllTo(int fd, const QByteArray &bytes);

// What moveFile may do about a file already at the new name.
enum class ExistingFile {
    Refuse,       // the new name must be free
    ReplaceOwn,   // a regular file of this user there is replaced
};

// Renames `from` (a regular file of this user, e.g. one a library built in a
// BuildFolder) to `to`, in one step, within one file system; neither name is
// followed if it is a link.
bool moveFile(const QString &from, const QString &to, ExistingFile existing, QString *error = nullptr);

// A private folder (mode 0700) made beside `path`, for a file that another
// library writes by its name (SQLite, a printer): nobody else can put a link or a
// FIFO into it, and moveFile puts the finished file in its place. The folder and
// what is left in it go with the object.
class BuildFolder {
public:
    explicit BuildFolder(const QString &path);
    ~BuildFolder();
    BuildFolder(const BuildFolder &) = delete;
    BuildFolder &operator=(const BuildFolder &) = delete;

    bool isValid() const { return !folder_.isEmpty(); }
    QString error() const { return error_; }   // why it could not be made
    // A name inside the folder.
    QString filePath(const QString &name) const;

private:
    QString folder_;
    QString error_;
};

// A short reason in Chinese for a kind that is not Regular ("这是一个命名管道"…),
// for messages shown to a user.
QString describeFileKind(FileKind kind);

} // namespace platform
