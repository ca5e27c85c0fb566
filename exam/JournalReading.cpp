#include "JournalReading.h"

#include "JournalFiles.h"
#include "JournalRecords.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace exam::journal {

namespace {

constexpr double PaperMarks = 955;

// Why a signed result cannot be a true one, or empty: a total outside the paper, a
// date after today, sections above their full marks or not adding up to the total.
QString implausibility(const ExamResult &result)
{
    if (!std::isfinite(result.total) || result.total < 0 || result.total > PaperMarks)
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

} // namespace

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
    if (kind == KindDelivered || kind == KindRefused || kind == KindAside) {
        // A mark nobody can check would let a line typed in an editor hide a result.
        // An unchecked refusal only says why, and only for an entry as unchecked.
        if (!verified) {
            if (kind == KindRefused)
                contents->unsignedRefusals.insert(id, record.value(QStringLiteral("reason")).toString());
            return;
        }
        if (kind == KindDelivered)
            contents->delivered.insert(id);
        else if (kind == KindRefused)
            contents->refusals.insert(id, record.value(QStringLiteral("reason")).toString());
        else
            contents->setAside.insert(id, record.value(QStringLiteral("reason")).toString());
        return;
    }
    if (kind == KindStarted) {
        if (databaseFile.isEmpty() || sameDatabase(record.value(QStringLiteral("database")).toString(), databaseFile))
            contents->starts << JournaledStart{id, record.value(QStringLiteral("studentId")).toString(),
                                               record.value(QStringLiteral("computer")).toString(),
                                               record.value(QStringLiteral("started")).toString(), verified};
        return;
    }
    if (kind != KindResult)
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
// and whether it was longer than MaxLineBytes (then only its start is given). With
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
                if (!lineTooLong && line.size() + (stop - cursor) > MaxLineBytes) {
                    lineTooLong = true;
                    line.append(cursor, std::min<qsizetype>(stop - cursor, MaxLineBytes - line.size()));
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
// and one line are held, and a line longer than MaxLineBytes is counted and passed
// by. A file larger than MaxJournalBytes is read in two windows of that size, its
// start and its end: a sheet appended behind padding stands at the end, and what lies
// between is reported (the exam role's delivery sets the padding aside, so the next
// round reads the rest). `databaseFile` keeps only the entries written for that
// database (the per-user journal serves every database of one file name); empty, it
// keeps all (the journal beside a database belongs to it, wherever the folder has been
// moved). Lines that are not complete JSON objects (a torn last line) are skipped.
// `ownOnly`: only a file of this user is read (the program's fresh journal files).
void readJournal(const QString &file, const QString &databaseFile, const QByteArray &secret,
                 JournalContents *contents, bool ownOnly)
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
    const bool cut = size > 2 * MaxJournalBytes;
    bool read = forEachLine(fd, 0, cut ? MaxJournalBytes : std::numeric_limits<qint64>::max(), true, take);
    if (read && cut) {
        const qint64 tail = size - MaxJournalBytes;
        // One byte before the window tells whether it starts on a line of its own.
        char before = 0;
        const bool atLineStart = ::pread(fd, &before, 1, tail - 1) == 1 && before == '\n';
        read = forEachLine(fd, tail, std::numeric_limits<qint64>::max(), atLineStart, take);
    }
    ::close(fd);
    if (!read)
        unreadable();
    // The program never lets a journal grow past MaxJournalBytes: a larger one was
    // padded by someone, which the teacher must hear of even when all of it was read.
    if (cut)
        contents->problems << QStringLiteral("成绩日志“%1”太大（超过 %2），只读了开头和末尾各 %2，中间的内容没有读取，请老师检查。")
                                  .arg(file, MaxJournalText);
    else if (size > MaxJournalBytes)
        contents->problems << QStringLiteral("成绩日志“%1”太大（超过 %2），不是本程序写成这样的，请老师检查。")
                                  .arg(file, MaxJournalText);
    if (longLines > 0)
        contents->problems << QStringLiteral("成绩日志“%1”里有 %2 行长过 %3，不是本程序写下的，没有读取，请老师检查。")
                                  .arg(file)
                                  .arg(longLines)
                                  .arg(MaxLineText);
}

// Empties the journal files of a database once every result in them is delivered,
// under the appenders' lock: grades and answers the program no longer needs are not
// left for anyone at the computer to read. Both files or neither, since a result in
// one may be marked delivered in the other. Files holding anything else (a result
// still waiting, a line nobody can vouch for, the results of another database) are
// kept as they are. On a server reached with the exam role the journal cannot sign:
// there, an entry counts as delivered when the server confirmed it stored (`confirmed`).
void compactJournals(const QString &database, const QSet<QString> &confirmed)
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

// Both journal files of a database, checked with the secret a connection has read.
JournalContents readJournals(const QString &databaseFile, int unsignedLimit)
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

} // namespace exam::journal

namespace exam {

using namespace journal;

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

} // namespace exam
