#include "ResultJournal.h"

#include "ExamConnection.h"
#include "ExamLocation.h"
#include "ExamServerRole.h"
#include "ExamSittings.h"
#include "ExamTables.h"
#include "JournalFiles.h"
#include "JournalReading.h"
#include "JournalRecords.h"
#include "JournalRewrite.h"
#include "ResultStorage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSet>
#include <QSysInfo>
#include <QUuid>

#include <limits>
#include <optional>

namespace exam {

using namespace journal;

namespace {

// A delivery at a program's start waits this long for another writer, then gives up
// until the next start.
constexpr int DeliveryBusyTimeoutMs = 2000;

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

// What a delivery found that the teacher must look at, a sentence each, naming the
// set-aside files the delivery wrote to.
QStringList journalNoticeLines(const DeliveryReport &report)
{
    QStringList lines = report.problems;
    if (report.setAside > 0)
        lines << QStringLiteral("本机成绩日志中有 %1 行被服务器拒收，或不是本程序写下的（考试编号不存在，或答卷写下后被改过），"
                                "已移到“%2”。")
                     .arg(report.setAside)
                     .arg(report.asideFiles.join(QStringLiteral("”、“")));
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
            if (kind == KindRefused)
                return LineFate::WithItsSheet;
            if (kind == KindDelivered || kind == KindAside || kind == KindStarted)
                return LineFate::Drop;
            if (kind != KindResult)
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
        if (rewritten.setAside > 0)
            report.asideFiles << asideFileOf(file);
        if (!rewritten.problem.isEmpty())
            report.problems << rewritten.problem.split(QLatin1Char('\n'));
        if (journal.fresh)
            removeEmptyFreshFile(file);
    }
    // Nobody but the student at this computer sees its screen: the teacher reads it
    // from the server.
    if (reachable)
        reportJournalProblems(db, QSysInfo::machineHostName(), journalNoticeLines(report));
    return report;
}

} // namespace

QString examComputerJournalNotice(const DeliveryReport &report, const QString &databaseFile)
{
    Q_UNUSED(databaseFile);   // the report names the files it concerns
    const QStringList lines = journalNoticeLines(report);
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
    if (!db.hasTable(tables::Grade)) {
        const JournalContents contents = readJournals(db.path());
        for (const JournalEntry &entry : contents.entries)
            report.pending += contents.delivered.contains(entry.id) ? 0 : 1;
        if (report.pending > 0)
            report.error = QStringLiteral("%1 has no table %2").arg(db.path(), tables::Grade);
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
    // An entry's marks go into the file it was read from, unless that is a fresh file
    // (the program writes no line into a fresh file it did not make with that line:
    // someone may have made it) or the file takes no more (padded past what the
    // program writes): then they go where a new line goes, so a result stored is never
    // left looking as if it waited.
    QSet<QString> freshFiles;
    for (const JournalFile &file : journalFilesOf(db.path(), nullptr))
        if (file.fresh)
            freshFiles.insert(file.path);
    auto markEntry = [&](const JournalEntry &entry, const QJsonObject &mark) {
        QString markError;
        if (freshFiles.contains(entry.journalFile)
            || !appendLine(entry.journalFile, signedRecord(db.path(), mark), &markError))
            appendToJournal(db.path(), mark, &markError);
    };
    for (const JournalEntry &entry : pending) {
        QString error;
        bool notWritable = false, storedBefore = false;
        // A result for a student the database does not know is set aside for the
        // teacher, never stored.
        ExamCursor student = db.openCursor(QStringLiteral("select count(*) as n from %1 where %2 = ?")
                                               .arg(tables::Student, columns::StudentId),
                                           {entry.result.studentId});
        if (student.isOpen() && !student.eof() && student.value(QStringLiteral("n")).toInt() == 0) {
            markEntry(entry, QJsonObject{{QStringLiteral("kind"), KindAside},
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
    db->setBusyTimeout(DeliveryBusyTimeoutMs);
    DeliveryReport delivered = deliverJournal(*db);
    if (delivered.problems.isEmpty())
        delivered.problems = contents.problems;
    return delivered;
}

} // namespace exam
