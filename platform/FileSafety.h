#pragma once
// Reading files that may not be what their names promise. Every reader of an
// outside file (the registry file, movies, video clips, CSV imports, the exam
// database) goes through here first: a FIFO blocks its reader until someone
// writes to it, a device such as /dev/zero feeds it bytes without end, and a
// link can make any name point at either. Only regular files of a bounded size
// are read, and opening never waits on the far end of a pipe, so the
// user-interface thread cannot hang on them.
#include <QByteArray>
#include <QString>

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

// The first `count` bytes (fewer when the file is shorter) of a regular file of
// at most `maxBytes`, checked as readRegularFile checks it; for readers that
// look at a header before handing the file to a decoder.
std::optional<QByteArray> readFileStart(const QString &path, qint64 maxBytes, qint64 count,
                                        FileCheck *check = nullptr);

// A short reason in Chinese for a kind that is not Regular ("这是一个命名管道"…),
// for messages shown to a user.
QString describeFileKind(FileKind kind);

} // namespace platform
