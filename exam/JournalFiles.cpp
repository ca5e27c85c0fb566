#include "JournalFiles.h"

#include "ExamLocation.h"
#include "ExamStatements.h"
#include "ResultJournal.h"

#include "platform/FileSafety.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace exam::journal {

namespace {

// How long a journal's lock is waited for before its name counts as taken.
constexpr int JournalLockWaitMs = 1000;

QMutex &databaseFileMutex()
{
    static QMutex mutex;
    return mutex;
}

QString &databaseFileOverride()
{
    static QString path;
    return path;
}

QString &serverJournalFolderOverride()
{
    static QString folder;
    return folder;
}

// The file name a server's journal gets: the place holds '/' and '=', and may be long.
QString serverJournalFileName(const QString &place)
{
    return QStringLiteral("server-%1.journal.jsonl")
        .arg(QString::fromLatin1(QCryptographicHash::hash(place.toUtf8(), QCryptographicHash::Sha1).toHex().left(16)));
}

// The one spelling of a fresh file's name: `stem`.<16 hex digits>.journal.jsonl.
QString freshJournalName(const QString &journalFile)
{
    return journalStem(journalFile) + QLatin1Char('.')
           + QStringLiteral("%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'))
           + JournalEnding;
}

// The names freshJournalName makes beside `journalFile`, as a pattern of file names.
QRegularExpression freshJournalPattern(const QString &journalFile)
{
    return QRegularExpression(QStringLiteral("^%1\\.[0-9a-f]{16}%2$")
                                  .arg(QRegularExpression::escape(journalStem(QFileInfo(journalFile).fileName())),
                                       QRegularExpression::escape(JournalEnding)));
}

// The fresh files this process made: read before any other, whatever their times say.
QMutex &madeFreshMutex()
{
    static QMutex mutex;
    return mutex;
}

QSet<QString> &madeFreshFiles()
{
    static QSet<QString> made;
    return made;
}

} // namespace

QString absolutePath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// How a journal names its database: a file by its absolute path, a server by its place.
QString databaseName(const QString &database)
{
    return isServerPlace(database) ? database : absolutePath(database);
}

// Two names of one database file: the same path, or two paths that lead to the same
// file on disk (a link to its folder). Paths are compared exactly, as Linux names
// files: two files whose paths differ only in letter case are two databases. (The
// programs name the database as it is spelt on disk, ExamDatabase.h.)
bool sameDatabase(const QString &left, const QString &right)
{
    if (isServerPlace(left) || isServerPlace(right))
        return left == right;
    const QString a = absolutePath(left), b = absolutePath(right);
    if (a == b)
        return true;
    struct stat first {}, second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 && ::stat(QFile::encodeName(b).constData(), &second) == 0
           && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Makes a new file's name durable: the folder entry is flushed as well.
bool syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// Creates a folder and the missing folders above it, flushing each new entry to disk,
// so that a journal written into it survives a power cut with its folders.
bool makeFolderDurably(const QString &folder)
{
    QStringList missing;
    for (QString path = QDir::cleanPath(folder); !QFileInfo::exists(path); path = QFileInfo(path).path()) {
        missing.prepend(path);
        if (QFileInfo(path).path() == path)
            break;
    }
    for (const QString &path : std::as_const(missing)) {
        // Another program may create the same folder at the same moment.
        if (!QDir().mkdir(path) && !QFileInfo(path).isDir())
            return false;
        if (!syncFolder(QFileInfo(path).path()))
            return false;
    }
    return QFileInfo(folder).isDir();
}

// Appends one line to a journal file and flushes it to disk before returning. The
// file is locked while appending so that concurrent writers never interleave. When the
// file ends in a torn line (a crash mid append), the new line starts on a line of its
// own; when the write fails part way, the file is cut back to what it was.
// Opens a journal file for appending and takes its lock. The file a name stands for
// may be replaced while the lock is awaited (the exam role's delivery rewrites its
// journal without the lines the server has answered, and renames the new file over
// it): a lock taken on a file no longer at the name is given back and the name
// opened again, so that no line goes to a file nobody reads. The descriptor, or -1
// with errno set.
int openJournalLocked(const QString &file)
{
    const QByteArray name = QFile::encodeName(file);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Never waits on the far end of a FIFO put at the journal's name, never follows
        // a link put there, and takes only a regular file of this user; a new journal
        // is readable by its owner only (results are personal data).
        const int fd = platform::openForAppend(file, 0600);
        if (fd < 0)
            return -1;
        struct stat opened {};
        int code = 0;
        if (::fstat(fd, &opened) != 0)
            code = errno;
        else if (!S_ISREG(opened.st_mode))
            code = EINVAL;
        // Another program appends for a moment; a lock held longer is someone keeping
        // the name from the program (the previous student's `flock … sleep`): the name
        // then counts as taken, and the caller goes on to the next place.
        for (int waitedMs = 0; code == 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0;) {
            if (errno == EINTR)
                continue;
            if (errno != EWOULDBLOCK || waitedMs >= JournalLockWaitMs)
                code = errno;
            ::usleep(20 * 1000);
            waitedMs += 20;
        }
        if (code != 0) {
            ::close(fd);
            errno = code;
            return -1;
        }
        struct stat named {};
        if (::lstat(name.constData(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            return fd;
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

bool appendLine(const QString &file, const QJsonObject &record, QString *error)
{
    const QByteArray name = QFile::encodeName(file);
    const bool existed = QFileInfo::exists(file);
    const int fd = openJournalLocked(file);
    if (fd < 0) {
        *error = QStringLiteral("%1: %2").arg(file, systemError(errno));
        return false;
    }
    auto fail = [&](int code) {
        *error = QStringLiteral("%1: %2").arg(file, systemError(code));
        ::close(fd);
        return false;
    };
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return fail(errno);
    QByteArray line = QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n';
    // Never write where the reader stops reading: behind a journal padded to the
    // reader's limit a result would wait for ever. The caller then tries the other
    // journal file.
    if (status.st_size + line.size() + 1 > MaxJournalBytes)
        return fail(EFBIG);
    if (status.st_size > 0) {
        const int reader = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        char last = '\n';
        if (reader >= 0) {
            if (::pread(reader, &last, 1, status.st_size - 1) != 1)
                last = '\n';
            ::close(reader);
        }
        if (last != '\n')
            line.prepend('\n');
    }
    if (!platform::writeAllTo(fd, line) || ::fsync(fd) != 0) {
        const int code = errno;
        if (::ftruncate(fd, status.st_size) == 0)
            ::fsync(fd);
        return fail(code);
    }
    ::close(fd);
    if (!existed && !syncFolder(QFileInfo(file).absolutePath())) {
        *error = QStringLiteral("%1: %2").arg(QFileInfo(file).absolutePath(), systemError(errno));
        return false;
    }
    return true;
}

// A journal file's name without its ending: the fresh files' and the set-aside
// file's names are made from it.
QString journalStem(const QString &journalFile)
{
    QString stem = journalFile;
    if (stem.endsWith(JournalEnding))
        stem.chop(JournalEnding.size());
    return stem;
}

// Writes `record` as the first line of a fresh file beside `journalFile`, flushed to
// disk with its name; false with the reason when the folder takes no new file.
bool appendToFreshFile(const QString &journalFile, const QJsonObject &record, QString *error)
{
    const QString file = freshJournalName(journalFile);
    const QString folderPath = QFileInfo(file).absolutePath();
    const QByteArray name = QFile::encodeName(QFileInfo(file).fileName());
    // The folder itself is not taken through a link either (someone may have put one
    // in its place, to a folder of theirs): the file is made relative to the folder
    // opened without following one.
    const int folder =
        ::open(QFile::encodeName(folderPath).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) {
        *error = QStringLiteral("%1: %2").arg(folderPath, systemError(errno));
        return false;
    }
    const int fd = ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    auto fail = [&](const QString &what) {
        *error = QStringLiteral("%1: %2").arg(what, systemError(errno));
        if (fd >= 0) {
            ::close(fd);
            ::unlinkat(folder, name.constData(), 0);   // made by this call a moment ago: the program's own
        }
        ::close(folder);
        return false;
    };
    if (fd < 0)
        return fail(file);
    const QByteArray line = QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n';
    if (!platform::writeAllTo(fd, line) || ::fsync(fd) != 0)
        return fail(file);
    ::close(fd);
    {
        QMutexLocker lock(&madeFreshMutex());
        madeFreshFiles().insert(absolutePath(file));
    }
    const bool synced = ::fsync(folder) == 0;
    if (!synced)
        *error = QStringLiteral("%1: %2").arg(folderPath, systemError(errno));
    ::close(folder);
    return synced;
}

// The fresh files beside one journal file that a delivery reads: regular files of
// this user only (a FIFO, folder, link or another user's file at such a name is a
// decoy and must not use up the cap), the newest first: those this process made, then
// by the time their inode last changed, which nobody can set back, so files someone
// made at such names before a sheet was kept there cannot stand in front of it. What
// is read is bounded by its cost, not by a count a loop could fill with nothing:
// files are taken while fewer than MaxFreshJournals that hold anything are taken, or
// while those taken hold less than MaxJournalBytes, up to MaxFreshJournalsListed in
// all (how many more there are in *beyond). Empty files cost nothing and count for
// nothing; a delivery deletes them, and empties and deletes what held nothing to
// deliver, so the next round reads on.
QStringList freshJournalFiles(const QString &journalFile, int *beyond)
{
    *beyond = 0;
    const QFileInfo info(journalFile);
    const QRegularExpression pattern = freshJournalPattern(journalFile);
    struct Found {
        QString path;
        bool madeHere = false;
        qint64 changedNs = 0;
        qint64 size = 0;
    };
    std::vector<Found> found;
    const QStringList names =
        QDir(info.absolutePath()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (!pattern.match(name).hasMatch())
            continue;
        const QString path = info.absolutePath() + QLatin1Char('/') + name;
        struct stat status {};
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode)
            || status.st_uid != ::geteuid())
            continue;
        QMutexLocker lock(&madeFreshMutex());
        found.push_back({path, madeFreshFiles().contains(absolutePath(path)),
                         qint64(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec, qint64(status.st_size)});
    }
    std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
        if (a.madeHere != b.madeHere)
            return a.madeHere;
        if (a.changedNs != b.changedNs)
            return a.changedNs > b.changedNs;
        return a.path < b.path;
    });
    QStringList files;
    int holding = 0;
    qint64 bytes = 0;
    for (const Found &file : found) {
        if (files.size() < MaxFreshJournalsListed && (holding < MaxFreshJournals || bytes < MaxJournalBytes)) {
            files << file.path;
            holding += file.size > 0 ? 1 : 0;
            bytes += file.size;
        } else {
            ++*beyond;
        }
    }
    return files;
}

// Every journal file of a database: the one beside it and its fresh files, then the
// per-user one and its fresh files. Fresh files beyond the cap are named in *problems.
QList<JournalFile> journalFilesOf(const QString &database, QStringList *problems)
{
    QList<JournalFile> files;
    const QString beside = journalFileBeside(database);
    const QString user = absolutePath(journalFileInUserFolder(database));
    QStringList mains{beside};
    if (user != beside)
        mains << user;
    for (const QString &main : std::as_const(mains)) {
        files << JournalFile{main, main == beside, false};
        int beyond = 0;
        for (const QString &fresh : freshJournalFiles(main, &beyond))
            files << JournalFile{fresh, main == beside, true};
        if (beyond > 0 && problems)
            *problems << QStringLiteral("“%1”旁边另有 %2 个成绩日志文件这次没有读取（太多或太大），请老师检查。")
                             .arg(QFileInfo(main).absolutePath())
                             .arg(beyond);
    }
    return files;
}

void removeEmptyFreshFile(const QString &file)
{
    if (!QFileInfo::exists(file))
        return;
    const int fd = openJournalLocked(file);
    if (fd < 0)
        return;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && status.st_size == 0 && platform::removeOwnFile(file)) {
        QMutexLocker lock(&madeFreshMutex());
        madeFreshFiles().remove(absolutePath(file));
    }
    ::close(fd);
}

} // namespace exam::journal

namespace exam {

using namespace journal;

QString resultDatabaseFile()
{
    QMutexLocker lock(&databaseFileMutex());
    if (!databaseFileOverride().isEmpty())
        return databaseFileOverride();
    return parseConnectionString(examConnectionString(QCoreApplication::applicationDirPath())).dataSource;
}

void setResultDatabaseFile(const QString &databaseFile)
{
    QMutexLocker lock(&databaseFileMutex());
    databaseFileOverride() = databaseFile;
}

QString journalFileBeside(const QString &databaseFile)
{
    if (isServerPlace(databaseFile)) {
        const QString folder = serverJournalFolderOverride().isEmpty()
                                   ? QCoreApplication::applicationDirPath() + QStringLiteral("/DataBase")
                                   : serverJournalFolderOverride();
        return absolutePath(folder + QLatin1Char('/') + serverJournalFileName(databaseFile));
    }
    return absolutePath(databaseFile) + QStringLiteral(".journal.jsonl");
}

void setServerJournalFolder(const QString &folder)
{
    serverJournalFolderOverride() = folder;
}

QString journalFileInUserFolder(const QString &databaseFile)
{
    // The per-user data folder of the examination ("pellinor"), named here rather than
    // through the application name so that ostrelin finds the same journal.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                           + QStringLiteral("/pellinor/journal");
    if (isServerPlace(databaseFile))
        return folder + QLatin1Char('/') + serverJournalFileName(databaseFile);
    return folder + QLatin1Char('/') + QFileInfo(databaseFile).fileName() + QStringLiteral(".journal.jsonl");
}

} // namespace exam
