#include "JournalRewrite.h"

#include "JournalFiles.h"
#include "JournalReading.h"
#include "JournalRecords.h"

#include "platform/FileSafety.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace exam::journal {

namespace {

bool isResultLine(const QByteArray &line)
{
    return QJsonDocument::fromJson(line.trimmed()).object().value(QStringLiteral("kind")).toString() == KindResult;
}

} // namespace

// The name of the file a journal's set-aside lines go to.
QString asideFileOf(const QString &journalFile)
{
    return journalStem(journalFile) + QStringLiteral(".aside.jsonl");
}

// Rewrites one journal file without the lines `decide` drops or sets aside (it is
// given each line that is not blank, and whether it was longer than MaxLineBytes;
// for a line it says WithItsSheet of, `sheetStays` decides once every line has been
// decided), under the appenders' lock, going through the file twice a block at a time
// however large it is: the kept lines are written to a new file renamed over the
// journal, and the set-aside records are appended to the set-aside file (at most
// MaxJournalBytes) before the rename. A crash leaves the old journal or the new one,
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
            asideRoom = MaxJournalBytes - asideStatus.st_size;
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

} // namespace exam::journal
