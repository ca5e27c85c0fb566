#pragma once
// What someone else can put at a name the program writes or deletes, and the check
// that it came through untouched. Every test of a file the program writes runs these
// against that file's name:
//   link-to-outside-file          a symbolic link to a file elsewhere, whose bytes must stay
//   link-to-dev-null              a symbolic link to a device: under root a null device
//                                 of the test's own (should the code under test write
//                                 through the link after all, it replaces that node,
//                                 never the machine's /dev/null), else /dev/null
//   link-to-missing-outside-file  a link to a name elsewhere that does not exist yet
//                                 (writing through it would create that file)
//   fifo                          a named pipe (a writer would wait on it for good)
//   other-users-file              a regular file of another user (made with chown, so
//                                 only when the tests run as root)
//   folder-is-link                the folder of the name is a link to a folder elsewhere
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace linkattacks {

inline const QByteArray OutsideBytes = "a file outside the program's folders, not the program's to change";

inline QStringList kinds()
{
    return {QStringLiteral("link-to-outside-file"), QStringLiteral("link-to-dev-null"),
            QStringLiteral("link-to-missing-outside-file"), QStringLiteral("fifo"), QStringLiteral("other-users-file"),
            QStringLiteral("folder-is-link")};
}

// The file a link points at, below the outside folder.
inline QString outsideFile(const QString &outsideFolder)
{
    return outsideFolder + QStringLiteral("/target");
}

// The null device a link-to-dev-null points at: the test's own under root.
inline QString nullDevice(const QString &outsideFolder)
{
    return ::geteuid() == 0 ? outsideFolder + QStringLiteral("/null") : QStringLiteral("/dev/null");
}

// Plants the attack `kind` at `name` (whose folder exists; for folder-is-link the
// folder must be empty and is replaced by a link), with `outsideFolder` as the
// place the program must never write. Empty when planted, else why it cannot be
// made here (a reason to skip) or what failed.
inline QString plant(const QString &kind, const QString &name, const QString &outsideFolder)
{
    QDir().mkpath(outsideFolder);
    QFile target(outsideFile(outsideFolder));
    if (!target.open(QIODevice::WriteOnly) || target.write(OutsideBytes) != OutsideBytes.size())
        return QStringLiteral("cannot write the outside file");
    target.close();
    const QByteArray path = QFile::encodeName(name);
    if (kind == QLatin1String("link-to-outside-file"))
        return ::symlink(QFile::encodeName(target.fileName()).constData(), path.constData()) == 0 ? QString() : QStringLiteral("symlink");
    if (kind == QLatin1String("link-to-dev-null")) {
        const QByteArray device = QFile::encodeName(nullDevice(outsideFolder));
        if (::geteuid() == 0 && ::mknod(device.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            return QStringLiteral("SKIP: no device node can be made here (mknod), and /dev/null is not to be risked");
        return ::symlink(device.constData(), path.constData()) == 0 ? QString() : QStringLiteral("symlink");
    }
    if (kind == QLatin1String("link-to-missing-outside-file"))
        return ::symlink(QFile::encodeName(outsideFolder + QStringLiteral("/missing")).constData(), path.constData()) == 0
                   ? QString()
                   : QStringLiteral("symlink");
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(path.constData(), 0666) == 0 ? QString() : QStringLiteral("mkfifo");
    if (kind == QLatin1String("other-users-file")) {
        if (::geteuid() != 0)
            return QStringLiteral("SKIP: a file of another user can only be made by root (chown)");
        const struct passwd *nobody = ::getpwnam("nobody");
        if (!nobody)
            return QStringLiteral("SKIP: there is no user nobody");
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly) || file.write(OutsideBytes) != OutsideBytes.size())
            return QStringLiteral("cannot write the other user's file");
        file.close();
        return ::chown(path.constData(), nobody->pw_uid, nobody->pw_gid) == 0 ? QString() : QStringLiteral("chown");
    }
    if (kind == QLatin1String("folder-is-link")) {
        const QString folder = QFileInfo(name).absolutePath();
        if (!QDir().rmdir(folder))
            return QStringLiteral("the folder of the name is not empty");
        return ::symlink(QFile::encodeName(outsideFolder).constData(), QFile::encodeName(folder).constData()) == 0
                   ? QString()
                   : QStringLiteral("symlink");
    }
    return QStringLiteral("unknown attack ") + kind;
}

// Empty when the attack planted at `name` is as it was planted and nothing outside
// was written or created; else what changed.
inline QString untouched(const QString &kind, const QString &name, const QString &outsideFolder)
{
    struct stat status {};
    const QByteArray path = QFile::encodeName(name);
    const bool there = ::lstat(path.constData(), &status) == 0;
    QFile target(outsideFile(outsideFolder));
    if (!target.open(QIODevice::ReadOnly) || target.readAll() != OutsideBytes)
        return QStringLiteral("the outside file was changed");
    QStringList expected{QStringLiteral("target")};
    if (kind == QLatin1String("link-to-dev-null") && ::geteuid() == 0) {
        expected.prepend(QStringLiteral("null"));
        struct stat device {};
        if (::lstat(QFile::encodeName(nullDevice(outsideFolder)).constData(), &device) != 0 || !S_ISCHR(device.st_mode))
            return QStringLiteral("the null device was replaced");
    }
    const QStringList outside = QDir(outsideFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (outside != expected)
        return QStringLiteral("something was made in the outside folder: ") + outside.join(QLatin1Char(' '));
    if (kind.startsWith(QLatin1String("link-to-")))
        return there && S_ISLNK(status.st_mode) ? QString() : QStringLiteral("the link was replaced or removed");
    if (kind == QLatin1String("fifo"))
        return there && S_ISFIFO(status.st_mode) ? QString() : QStringLiteral("the FIFO was replaced or removed");
    if (kind == QLatin1String("other-users-file")) {
        QFile file(name);
        if (!there || !S_ISREG(status.st_mode) || status.st_uid == ::geteuid() || !file.open(QIODevice::ReadOnly)
            || file.readAll() != OutsideBytes)
            return QStringLiteral("the other user's file was replaced, changed or removed");
        return {};
    }
    if (kind == QLatin1String("folder-is-link")) {
        const QString folder = QFileInfo(name).absolutePath();
        return ::lstat(QFile::encodeName(folder).constData(), &status) == 0 && S_ISLNK(status.st_mode)
                   ? QString()
                   : QStringLiteral("the folder link was replaced or removed");
    }
    return QStringLiteral("unknown attack ") + kind;
}

} // namespace linkattacks
