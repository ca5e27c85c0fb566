/*
 * Stores a finished result in two steps around the summary. writeResultAhead appends the result to
 * the journal. storeResultWrittenAhead then tries the database and appends a delivered mark, a
 * refused line, or a fresh result line, depending on how both went. StoreExamResult gives the
 * result an id, loads the journal secret and runs both steps back to back. A mutex-guarded list
 * held by the process keeps results that no journal took, until retryHeldResults appends them.
 * journalSittingStart writes a sitting-start line of its own kind.
 */
#include "ResultJournal.h"

#include "ExamConnection.h"
#include "JournalFiles.h"
#include "JournalReading.h"
#include "JournalRecords.h"
#include "ResultStorage.h"

#include <QJsonObject>
#include <QMutex>
#include <QUuid>

#include <cmath>

namespace exam {

using namespace journal;

WrittenAhead writeResultAhead(const QString &database, const ExamResult &result)
{
    WrittenAhead ahead;
    // Journal lines are keyed by the result's id, so a result without one is not written, and
    // written stays false.
    if (result.id.isEmpty()) {
        ahead.error = QStringLiteral("the result has no id");
        return ahead;
    }
    ahead.written = appendToJournal(database, resultRecord(result.id, database, result, WrittenAheadReason), &ahead.error);
    return ahead;
}

StoredResult storeResultWrittenAhead(ExamConnection *db, const ExamResult &result, const WrittenAhead &ahead)
{
    StoredResult stored;
    // This function is public and can be called without StoreExamResult, so it checks the result
    // itself.
    if (!std::isfinite(result.total) || !result.date.isValid() || result.id.isEmpty()) {
        stored.error = QStringLiteral("the result has no valid id, date or total score");
        return stored;
    }
    // This is the same expression StoreExamResult gives writeResultAhead, so marks land in the
    // journal that holds the ahead line.
    const QString database = db ? db->path() : resultDatabaseFile();
    QString reason;
    QString journalReason;   // set from `reason` below unless a category stands in for it
    if (db) {
        bool notWritable = false;
        QString category;
        // An empty key means the database did not take the result. The reason, the refusal flag
        // and the category are then filled through the pointers.
        const QString key =
            storeOnce(*db, result, JournalMark(), &reason, &notWritable, nullptr, &stored.refused, &category);
        if (!key.isEmpty()) {
            stored.outcome = StoreOutcome::Stored;
            stored.key = key;
            // A mark that cannot be written is harmless: a delivery finds the id in
            // tblJournalDelivery and tries the mark again.
            if (ahead.written) {
                QString markError;
                // A delivered mark is appended only when an ahead line exists to be marked, and
                // compaction runs only once that mark is written.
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
    // A category replaces the reason only in the journal line, while stored.error still carries
    // the full reason.
    if (journalReason.isEmpty())
        journalReason = reason;
    QString journalError;
    if (ahead.written) {
        // The result line is already in the journal, so the outcome is Journaled even if this
        // refused line fails to append.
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
    // This copy leaves the caller's result untouched while an id is added.
    ExamResult withId = result;
    if (withId.id.isEmpty())
        withId.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!std::isfinite(withId.total) || !withId.date.isValid()) {
        StoredResult stored;
        stored.error = QStringLiteral("the result has no valid date or total score");
        return stored;
    }
    // The secret is loaded before the ahead write so the line can carry its code. A failed load is
    // not checked here.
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
    // A result already held under the same id is not added twice.
    for (const HeldResult &held : std::as_const(heldResults()))
        if (held.result.id == result.id)
            return;
    heldResults() << HeldResult{database, result};
}

int retryHeldResults()
{
    QMutexLocker lock(&heldMutex());
    QList<HeldResult> &held = heldResults();
    // On success removeAt shifts the next entry into slot i, so i advances only on failure. For
    // example, with [A, B] and A written, B moves to index 0 and is tried next.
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
    // The count returned is the number still waiting, which is 0 when every held result was
    // written.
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
        {QStringLiteral("kind"), KindStarted},
        {QStringLiteral("id"), sittingId},
        {QStringLiteral("database"), databaseName(database)},
        {QStringLiteral("studentId"), studentId},
        {QStringLiteral("computer"), computer},
        {QStringLiteral("started"), started.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
        {QStringLiteral("reason"), reason},
    };
    QString ignored;
    // A caller that passes no error pointer gets the reason written into a local string that is
    // then dropped.
    return appendToJournal(database, record, error ? error : &ignored);
}

} // namespace exam
