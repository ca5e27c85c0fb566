#include "ResultJournal.h"

#include "ExamConnection.h"
#include "ExamLocation.h"
#include "ExamResults.h"
#include "ExamSchema.h"
#include "ExamServerRole.h"
#include "ExamSittings.h"
#include "ExamStatements.h"

#include "platform/FileSafety.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QHash>
#include <QSet>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace exam {

namespace {

// How far a journal file is read: a result with its answer sheet takes under a
// kilobyte, so this is room for tens of thousands of results waiting at once. What
// lies beyond is reported to the teacher, never passed over in silence, and a
// journal padded with junk costs no more time and memory than this much.
constexpr qint64 kMaxJournalBytes = 32ll * 1024 * 1024;
const QString kMaxJournalText = QStringLiteral("32 MB");
// The longest line the program writes is a result with its sheet, a few kilobytes;
// a longer line is not the program's and is counted, not parsed.
constexpr qsizetype kMaxLineBytes = 64 * 1024;
const QString kMaxLineText = QStringLiteral("64 KB");
// Unsigned or altered results kept in full for the teacher's list, per journal file;
// any more are only counted, so that a journal of forged lines cannot fill memory.
constexpr int kMaxUnsignedKept = 100;

// How long a journal's lock is waited for before its name counts as taken.
constexpr int kJournalLockWaitMs = 1000;

// A delivery at a program's start waits this long for another writer, then gives up
// until the next start.
constexpr int kDeliveryBusyTimeoutMs = 2000;

const QString kKindResult = QStringLiteral("result");
const QString kKindDelivered = QStringLiteral("delivered");
const QString kKindRefused = QStringLiteral("refused");
const QString kKindAside = QStringLiteral("aside");
const QString kKindStarted = QStringLiteral("started");
// The reason an entry carries while its hand-in is still storing it.
const QString kWrittenAhead = QStringLiteral("written ahead of storing");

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

QString absolutePath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString &serverJournalFolderOverride()
{
    static QString folder;
    return folder;
}

// How a journal names its database: a file by its absolute path, a server by its place.
QString databaseName(const QString &database)
{
    return isServerPlace(database) ? database : absolutePath(database);
}

// The file name a server's journal gets: the place holds '/' and '=', and may be long.
QString serverJournalFileName(const QString &place)
{
    return QStringLiteral("server-%1.journal.jsonl")
        .arg(QString::fromLatin1(QCryptographicHash::hash(place.toUtf8(), QCryptographicHash::Sha1).toHex().left(16)));
}

// Two spellings of one database: the connection string says "DataBase/KORVANE.mdb",
// the folder on disk may differ in case.
bool sameDatabase(const QString &left, const QString &right)
{
    if (isServerPlace(left) || isServerPlace(right))
        return left == right;
    return absolutePath(left).compare(absolutePath(right), Qt::CaseInsensitive) == 0;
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
            if (errno != EWOULDBLOCK || waitedMs >= kJournalLockWaitMs)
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
    if (status.st_size + line.size() + 1 > kMaxJournalBytes)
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

// When neither journal name can take a line (someone left a FIFO, a folder, a link or
// another user's file at both), the line goes to a fresh file of the program's own in
// the same folder: the journal's name with 16 random hex digits before its ending,
// made exclusively by that very write (never a name someone else prepared, never
// through a link, never a file made before: whoever sat at the computer earlier may
// have made one under such a name), readable by its owner only. Deliveries read such
// regular files of this user, up to kMaxFreshJournals a folder, the newest first, so a
// sheet kept while the server is away always has a place and is found again.
constexpr int kMaxFreshJournals = 16;
const QString kJournalEnding = QStringLiteral(".journal.jsonl");

// A journal file's name without its ending: the fresh files' and the set-aside
// file's names are made from it.
QString journalStem(const QString &journalFile)
{
    QString stem = journalFile;
    if (stem.endsWith(kJournalEnding))
        stem.chop(kJournalEnding.size());
    return stem;
}

// The one spelling of a fresh file's name: `stem`.<16 hex digits>.journal.jsonl.
QString freshJournalName(const QString &journalFile)
{
    return journalStem(journalFile) + QLatin1Char('.')
           + QStringLiteral("%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'))
           + kJournalEnding;
}

// The names freshJournalName makes beside `journalFile`, as a pattern of file names.
QRegularExpression freshJournalPattern(const QString &journalFile)
{
    return QRegularExpression(QStringLiteral("^%1\\.[0-9a-f]{16}%2$")
                                  .arg(QRegularExpression::escape(journalStem(QFileInfo(journalFile).fileName())),
                                       QRegularExpression::escape(kJournalEnding)));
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

// Writes `record` as the first line of a fresh file beside `journalFile`, flushed to
// disk with its name; false with the reason when the folder takes no new file.
bool appendToFreshFile(const QString &journalFile, const QJsonObject &record, QString *error)
{
    const QString file = freshJournalName(journalFile);
    const QByteArray name = QFile::encodeName(file);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
        *error = QStringLiteral("%1: %2").arg(file, systemError(errno));
        return false;
    }
    const QByteArray line = QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n';
    if (!platform::writeAllTo(fd, line) || ::fsync(fd) != 0) {
        *error = QStringLiteral("%1: %2").arg(file, systemError(errno));
        ::close(fd);
        ::unlink(name.constData());   // made by this call a moment ago: the program's own
        return false;
    }
    ::close(fd);
    {
        QMutexLocker lock(&madeFreshMutex());
        madeFreshFiles().insert(absolutePath(file));
    }
    if (!syncFolder(QFileInfo(file).absolutePath())) {
        *error = QStringLiteral("%1: %2").arg(QFileInfo(file).absolutePath(), systemError(errno));
        return false;
    }
    return true;
}

// The fresh files beside one journal file that a delivery reads: regular files of
// this user only (a FIFO, folder, link or another user's file at such a name is a
// decoy and must not use up the cap), at most kMaxFreshJournals (how many more there
// are in *beyond). The newest first: those this process made, then by the time their
// inode last changed, which nobody can set back. So files someone made at such names
// before a sheet was kept there cannot stand in front of it, and what a delivery has
// emptied and deleted lets the next round read on.
QStringList freshJournalFiles(const QString &journalFile, int *beyond)
{
    *beyond = 0;
    const QFileInfo info(journalFile);
    const QRegularExpression pattern = freshJournalPattern(journalFile);
    struct Found {
        QString path;
        bool madeHere = false;
        qint64 changedNs = 0;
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
                         qint64(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec});
    }
    std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
        if (a.madeHere != b.madeHere)
            return a.madeHere;
        if (a.changedNs != b.changedNs)
            return a.changedNs > b.changedNs;
        return a.path < b.path;
    });
    QStringList files;
    for (const Found &file : found) {
        if (files.size() < kMaxFreshJournals)
            files << file.path;
        else
            ++*beyond;
    }
    return files;
}

// A journal file of a database, as the readers and the rewriters take it.
struct JournalFile {
    QString path;
    bool beside = false;   // beside the database (all its lines are the database's)
    bool fresh = false;    // a fresh file of the program's own: read only when it is this user's
};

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
            *problems << QStringLiteral("“%1”旁边另有 %2 个成绩日志文件没有读取（一次最多读 %3 个），请老师检查。")
                             .arg(QFileInfo(main).absolutePath())
                             .arg(beyond)
                             .arg(kMaxFreshJournals);
    }
    return files;
}

// Deletes a fresh journal file once it holds nothing, under the appenders' lock; an
// appender that opened it before finds its name gone and opens the name anew.
void removeEmptyFreshFile(const QString &file);

// A sheet's questions as the journal keeps them: [key, answer given] in page order.
QJsonArray sheetRecord(const std::vector<DrawnQuestion> &questions)
{
    QJsonArray sheet;
    for (const DrawnQuestion &question : questions)
        sheet.append(QJsonArray{QJsonValue::fromVariant(question.key), question.answer});
    return sheet;
}

std::vector<DrawnQuestion> sheetQuestions(const QJsonArray &sheet)
{
    std::vector<DrawnQuestion> questions;
    for (const QJsonValue &value : sheet) {
        const QJsonArray pair = value.toArray();
        DrawnQuestion question;
        question.key = pair.at(0).toVariant();
        question.answer = pair.at(1).toString();
        questions.push_back(question);
    }
    return questions;
}

QJsonObject resultRecord(const QString &id, const QString &databaseFile, const ExamResult &result,
                         const QString &reason)
{
    QJsonObject record{
        {QStringLiteral("kind"), kKindResult},
        {QStringLiteral("id"), id},
        {QStringLiteral("database"), databaseName(databaseFile)},
        {QStringLiteral("date"), result.date.toString(Qt::ISODate)},
        {QStringLiteral("studentId"), result.studentId},
        {QStringLiteral("total"), result.total},
        {QStringLiteral("remark"), result.remark},
        {QStringLiteral("written"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {QStringLiteral("reason"), reason},
        {QStringLiteral("computer"), QSysInfo::machineHostName()},
    };
    if (result.hasSheet) {
        QJsonArray sections;
        for (double score : result.sections)
            sections.append(score);
        record.insert(QStringLiteral("sections"), sections);
        record.insert(QStringLiteral("judge"), sheetRecord(result.judge));
        record.insert(QStringLiteral("choice"), sheetRecord(result.choice));
        if (!result.handInCode.isEmpty())
            record.insert(QStringLiteral("code"), result.handInCode);
    }
    return record;
}

// Why an entry written ahead did not reach the database at its hand-in.
QJsonObject refusedRecord(const QString &id, const QString &reason)
{
    return QJsonObject{
        {QStringLiteral("kind"), kKindRefused},
        {QStringLiteral("id"), id},
        {QStringLiteral("reason"), reason},
    };
}

QJsonObject deliveredRecord(const QString &id, const QString &gradeId)
{
    return QJsonObject{
        {QStringLiteral("kind"), kKindDelivered},
        {QStringLiteral("id"), id},
        {QStringLiteral("gradeId"), gradeId},
        {QStringLiteral("delivered"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
    };
}

// Appends to the journal beside the database, or to the per-user one when that folder
// cannot be written. The error names both failures when neither could take the line.
// The journal's secret of each database (by its journal name), once a connection has
// read it: entries are signed with it, and only entries whose code it verifies count.
QMutex &secretMutex()
{
    static QMutex mutex;
    return mutex;
}

QHash<QString, QByteArray> &secrets()
{
    static QHash<QString, QByteArray> known;
    return known;
}

QByteArray cachedSecret(const QString &database)
{
    QMutexLocker lock(&secretMutex());
    return secrets().value(databaseName(database));
}

QByteArray recordCode(const QJsonObject &record, const QByteArray &secret)
{
    return QMessageAuthenticationCode::hash(QJsonDocument(record).toJson(QJsonDocument::Compact), secret,
                                            QCryptographicHash::Sha256)
        .toHex();
}

// The record with its code, when the database's secret is known (else as it is: it
// will be shown to the teacher as unsigned rather than delivered).
QJsonObject signedRecord(const QString &database, QJsonObject record)
{
    const QByteArray secret = cachedSecret(database);
    if (!secret.isEmpty())
        record.insert(QStringLiteral("mac"), QString::fromLatin1(recordCode(record, secret)));
    return record;
}

// True when the record's code verifies under the secret; the code is taken off.
bool verifyRecord(QJsonObject &record, const QByteArray &secret)
{
    const QByteArray code = record.take(QStringLiteral("mac")).toString().toLatin1();
    return !secret.isEmpty() && !code.isEmpty() && code == recordCode(record, secret);
}

constexpr double kPaperMarks = 955;

// Why a signed result cannot be a true one, or empty: a total outside the paper, a
// date after today, sections above their full marks or not adding up to the total.
QString implausibility(const ExamResult &result)
{
    if (!std::isfinite(result.total) || result.total < 0 || result.total > kPaperMarks)
        return QStringLiteral("总分不在 0 到 955 之间");
    if (!result.date.isValid() || result.date > QDate::currentDate() || result.date.year() < 2000)
        return QStringLiteral("考试日期不合理");
    if (result.hasSheet) {
        double sum = 0;
        for (size_t i = 0; i < result.sections.size(); ++i) {
            const double score = result.sections[i];
            if (!std::isfinite(score) || score < 0 || score > SectionFullMarks[i])
                return QStringLiteral("有一部分的成绩超出了满分");
            sum += score;
        }
        if (std::fabs(sum - result.total) > 1e-6)
            return QStringLiteral("各部分成绩之和不等于总分");
    }
    return {};
}

bool appendToJournal(const QString &databaseFile, const QJsonObject &unsignedRecord, QString *error)
{
    const QJsonObject record = signedRecord(databaseFile, unsignedRecord);
    QString besideError;
    // A server's journal folder (DataBase/ beside the program) may not exist yet.
    if (isServerPlace(databaseFile))
        makeFolderDurably(QFileInfo(journalFileBeside(databaseFile)).absolutePath());
    if (appendLine(journalFileBeside(databaseFile), record, &besideError))
        return true;
    const QString userFile = journalFileInUserFolder(databaseFile);
    QString userError;
    const bool userFolder = makeFolderDurably(QFileInfo(userFile).absolutePath());
    if (userFolder && appendLine(userFile, record, &userError))
        return true;
    if (userError.isEmpty())
        userError = QStringLiteral("cannot create %1").arg(QFileInfo(userFile).absolutePath());
    // Both names taken by something the program does not write through: a new fresh
    // file of its own beside either (never one made before, which may be anyone's).
    QString freshError;
    if (appendToFreshFile(journalFileBeside(databaseFile), record, &freshError))
        return true;
    QString userFreshError;
    if (userFolder && appendToFreshFile(userFile, record, &userFreshError))
        return true;
    *error = besideError + QStringLiteral("; ") + userError + QStringLiteral("; ") + freshError
             + (userFreshError.isEmpty() ? QString() : QStringLiteral("; ") + userFreshError);
    return false;
}

// What the journal files of a database hold. Marks (delivered, refused, set aside)
// count only when their code verifies; results are kept either way, with `verified`.
// The start of a sitting the database could not record when it began.
struct JournaledStart {
    QString id;
    QString studentId;
    QString computer;
    QString started;
    bool verified = false;
};

struct JournalContents {
    QList<JournalEntry> entries;
    QList<JournaledStart> starts;
    QSet<QString> delivered;
    QHash<QString, QString> refusals;
    // Refusals without a valid code (the exam role's journal cannot sign): the reason
    // of an entry that has no code either, kept as that computer's claim.
    QHash<QString, QString> unsignedRefusals;
    QHash<QString, QString> setAside;
    QStringList problems;     // journal files, or parts of them, that could not be read
    int unsignedNotKept = 0;  // unsigned result lines beyond unsignedLimit, counted only
    // Unsigned result lines kept in full per file: kMaxUnsignedKept for the teacher's
    // lists; every one for the exam role's delivery, where every line is unsigned.
    int unsignedLimit = kMaxUnsignedKept;
};

// Takes one line of a journal file into `contents`.
void readJournalLine(const QByteArray &rawLine, const QString &file, const QString &databaseFile,
                     const QByteArray &secret, int *unsignedKept, JournalContents *contents)
{
    const QByteArray line = rawLine.trimmed();
    if (line.isEmpty())
        return;
    QJsonObject record = QJsonDocument::fromJson(line).object();
    const QString id = record.value(QStringLiteral("id")).toString();
    if (id.isEmpty())
        return;
    const bool verified = verifyRecord(record, secret);
    const QString kind = record.value(QStringLiteral("kind")).toString();
    if (kind == kKindDelivered || kind == kKindRefused || kind == kKindAside) {
        // A mark nobody can check would let a line typed in an editor hide a result.
        // An unchecked refusal only says why, and only for an entry as unchecked.
        if (!verified) {
            if (kind == kKindRefused)
                contents->unsignedRefusals.insert(id, record.value(QStringLiteral("reason")).toString());
            return;
        }
        if (kind == kKindDelivered)
            contents->delivered.insert(id);
        else if (kind == kKindRefused)
            contents->refusals.insert(id, record.value(QStringLiteral("reason")).toString());
        else
            contents->setAside.insert(id, record.value(QStringLiteral("reason")).toString());
        return;
    }
    if (kind == kKindStarted) {
        if (databaseFile.isEmpty() || sameDatabase(record.value(QStringLiteral("database")).toString(), databaseFile))
            contents->starts << JournaledStart{id, record.value(QStringLiteral("studentId")).toString(),
                                               record.value(QStringLiteral("computer")).toString(),
                                               record.value(QStringLiteral("started")).toString(), verified};
        return;
    }
    if (kind != kKindResult)
        return;
    if (!databaseFile.isEmpty() && !sameDatabase(record.value(QStringLiteral("database")).toString(), databaseFile))
        return;
    if (!verified && *unsignedKept >= contents->unsignedLimit) {
        ++contents->unsignedNotKept;
        return;
    }
    if (!verified)
        ++*unsignedKept;
    const QJsonValue total = record.value(QStringLiteral("total"));
    JournalEntry entry;
    entry.id = id;
    entry.verified = verified;
    entry.result.date = QDate::fromString(record.value(QStringLiteral("date")).toString(), Qt::ISODate);
    entry.result.studentId = record.value(QStringLiteral("studentId")).toString();
    entry.result.total = total.isDouble() ? total.toDouble() : std::nan("");
    entry.result.remark = record.value(QStringLiteral("remark")).toString();
    entry.written = QDateTime::fromString(record.value(QStringLiteral("written")).toString(), Qt::ISODateWithMs);
    entry.reason = record.value(QStringLiteral("reason")).toString();
    entry.computer = record.value(QStringLiteral("computer")).toString();
    entry.journalFile = file;
    entry.result.id = id;
    const QJsonArray sections = record.value(QStringLiteral("sections")).toArray();
    if (sections.size() == int(entry.result.sections.size())) {
        entry.result.hasSheet = true;
        for (int i = 0; i < sections.size(); ++i)
            entry.result.sections[size_t(i)] = sections.at(i).toDouble(std::nan(""));
        entry.result.judge = sheetQuestions(record.value(QStringLiteral("judge")).toArray());
        entry.result.choice = sheetQuestions(record.value(QStringLiteral("choice")).toArray());
        entry.result.handInCode = record.value(QStringLiteral("code")).toString();
    }
    contents->entries << entry;
}

// Goes through the lines of an open file from byte `from` to byte `to` (the end when
// the file is shorter), a block at a time: `take` gets each line without its line break
// and whether it was longer than kMaxLineBytes (then only its start is given). With
// `fromLineStart` false the bytes up to the first line break are passed by (a window
// that starts inside a line). A line cut by `to` is not given. False on a read error.
bool forEachLine(int fd, qint64 from, qint64 to, bool fromLineStart,
                 const std::function<void(const QByteArray &line, bool tooLong)> &take)
{
    QByteArray line;
    bool lineTooLong = false;
    bool skipping = !fromLineStart;
    qint64 at = from;
    char block[1 << 16];
    while (at < to) {
        const ssize_t got = ::pread(fd, block, size_t(std::min<qint64>(sizeof block, to - at)), at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0) {
            // The end of the file: its last line, without a line break, is complete (a
            // torn append holds no JSON object and is skipped by the line's reader).
            if (!skipping && !line.isEmpty())
                take(line, lineTooLong);
            return true;
        }
        at += got;
        const char *cursor = block;
        const char *const end = block + got;
        while (cursor < end) {
            const auto *newline = static_cast<const char *>(std::memchr(cursor, '\n', size_t(end - cursor)));
            const char *const stop = newline ? newline : end;
            if (!skipping) {
                if (!lineTooLong && line.size() + (stop - cursor) > kMaxLineBytes) {
                    lineTooLong = true;
                    line.append(cursor, std::min<qsizetype>(stop - cursor, kMaxLineBytes - line.size()));
                } else if (!lineTooLong) {
                    line.append(cursor, stop - cursor);
                }
            }
            cursor = newline ? newline + 1 : end;
            if (!newline)
                break;
            if (!skipping)
                take(line, lineTooLong);
            skipping = false;
            line.clear();
            lineTooLong = false;
        }
    }
    return true;
}

// Reads one journal file into `contents`, a line at a time: never more than a block
// and one line are held, and a line longer than kMaxLineBytes is counted and passed
// by. A file larger than kMaxJournalBytes is read in two windows of that size, its
// start and its end: a sheet appended behind padding stands at the end, and what lies
// between is reported (the exam role's delivery sets the padding aside, so the next
// round reads the rest). `databaseFile` keeps only the entries written for that
// database (the per-user journal serves every database of one file name); empty, it
// keeps all (the journal beside a database belongs to it, wherever the folder has been
// moved). Lines that are not complete JSON objects (a torn last line) are skipped.
// `ownOnly`: only a file of this user is read (the program's fresh journal files).
void readJournal(const QString &file, const QString &databaseFile, const QByteArray &secret,
                 JournalContents *contents, bool ownOnly = false)
{
    const QFileInfo info(file);
    if (!info.exists() && !info.isSymLink())
        return;
    // Only a regular file is read: a FIFO or device at the journal's name must not hold
    // up the program's start or an ostrelin command. One that cannot be read is
    // reported, never passed over in silence.
    auto unreadable = [&] {
        contents->problems << QStringLiteral("成绩日志“%1”不是普通文件或无法读取，没有读取，请老师检查。").arg(file);
    };
    // Nor is a symbolic link followed: what it points at is not this journal (and the
    // program never writes through one).
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0)
        return unreadable();
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || (ownOnly && status.st_uid != ::geteuid())) {
        ::close(fd);
        return unreadable();
    }
    int longLines = 0;
    int unsignedKept = 0;
    auto take = [&](const QByteArray &line, bool tooLong) {
        if (tooLong)
            ++longLines;
        else
            readJournalLine(line, file, databaseFile, secret, &unsignedKept, contents);
    };
    const qint64 size = status.st_size;
    // Up to two windows' worth is read whole; beyond, the part between them is not.
    const bool cut = size > 2 * kMaxJournalBytes;
    bool read = forEachLine(fd, 0, cut ? kMaxJournalBytes : std::numeric_limits<qint64>::max(), true, take);
    if (read && cut) {
        const qint64 tail = size - kMaxJournalBytes;
        // One byte before the window tells whether it starts on a line of its own.
        char before = 0;
        const bool atLineStart = ::pread(fd, &before, 1, tail - 1) == 1 && before == '\n';
        read = forEachLine(fd, tail, std::numeric_limits<qint64>::max(), atLineStart, take);
    }
    ::close(fd);
    if (!read)
        unreadable();
    // The program never lets a journal grow past kMaxJournalBytes: a larger one was
    // padded by someone, which the teacher must hear of even when all of it was read.
    if (cut)
        contents->problems << QStringLiteral("成绩日志“%1”太大（超过 %2），只读了开头和末尾各 %2，中间的内容没有读取，请老师检查。")
                                  .arg(file, kMaxJournalText);
    else if (size > kMaxJournalBytes)
        contents->problems << QStringLiteral("成绩日志“%1”太大（超过 %2），不是本程序写成这样的，请老师检查。")
                                  .arg(file, kMaxJournalText);
    if (longLines > 0)
        contents->problems << QStringLiteral("成绩日志“%1”里有 %2 行长过 %3，不是本程序写下的，没有读取，请老师检查。")
                                  .arg(file)
                                  .arg(longLines)
                                  .arg(kMaxLineText);
}

// Empties the journal files of a database once every result in them is delivered,
// under the appenders' lock: grades and answers the program no longer needs are not
// left for anyone at the computer to read. Both files or neither, since a result in
// one may be marked delivered in the other. Files holding anything else (a result
// still waiting, a line nobody can vouch for, the results of another database) are
// kept as they are. On a server reached with the exam role the journal cannot sign:
// there, an entry counts as delivered when the server confirmed it stored (`confirmed`).
void compactJournals(const QString &database, const QSet<QString> &confirmed = {})
{
    QStringList problems;
    const QList<JournalFile> files = journalFilesOf(database, &problems);
    QList<int> locked;
    auto release = [&] {
        for (int fd : std::as_const(locked))
            ::close(fd);
    };
    JournalContents contents;
    contents.problems = problems;
    for (const JournalFile &file : files) {
        if (!QFileInfo::exists(file.path))
            continue;
        const int fd = openJournalLocked(file.path);
        if (fd < 0)
            return release();
        locked << fd;
        readJournal(file.path, QString(), cachedSecret(database), &contents, file.fresh);
    }
    bool allDelivered = contents.problems.isEmpty() && contents.unsignedNotKept == 0;
    QSet<QString> results;
    for (const JournalEntry &entry : std::as_const(contents.entries)) {
        results.insert(entry.id);
        allDelivered = allDelivered
                       && ((entry.verified && contents.delivered.contains(entry.id)) || confirmed.contains(entry.id));
    }
    // A journaled start is kept until its sitting's result is in: until then it is the
    // trace of a sitting that may never come back.
    for (const JournaledStart &start : std::as_const(contents.starts))
        allDelivered = allDelivered && results.contains(start.id);
    for (int fd : std::as_const(locked))
        if (allDelivered && ::ftruncate(fd, 0) == 0)
            ::fsync(fd);
    release();
    if (allDelivered)
        for (const JournalFile &file : files)
            if (file.fresh)
                removeEmptyFreshFile(file.path);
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

// What becomes of a line when the exam role's delivery rewrites its journal.
enum class LineFate : unsigned char {
    Keep,           // a sheet still to be handed in, or a line of another database
    Drop,           // answered for good by the server (stored), or the program's own bookkeeping
    Aside,          // refused for good, or never a sheet this program could hand in: for the teacher
    WithItsSheet,   // why a sheet was not stored at its hand-in: kept while that sheet stays
};

// The name of the file a journal's set-aside lines go to.
QString asideFileOf(const QString &journalFile)
{
    return journalStem(journalFile) + QStringLiteral(".aside.jsonl");
}

// The outcome of rewriting a journal: lines moved to the set-aside file, and what
// could not be done as meant, for the exam computer's screen.
struct Rewritten {
    int setAside = 0;
    QString problem;
};

bool isResultLine(const QByteArray &line)
{
    return QJsonDocument::fromJson(line.trimmed()).object().value(QStringLiteral("kind")).toString() == kKindResult;
}

// Rewrites one journal file without the lines `decide` drops or sets aside (it is
// given each line that is not blank, and whether it was longer than kMaxLineBytes;
// for a line it says WithItsSheet of, `sheetStays` decides once every line has been
// decided), under the appenders' lock, going through the file twice a block at a time
// however large it is: the kept lines are written to a new file renamed over the
// journal, and the set-aside records are appended to the set-aside file (at most
// kMaxJournalBytes) before the rename. A crash leaves the old journal or the new one,
// and at worst a line both set aside and kept. What is no record at all (padding,
// lines longer than any the program writes) is deleted and counted, never set aside,
// so padding put in front of a sheet is gone after one round and the next round reads
// what lay behind it. Records the set-aside file cannot take (a FIFO, a folder or a
// link at its name, or full) do not stay in the way either: a result line stays in
// the journal, anything else is deleted and counted; a sheet the server stored never
// stays for the next student to read.
Rewritten rewriteJournal(const QString &file, const std::function<LineFate(const QByteArray &, bool)> &decide,
                         const std::function<bool(const QByteArray &)> &sheetStays)
{
    Rewritten outcome;
    if (!QFileInfo::exists(file))
        return outcome;
    const int fd = openJournalLocked(file);
    if (fd < 0)
        return outcome;
    struct stat status {};
    // The appender's descriptor writes only: the same file is read through one of its own.
    const int reader = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct stat read {};
    auto done = [&] {
        if (reader >= 0)
            ::close(reader);
        ::close(fd);
        return outcome;
    };
    if (::fstat(fd, &status) != 0 || status.st_size == 0 || reader < 0 || ::fstat(reader, &read) != 0
        || read.st_dev != status.st_dev || read.st_ino != status.st_ino)
        return done();
    constexpr qint64 toTheEnd = std::numeric_limits<qint64>::max();
    std::vector<LineFate> fates;
    bool changed = false;
    const bool wellRead = forEachLine(reader, 0, toTheEnd, true, [&](const QByteArray &line, bool tooLong) {
        if (!tooLong && line.trimmed().isEmpty()) {
            changed = true;
            return;
        }
        fates.push_back(tooLong ? LineFate::Aside : decide(line, false));
        changed = changed || fates.back() != LineFate::Keep;
    });
    if (!wellRead || !changed)
        return done();

    const QString asideFile = asideFileOf(file);
    int asideFd = -1;
    qint64 asideRoom = 0;
    QString asideError;
    if (std::find(fates.begin(), fates.end(), LineFate::Aside) != fates.end()) {
        asideFd = openJournalLocked(asideFile);
        struct stat asideStatus {};
        if (asideFd < 0)
            asideError = systemError(errno);
        else if (::fstat(asideFd, &asideStatus) != 0)
            asideError = systemError(errno);
        else
            asideRoom = kMaxJournalBytes - asideStatus.st_size;
    }
    int setAside = 0, keptResults = 0, deleted = 0, junk = 0;
    QByteArray asideBuffer;
    bool asideFailed = false;
    auto flushAside = [&] {
        if (asideBuffer.isEmpty() || asideFailed)
            return;
        if (!platform::writeAllTo(asideFd, asideBuffer)) {
            asideFailed = true;
            asideError = systemError(errno);
        }
        asideBuffer.clear();
    };
    const bool replaced = platform::writeFileReplacing(
        file,
        [&](int out) {
            QByteArray kept;
            size_t index = 0;
            bool written = true;
            const bool again = forEachLine(reader, 0, toTheEnd, true, [&](const QByteArray &line, bool tooLong) {
                if ((!tooLong && line.trimmed().isEmpty()) || index >= fates.size())
                    return;
                LineFate fate = fates[index++];
                if (fate == LineFate::WithItsSheet)
                    fate = sheetStays(line) ? LineFate::Keep : LineFate::Drop;
                // What is no record at all (padding, a line longer than any the
                // program writes) is only counted: the set-aside file is kept for
                // what the teacher can read, and cannot be filled with padding.
                if (fate == LineFate::Aside && (tooLong || !QJsonDocument::fromJson(line.trimmed()).isObject())) {
                    fate = LineFate::Drop;
                    ++junk;
                }
                if (fate == LineFate::Aside) {
                    const QByteArray shown = line + '\n';
                    if (asideFd >= 0 && !asideFailed && shown.size() <= asideRoom) {
                        asideBuffer += shown;
                        asideRoom -= shown.size();
                        ++setAside;
                        if (asideBuffer.size() > (1 << 20))
                            flushAside();
                    } else if (!tooLong && isResultLine(line)) {
                        fate = LineFate::Keep;
                        ++keptResults;
                    } else {
                        ++deleted;
                    }
                }
                if (fate == LineFate::Keep) {
                    kept += line + '\n';
                    if (kept.size() > (1 << 20)) {
                        written = written && platform::writeAllTo(out, kept);
                        kept.clear();
                    }
                }
            });
            flushAside();
            if (asideFd >= 0 && setAside > 0 && !asideFailed && ::fsync(asideFd) != 0) {
                asideFailed = true;
                asideError = systemError(errno);
            }
            // Set-aside lines that did not reach the disk are not taken out of the journal.
            if (asideFailed)
                return false;
            return again && written && platform::writeAllTo(out, kept);
        },
        nullptr, 0600, platform::Durability::Synced);
    if (asideFd >= 0)
        ::close(asideFd);
    if (!replaced) {
        outcome.problem = QStringLiteral("本机成绩日志“%1”无法改写，其中已交入或被拒收的答卷仍留在里面。").arg(file);
        return done();
    }
    outcome.setAside = setAside;
    if (junk > 0)
        outcome.problem = QStringLiteral("本机成绩日志“%1”中有 %2 行不是完整的记录（填充或乱码，不是本程序写下的），"
                                         "已从日志中删除。")
                              .arg(file)
                              .arg(junk);
    if (keptResults > 0 || deleted > 0)
        outcome.problem += QLatin1String(outcome.problem.isEmpty() ? "" : "\n")
                           + QStringLiteral("本机成绩日志“%1”中有 %2 行被服务器拒收，或不是本程序写下的，但无法移到“%3”（%4）："
                                         "其中 %5 行答卷仍留在日志里，%6 行不是答卷，已从日志中删除。")
                              .arg(file)
                              .arg(keptResults + deleted)
                              .arg(asideFile, asideError.isEmpty() ? QStringLiteral("已满") : asideError)
                              .arg(keptResults)
                              .arg(deleted);
    return done();
}

// Both journal files of a database, checked with the secret a connection has read.
JournalContents readJournals(const QString &databaseFile, int unsignedLimit = kMaxUnsignedKept)
{
    JournalContents contents;
    contents.unsignedLimit = unsignedLimit;
    const QByteArray secret = cachedSecret(databaseFile);
    // The per-user folder serves every database of one file name: only this one's lines.
    for (const JournalFile &file : journalFilesOf(databaseFile, &contents.problems))
        readJournal(file.path, file.beside ? QString() : databaseFile, secret, &contents, file.fresh);
    // An entry written ahead of its hand-in that the database then refused says why.
    for (JournalEntry &entry : contents.entries) {
        if (contents.refusals.contains(entry.id))
            entry.reason = contents.refusals.value(entry.id);
        else if (!entry.verified && contents.unsignedRefusals.contains(entry.id))
            entry.reason = contents.unsignedRefusals.value(entry.id);
        if (!entry.verified)
            entry.suspicion = QStringLiteral("校验码不符：不是本程序写下的，或者写下后被改过");
        else if (contents.setAside.contains(entry.id))
            entry.suspicion = contents.setAside.value(entry.id);
        else
            entry.suspicion = implausibility(entry.result);
    }
    return contents;
}

// The entries not yet delivered, oldest first, each id once: the sound ones or the
// suspicious ones. An entry may stand in both files (the first append reached the
// disk but could not be confirmed); it is one result, and a mark in either file
// delivers it.
QList<JournalEntry> undelivered(const JournalContents &contents, bool suspicious)
{
    QList<JournalEntry> list;
    QSet<QString> listed;
    for (const JournalEntry &entry : contents.entries) {
        if (contents.delivered.contains(entry.id) || entry.suspicion.isEmpty() == suspicious)
            continue;
        const QString key = entry.id + (entry.verified ? QStringLiteral("+") : QStringLiteral("-"));
        if (listed.contains(key))
            continue;
        listed.insert(key);
        list << entry;
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const JournalEntry &a, const JournalEntry &b) { return a.written < b.written; });
    return list;
}

bool hasUndelivered(const JournalContents &contents)
{
    if (contents.unsignedNotKept > 0)
        return true;
    for (const JournalEntry &entry : contents.entries)
        if (!contents.delivered.contains(entry.id))
            return true;
    return false;
}

// Inserts the paper's questions under its key, inside the caller's transaction.
SqlOutcome insertAnswers(ExamConnection &db, const QString &gradeId, const ExamResult &result)
{
    struct Page {
        const char *kind;
        const std::vector<DrawnQuestion> *questions;
    };
    for (const Page &page : {Page{"judge", &result.judge}, Page{"choice", &result.choice}}) {
        for (size_t i = 0; i < page.questions->size(); ++i) {
            const DrawnQuestion &q = page.questions->at(i);
            QVariantList values{gradeId, QLatin1String(page.kind), int(i + 1), q.key.toLongLong(), q.content};
            for (int option = 0; option < 4; ++option)
                values << (q.options.size() > option ? QVariant(q.options.at(option)) : QVariant());
            values << q.answer << q.rightAnswer << (q.isRight() ? 1 : 0);
            const SqlOutcome inserted = db.execute(
                QStringLiteral("insert into tblGradeAnswer(Grade_Id, Kind, Position, Question_Id, Content, "
                               "OptionA, OptionB, OptionC, OptionD, Answer, RightAnswer, Correct) "
                               "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                values);
            if (!inserted.ok())
                return inserted;
        }
    }
    return {};
}

// Stores one result under its id, in one transaction: the row, its answers and the id
// in tblJournalDelivery, with the journal's mark when it comes from a journal (`mark`
// not empty). Returns the Grade_Id the result is stored under (now or by an earlier
// store of the same id: then *storedBefore), or empty with *error; *notWritable when
// the database takes no writes at all (locked, read-only, unreachable).
QString storeOnce(ExamConnection &db, const ExamResult &result, const JournalMark &mark, QString *error,
                  bool *notWritable, bool *storedBefore = nullptr, bool *refused = nullptr,
                  QString *reasonCategory = nullptr)
{
    bool ignored = false;
    if (!storedBefore)
        storedBefore = &ignored;
    *storedBefore = false;
    // The exam role writes no table: the server's hand-in grades the sheet of the
    // sitting it opened and stores it, once. The hand-in does not say whether the id
    // was stored before, and the exam role cannot ask: it counts it as stored now.
    if (db.usesExamFunctions()) {
        const ServerHandIn handIn = handInOnServer(db, result, mark);
        *error = handIn.error;
        if (reasonCategory)
            *reasonCategory = handIn.reason;
        *notWritable = handIn.unreachable;
        if (refused)
            *refused = handIn.refused;
        return handIn.gradeId;
    }
    // On a server a refused statement spoils the transaction it is in: whether its
    // tblJournalDelivery has the marks' columns is asked before.
    const bool serverMarks =
        db.isServer() && db.hasTable(QStringLiteral("tblJournalDelivery")) && hasJournalMarkColumns(db);
    // The write transaction also holds a server's day-key lock, so two programs
    // storing the same result at once take turns: the second finds it recorded.
    const SqlOutcome begin = db.beginWrite();
    if (!begin.ok()) {
        *error = begin.message;
        *notWritable = true;
        return {};
    }
    auto rollback = [&](const QString &why) {
        db.execute(QStringLiteral("rollback"));
        *error = why;
        return QString();
    };
    // A database made before these tables gets them here, under the writer's lock
    // already held: a locked database costs the hand-in one wait, not one per step.
    QString tablesError;
    if (!ensureResultTables(db, &tablesError))
        return rollback(tablesError);
    ExamCursor earlier = db.openCursor(
        QStringLiteral("select Grade_Id from tblJournalDelivery where Journal_Id = ?"), {result.id});
    if (!earlier.isOpen())
        return rollback(earlier.error());
    if (!earlier.eof()) {
        const QString key = earlier.value(QStringLiteral("Grade_Id")).toString();
        db.execute(QStringLiteral("rollback"));
        *storedBefore = true;
        return key;
    }
    const RecordedResult recorded =
        RecordExamResult(db, result.date, result.studentId, result.total, result.remark);
    if (!recorded.stored)
        return rollback(recorded.error);
    // Answers left under this key belong to a row deleted since (its key was free):
    // they are not this paper's.
    const SqlOutcome orphans =
        db.execute(QStringLiteral("delete from tblGradeAnswer where Grade_Id = ?"), {recorded.key});
    if (!orphans.ok())
        return rollback(orphans.message);
    if (result.hasSheet) {
        const SqlOutcome answers = insertAnswers(db, recorded.key, result);
        if (!answers.ok())
            return rollback(answers.message);
    }
    SqlOutcome noted;
    if (db.isServer() ? serverMarks : hasJournalMarkColumns(db)) {
        // A mark left under this key by a row deleted since is not this result's; its
        // line stays, so the id it guards is never delivered twice.
        noted = db.execute(QStringLiteral("update tblJournalDelivery set Written = null, Computer = null, Reason = null "
                                          "where Grade_Id = ? and Written is not null"),
                           {recorded.key});
        if (noted.ok())
            noted = db.execute(QStringLiteral("insert into tblJournalDelivery(Journal_Id, Grade_Id, Written, Computer, Reason) "
                                              "values(?, ?, ?, ?, ?)"),
                               {result.id, recorded.key,
                                mark.isEmpty() ? QVariant() : QVariant(mark.written.toUTC().toString(Qt::ISODateWithMs)),
                                mark.isEmpty() ? QVariant() : QVariant(mark.computer),
                                mark.isEmpty() ? QVariant() : QVariant(mark.reason)});
    } else {
        noted = db.execute(QStringLiteral("insert into tblJournalDelivery(Journal_Id, Grade_Id) values(?, ?)"),
                           {result.id, recorded.key});
    }
    if (!noted.ok())
        return rollback(noted.message);
    const SqlOutcome commit = db.execute(QStringLiteral("commit"));
    if (!commit.ok()) {
        *notWritable = commit.busy() || commit.unavailable();
        return rollback(commit.message);
    }
    return recorded.key;
}

// The bank's row of one question by its key; false when it cannot be read.
bool readBankQuestion(ExamConnection &db, const QString &table, const QString &keyColumn, bool withOptions,
                      DrawnQuestion &question)
{
    ExamCursor row = db.openCursor(QStringLiteral("select * from %1 where %2 = ?").arg(table, keyColumn),
                                   {question.key});
    if (!row.isOpen() || row.eof())
        return false;
    question.content = row.value(QStringLiteral("content")).toString();
    question.rightAnswer = answerText(row.value(QStringLiteral("Result")));
    question.options.clear();
    if (withOptions)
        for (const char *option : {"OptionA", "OptionB", "OptionC", "OptionD"})
            question.options << row.value(QLatin1String(option)).toString();
    return true;
}

} // namespace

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

bool ensureResultTables(ExamConnection &db, QString *error)
{
    const QStringList tables = db.tableNames();
    struct Table {
        const char *name;
        QString definition;
    };
    const Table needed[] = {
        {"tbljournaldelivery", QStringLiteral("create table if not exists tblJournalDelivery("
                                              "Journal_Id text not null primary key, Grade_Id text not null)")},
        {"tblgradeanswer", gradeAnswerTableDefinition()},
    };
    for (const Table &table : needed) {
        if (tables.contains(QLatin1String(table.name)))
            continue;
        const SqlOutcome made = db.execute(table.definition);
        // Another program may have made it at the same moment.
        if (!made.ok() && !db.hasTable(QLatin1String(table.name))) {
            *error = made.message;
            return false;
        }
    }
    if (!hasJournalMarkColumns(db) && !(db.isServer() && db.inTransaction())) {
        for (const char *column : {"Written", "Computer", "Reason"})
            db.execute(QStringLiteral("alter table tblJournalDelivery add column %1 text").arg(QLatin1String(column)));
        // The results tab finds a result's mark by its key.
        db.execute(QStringLiteral("create index if not exists idxJournalDeliveryGrade on tblJournalDelivery(Grade_Id)"));
    }
    return true;
}

bool hasJournalMarkColumns(ExamConnection &db)
{
    const ExamCursor probe = db.openCursor(QStringLiteral("select * from tblJournalDelivery where 1 = 0"));
    return probe.isOpen() && probe.columnNames().contains(QStringLiteral("Computer"), Qt::CaseInsensitive);
}

JournalMark journalMarkOf(const JournalEntry &entry)
{
    JournalMark mark;
    mark.written = entry.written;
    mark.computer = entry.computer;
    // Written ahead and never refused: the program ended between the two.
    mark.reason = entry.reason == kWrittenAhead ? handinreasons::Interrupted : entry.reason;
    return mark;
}

bool hasJournalClaimColumns(ExamConnection &db)
{
    const ExamCursor probe = db.openCursor(QStringLiteral("select * from tblJournalDelivery where 1 = 0"));
    return probe.isOpen() && probe.columnNames().contains(QStringLiteral("ClaimReason"), Qt::CaseInsensitive);
}

QString JournalMark::describe() const
{
    const QString unknown = QStringLiteral("（不详）");
    if (!received.isEmpty()) {
        // The exam computer sends its time as UTC; shown in local time as every other
        // time here. A claim that is no such time is shown as it came.
        const QDateTime claimed = QDateTime::fromString(claimWritten, Qt::ISODateWithMs);
        const QString claimedTime = claimed.isValid()
                                        ? claimed.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                        : claimWritten;
        // That the sheet came from a journal at all is the exam computer's word (any
        // caller of the hand-in may say so): only the server's own times stand as fact.
        return QStringLiteral("服务器收到这份答卷于 %1；这场考试于 %2 在电脑 %3 开始。"
                              "考试机自称（未经核实）：交卷时没能存入服务器，先写入本机日志于 %4，后来才交入；当时的原因：%5")
            .arg(received, sittingStarted.isEmpty() ? unknown : sittingStarted,
                 computer.isEmpty() ? unknown : computer, claimedTime.isEmpty() ? unknown : claimedTime,
                 claimReason.isEmpty() ? unknown : claimReason.simplified());
    }
    // A reason from the database client spans lines ("…failed: Connection refused\n\tIs
    // the server running…"): shown as one sentence, its blanks collapsed.
    const QString why = reason.simplified();
    return QStringLiteral("这条成绩交卷时没能存入数据库，先暂存在本机日志中，后来才交入：写下于 %1，电脑 %2；当时的原因：%3")
        .arg(written.isValid() ? written.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QStringLiteral("（不详）"),
             computer.isEmpty() ? QStringLiteral("（不详）") : computer,
             why.isEmpty() ? QStringLiteral("（不详）") : why);
}

bool gradeSheetFromBank(ExamConnection &db, ExamResult &result)
{
    if (!result.hasSheet)
        return false;
    ExamResult graded = result;
    for (DrawnQuestion &question : graded.judge)
        if (!readBankQuestion(db, QStringLiteral("tblSubjectJudge"), QStringLiteral("SubjectJudge_Id"), false, question))
            return false;
    for (DrawnQuestion &question : graded.choice)
        if (!readBankQuestion(db, QStringLiteral("tblSubjectSelect"), QStringLiteral("SubjectSelect_Id"), true, question))
            return false;
    graded.sections[7] = ScoreJudge(graded.judge);
    graded.sections[8] = ScoreChoice(graded.choice);
    graded.total = TotalScore(graded.sections);
    graded.remark = ComposeRemark(graded.sections);
    result = graded;
    return true;
}

WrittenAhead writeResultAhead(const QString &database, const ExamResult &result)
{
    WrittenAhead ahead;
    if (result.id.isEmpty()) {
        ahead.error = QStringLiteral("the result has no id");
        return ahead;
    }
    ahead.written = appendToJournal(database, resultRecord(result.id, database, result, kWrittenAhead), &ahead.error);
    return ahead;
}

StoredResult storeResultWrittenAhead(ExamConnection *db, const ExamResult &result, const WrittenAhead &ahead)
{
    StoredResult stored;
    if (!std::isfinite(result.total) || !result.date.isValid() || result.id.isEmpty()) {
        stored.error = QStringLiteral("the result has no valid id, date or total score");
        return stored;
    }
    const QString database = db ? db->path() : resultDatabaseFile();
    QString reason;
    QString journalReason;   // set from `reason` below unless a category stands in for it
    if (db) {
        bool notWritable = false;
        QString category;
        const QString key =
            storeOnce(*db, result, JournalMark(), &reason, &notWritable, nullptr, &stored.refused, &category);
        if (!key.isEmpty()) {
            stored.outcome = StoreOutcome::Stored;
            stored.key = key;
            // A mark that cannot be written is harmless: a delivery finds the id in
            // tblJournalDelivery and tries the mark again.
            if (ahead.written) {
                QString markError;
                if (appendToJournal(database, deliveredRecord(result.id, key), &markError))
                    compactJournals(database, db->usesExamFunctions() ? QSet<QString>{result.id} : QSet<QString>{});
            }
            // The server is back after an outage: what waited in the journal goes in now,
            // not only at the program's next start.
            if (db->isServer())
                deliverJournal(*db);
            return stored;
        }
        // The exam role's journal says why only as the program's own category: the
        // server keeps no other reason (handinreasons).
        if (!category.isEmpty())
            journalReason = category;
    } else {
        reason = QStringLiteral("the exam database is not open");
    }
    if (journalReason.isEmpty())
        journalReason = reason;
    QString journalError;
    if (ahead.written) {
        appendToJournal(database, refusedRecord(result.id, journalReason), &journalError);
        stored.outcome = StoreOutcome::Journaled;
        stored.error = reason;
    } else if (appendToJournal(database, resultRecord(result.id, database, result, journalReason), &journalError)) {
        stored.outcome = StoreOutcome::Journaled;
        stored.error = reason;
    } else {
        stored.error = reason + QStringLiteral("; the journal cannot be written: ") + ahead.error
                       + QStringLiteral("; ") + journalError;
    }
    return stored;
}

StoredResult StoreExamResult(ExamConnection *db, const ExamResult &result)
{
    ExamResult withId = result;
    if (withId.id.isEmpty())
        withId.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!std::isfinite(withId.total) || !withId.date.isValid()) {
        StoredResult stored;
        stored.error = QStringLiteral("the result has no valid date or total score");
        return stored;
    }
    if (db)
        loadJournalSecret(*db);
    const WrittenAhead ahead = writeResultAhead(db ? db->path() : resultDatabaseFile(), withId);
    return storeResultWrittenAhead(db, withId, ahead);
}

namespace {

struct HeldResult {
    QString database;
    ExamResult result;
};

QMutex &heldMutex()
{
    static QMutex mutex;
    return mutex;
}

QList<HeldResult> &heldResults()
{
    static QList<HeldResult> held;
    return held;
}

} // namespace

void holdUnsavedResult(const QString &database, const ExamResult &result)
{
    QMutexLocker lock(&heldMutex());
    for (const HeldResult &held : std::as_const(heldResults()))
        if (held.result.id == result.id)
            return;
    heldResults() << HeldResult{database, result};
}

int retryHeldResults()
{
    QMutexLocker lock(&heldMutex());
    QList<HeldResult> &held = heldResults();
    for (qsizetype i = 0; i < held.size();) {
        QString error;
        if (appendToJournal(held[i].database,
                            resultRecord(held[i].result.id, held[i].database, held[i].result,
                                         QStringLiteral("the exam database and the journal could not take it")),
                            &error))
            held.removeAt(i);
        else
            ++i;
    }
    return int(held.size());
}

int heldResultCount()
{
    QMutexLocker lock(&heldMutex());
    return int(heldResults().size());
}

bool journalSittingStart(const QString &database, const QString &sittingId, const QString &studentId,
                         const QString &computer, const QDateTime &started, const QString &reason, QString *error)
{
    const QJsonObject record{
        {QStringLiteral("kind"), kKindStarted},
        {QStringLiteral("id"), sittingId},
        {QStringLiteral("database"), databaseName(database)},
        {QStringLiteral("studentId"), studentId},
        {QStringLiteral("computer"), computer},
        {QStringLiteral("started"), started.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
        {QStringLiteral("reason"), reason},
    };
    QString ignored;
    return appendToJournal(database, record, error ? error : &ignored);
}

QList<JournalEntry> pendingJournalEntries(const QString &databaseFile)
{
    return undelivered(readJournals(databaseFile), false);
}

QList<JournalEntry> suspiciousJournalEntries(const QString &databaseFile)
{
    return undelivered(readJournals(databaseFile), true);
}

QStringList journalProblems(const QString &databaseFile)
{
    return readJournals(databaseFile).problems;
}

bool hasUndeliveredLines(const QString &databaseFile)
{
    return hasUndelivered(readJournals(databaseFile));
}

JournalOverview journalOverview(const QString &databaseFile)
{
    const JournalContents contents = readJournals(databaseFile);
    JournalOverview overview;
    overview.pending = undelivered(contents, false);
    overview.suspicious = undelivered(contents, true);
    overview.suspiciousNotKept = contents.unsignedNotKept;
    overview.problems = contents.problems;
    return overview;
}

bool loadJournalSecret(ExamConnection &db, QString *error)
{
    // The exam role cannot read the secret, nor make one: the server vouches there.
    if (db.usesExamFunctions()) {
        if (error)
            *error = QStringLiteral("the exam role does not read the journal's secret");
        return false;
    }
    const QString name = databaseName(db.path());
    if (!cachedSecret(name).isEmpty())
        return true;
    auto read = [&]() -> QByteArray {
        ExamCursor row = db.openCursor(QStringLiteral("select Secret from tblJournalKey"));
        return row.isOpen() && !row.eof() ? QByteArray::fromHex(row.value(QStringLiteral("Secret")).toString().toLatin1())
                                          : QByteArray();
    };
    QByteArray secret = db.hasTable(QStringLiteral("tblJournalKey")) ? read() : QByteArray();
    if (secret.isEmpty() && !db.inTransaction()) {
        // A database made before the journal was signed gets its secret now, once: the
        // writer's lock keeps two programs from making two.
        SqlOutcome made = db.beginWrite();
        if (made.ok())
            made = db.execute(journalKeyTableDefinition());
        if (made.ok())
            secret = read();
        if (made.ok() && secret.isEmpty()) {
            QByteArray bytes(32, Qt::Uninitialized);
            QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
            made = db.execute(QStringLiteral("insert into tblJournalKey(Secret) values(?)"),
                              {QString::fromLatin1(bytes.toHex())});
            secret = bytes;
        }
        if (made.ok())
            made = db.execute(QStringLiteral("commit"));
        if (!made.ok()) {
            db.execute(QStringLiteral("rollback"));
            if (error)
                *error = made.message;
            return false;
        }
    }
    if (secret.isEmpty())
        return false;
    QMutexLocker lock(&secretMutex());
    secrets().insert(name, secret);
    return true;
}

namespace {

// Records the sittings whose start was journaled (each once: a sitting recorded
// already stays as it is), only starts whose code verifies. Never with the exam role:
// its sittings exist only as the server opened them.
void deliverStarts(ExamConnection &db, const JournalContents &contents)
{
    if (db.usesExamFunctions())
        return;
    bool tableReady = false;
    for (const JournaledStart &start : contents.starts) {
        if (!start.verified)
            continue;
        if (!tableReady) {
            db.execute(sittingTableDefinition(db.isServer()));
            tableReady = true;
        }
        db.execute(insertSittingStatement(db.isServer()), {start.id, start.studentId, start.computer.left(100), start.started});
    }
}

// Whether a journal line's id can be a sitting's id: the server makes them as UUIDs.
bool wellFormedSittingId(const QString &id)
{
    return id.size() == 36 && !QUuid::fromString(id).isNull();
}

// What identifies one sheet as a journal line holds it: its sitting, its code and
// what the code is made over. Two lines of one sitting that differ (a copy edited in
// a text editor beside the genuine one) are two sheets, each answered for itself.
QByteArray sheetIdentity(const ExamResult &result)
{
    return result.id.toUtf8() + '\n' + result.handInCode.toLatin1() + '\n' + handInText(result);
}

// The sheet a journal line holds, parsed as the reader parses it; empty when the line
// holds none for `database`.
std::optional<JournalEntry> sheetOfLine(const QByteArray &line, const QString &file, const QString &database)
{
    JournalContents parsed;
    parsed.unsignedLimit = 1;
    int kept = 0;
    readJournalLine(line, file, database, QByteArray(), &kept, &parsed);
    if (parsed.entries.isEmpty())
        return std::nullopt;
    return parsed.entries.first();
}

// What a delivery found that the teacher must look at, a sentence each.
QStringList journalNoticeLines(const DeliveryReport &report, const QString &databaseFile)
{
    QStringList lines = report.problems;
    if (report.setAside > 0)
        lines << QStringLiteral("本机成绩日志中有 %1 行被服务器拒收，或不是本程序写下的（考试编号不存在，或答卷写下后被改过），"
                                "已移到“%2”。")
                     .arg(report.setAside)
                     .arg(asideFileOf(journalFileBeside(databaseFile)));
    return lines;
}

// Delivery by the exam role. Its journal cannot sign (the exam role cannot read the
// journal's secret), so no line vouches for itself and no count of lines a student
// could add decides anything: every sheet line within the reader's byte limit whose
// id can be a sitting's is handed in under that id. The hand-in takes the student and
// the day from the sitting the server opened, only answers to that sitting's
// questions, grades them itself, and stores a sheet only when its code verifies under
// the sitting's secret, which only the program that opened the sitting held. Then the
// journal is rewritten without the lines the server has answered for good: a sheet
// stored (now or before) is dropped; a sheet refused for what it holds (no sitting of
// that id, a code that does not verify: edited, or never this program's) and any line
// that is no sheet this program could hand in are moved to the set-aside file and
// counted, for the exam computer's screen. A sheet the server could not be asked about
// stays. The journal's marks are not read: the server knows what it stored.
DeliveryReport deliverThroughHandIn(ExamConnection &db)
{
    DeliveryReport report;
    const JournalContents contents = readJournals(db.path(), std::numeric_limits<int>::max());
    report.problems = contents.problems;
    QHash<QByteArray, bool> answered;   // a sheet's identity: stored (true) or refused (false)
    // Sheets the server refused for good, this run: not asked about again while they
    // wait in a journal that could not be rid of them.
    static QMutex refusedMutex;
    static QSet<QByteArray> refusedBefore;
    bool reachable = true;
    for (const JournalEntry &entry : contents.entries) {
        if (!entry.result.hasSheet || !wellFormedSittingId(entry.id))
            continue;
        const QByteArray identity = sheetIdentity(entry.result);
        if (answered.contains(identity))
            continue;
        {
            QMutexLocker lock(&refusedMutex);
            if (refusedBefore.contains(identity)) {
                answered.insert(identity, false);
                continue;
            }
        }
        if (!reachable) {
            ++report.pending;
            continue;
        }
        const ServerHandIn handIn = handInOnServer(db, entry.result, journalMarkOf(entry));
        if (handIn.stored()) {
            answered.insert(identity, true);
            ++report.delivered;
            continue;
        }
        report.error = handIn.error;
        reachable = !handIn.unreachable;
        if (handIn.refused) {
            answered.insert(identity, false);
            QMutexLocker lock(&refusedMutex);
            refusedBefore.insert(identity);
        } else {
            ++report.pending;
        }
    }
    const QString database = db.path();
    for (const JournalFile &journal : journalFilesOf(database, nullptr)) {
        const QString &file = journal.path;
        const bool besideFile = journal.beside;
        // The sittings whose sheets stay: their refusal lines (why the server did not
        // take them at the hand-in) stay with them.
        QSet<QString> staying;
        auto decide = [&](const QByteArray &line, bool) {
            const QJsonObject record = QJsonDocument::fromJson(line.trimmed()).object();
            const QString kind = record.value(QStringLiteral("kind")).toString();
            if (kind == kKindRefused)
                return LineFate::WithItsSheet;
            if (kind == kKindDelivered || kind == kKindAside || kind == kKindStarted)
                return LineFate::Drop;
            if (kind != kKindResult)
                return LineFate::Aside;
            // The per-user journal may hold other databases' lines: not this one's to judge.
            if (!besideFile && !sameDatabase(record.value(QStringLiteral("database")).toString(), database))
                return LineFate::Keep;
            const std::optional<JournalEntry> sheet = sheetOfLine(line, file, besideFile ? QString() : database);
            if (!sheet || !sheet->result.hasSheet || !wellFormedSittingId(sheet->id))
                return LineFate::Aside;
            const auto decided = answered.constFind(sheetIdentity(sheet->result));
            if (decided != answered.constEnd())
                return decided.value() ? LineFate::Drop : LineFate::Aside;
            staying.insert(sheet->id);
            return LineFate::Keep;
        };
        auto sheetStays = [&](const QByteArray &line) {
            return staying.contains(
                QJsonDocument::fromJson(line.trimmed()).object().value(QStringLiteral("id")).toString());
        };
        const Rewritten rewritten = rewriteJournal(file, decide, sheetStays);
        report.setAside += rewritten.setAside;
        if (!rewritten.problem.isEmpty())
            report.problems << rewritten.problem.split(QLatin1Char('\n'));
        if (journal.fresh)
            removeEmptyFreshFile(file);
    }
    // Nobody but the student at this computer sees its screen: the teacher reads it
    // from the server.
    if (reachable)
        reportJournalProblems(db, QSysInfo::machineHostName(), journalNoticeLines(report, database));
    return report;
}

} // namespace

QString examComputerJournalNotice(const DeliveryReport &report, const QString &databaseFile)
{
    const QStringList lines = journalNoticeLines(report, databaseFile);
    if (lines.isEmpty())
        return {};
    return lines.join(QLatin1Char('\n')) + QStringLiteral("\n请告诉老师。");
}

DeliveryReport deliverJournal(ExamConnection &db)
{
    if (db.usesExamFunctions())
        return deliverThroughHandIn(db);
    DeliveryReport report;
    // Only an exam database gets the journal's secret and the table of delivered
    // entries; any other is left as it is.
    if (!db.tableNames().contains(QStringLiteral("tblgrade"))) {
        const JournalContents contents = readJournals(db.path());
        for (const JournalEntry &entry : contents.entries)
            report.pending += contents.delivered.contains(entry.id) ? 0 : 1;
        if (report.pending > 0)
            report.error = QStringLiteral("%1 has no table tblGrade").arg(db.path());
        return report;
    }
    // Only entries signed with this database's secret are delivered.
    loadJournalSecret(db, &report.error);
    deliverStarts(db, readJournals(db.path()));
    const QList<JournalEntry> pending = pendingJournalEntries(db.path());
    report.pending = int(pending.size());
    if (pending.isEmpty())
        return report;
    if (!ensureResultTables(db, &report.error))
        return report;
    // An entry's marks go into the file it was read from, unless that is a fresh file:
    // the program writes no line into a fresh file it did not make with that line
    // (someone may have made it), so they go where a new line goes.
    QSet<QString> freshFiles;
    for (const JournalFile &file : journalFilesOf(db.path(), nullptr))
        if (file.fresh)
            freshFiles.insert(file.path);
    auto markEntry = [&](const JournalEntry &entry, const QJsonObject &mark) {
        QString markError;
        if (freshFiles.contains(entry.journalFile))
            appendToJournal(db.path(), mark, &markError);
        else
            appendLine(entry.journalFile, signedRecord(db.path(), mark), &markError);
    };
    for (const JournalEntry &entry : pending) {
        QString error;
        bool notWritable = false, storedBefore = false;
        // A result for a student the database does not know is set aside for the
        // teacher, never stored.
        ExamCursor student = db.openCursor(QStringLiteral("select count(*) as n from tblStudent where Student_Id = ?"),
                                           {entry.result.studentId});
        if (student.isOpen() && !student.eof() && student.value(QStringLiteral("n")).toInt() == 0) {
            markEntry(entry, QJsonObject{{QStringLiteral("kind"), kKindAside},
                                         {QStringLiteral("id"), entry.id},
                                         {QStringLiteral("reason"), QStringLiteral("学号不在考生名单中")}});
            --report.pending;
            continue;
        }
        // A sheet is graded again against the bank; when one of its questions has gone
        // from the bank, the total graded at the hand-in stands.
        ExamResult result = entry.result;
        gradeSheetFromBank(db, result);
        const QString key = storeOnce(db, result, journalMarkOf(entry), &error, &notWritable, &storedBefore);
        if (key.isEmpty()) {
            // A database that takes no writes now takes none of the later entries either;
            // an entry refused on its own stays pending without holding up the rest.
            report.error = error;
            if (notWritable)
                break;
            continue;
        }
        ++(storedBefore ? report.recognised : report.delivered);
        --report.pending;
        // A mark that cannot be written is harmless: the next delivery finds the id in
        // tblJournalDelivery and tries the mark again.
        markEntry(entry, deliveredRecord(entry.id, key));
    }
    if (report.pending == 0)
        compactJournals(db.path());
    return report;
}

DeliveryReport deliverJournalTo(const QString &databaseFile, const QString &password)
{
    return deliverJournalTo(fileLocation(databaseFile, password));
}

DeliveryReport deliverJournalTo(const ExamLocation &location)
{
    // A result no journal could take at its hand-in goes into one first, if one takes it now.
    retryHeldResults();
    DeliveryReport report;
    // Without a connection the journal's secret is not known, so any line not yet
    // delivered is a reason to connect and look.
    // A journal that could not be read (too large, not a regular file) is reported
    // whether or not anything in it waits.
    const JournalContents contents = readJournals(location.journalName());
    report.problems = contents.problems;
    // A journal problem on a server's exam computer is worth the connection by itself:
    // it is reported to the server for the teacher.
    if (!hasUndelivered(contents) && (contents.problems.isEmpty() || !location.server))
        return report;
    report.pending = int(undelivered(contents, false).size());
    if (!location.problem.isEmpty()) {
        report.error = location.problem;
        return report;
    }
    std::unique_ptr<ExamConnection> db =
        location.server ? ExamConnection::connectServer(location.connectionString, &report.error)
                        : ExamConnection::open(location.file, location.password, &report.error);
    if (!db)
        return report;
    db->setBusyTimeout(kDeliveryBusyTimeoutMs);
    DeliveryReport delivered = deliverJournal(*db);
    if (delivered.problems.isEmpty())
        delivered.problems = contents.problems;
    return delivered;
}

} // namespace exam
