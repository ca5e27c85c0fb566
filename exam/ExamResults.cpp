#include "ExamResults.h"

#include "ExamConnection.h"
#include "ExamStatements.h"

#include <QSet>
#include <cmath>

namespace exam {

namespace {
// Keys are "XX-yyyy-mm-dd-N": the sequence number starts at character 15.
constexpr int SequenceStart = 14;
// Clashes need another client storing a result of the same day at the same moment;
// more than a handful in a row means something else is wrong.
constexpr int MaxAttempts = 5;

// The sequence number a key carries, or 0 when its tail is not a positive whole number.
qint64 sequenceNumber(const QString &key)
{
    bool ok = false;
    const double number = key.mid(SequenceStart).trimmed().toDouble(&ok);
    if (!ok || number < 1 || number != std::floor(number) || number > 1e15)
        return 0;
    return qint64(number);
}
} // namespace

QString MakeDailyKey(ExamConnection &db, const QDate &date, const QString &prefix,
                     const QString &dateColumn, const QString &keyColumn, const QString &table)
{
    const QString day = date.toString(QStringLiteral("yyyy/MM/dd"));
    const QString stem = prefix + QLatin1Char('-') + day.mid(0, 4) + QLatin1Char('-') + day.mid(5, 2)
                         + QLatin1Char('-') + day.mid(8, 2) + QLatin1Char('-');

    ExamCursor count = db.openCursor(statements::dailyKeyCount(table, dateColumn, date));
    if (!count.isOpen() || count.eof())
        return {};
    bool counted = false;
    const qint64 n = count.value(QStringLiteral("rsCount")).toLongLong(&counted);
    if (!counted)
        return {};

    qint64 sequence = 1;
    if (n > 0) {
        ExamCursor list = db.openCursor(statements::dailyKeyList(table, dateColumn, keyColumn, date));
        if (!list.isOpen())
            return {};
        QSet<qint64> taken;
        for (; !list.eof(); list.moveNext())
            taken.insert(sequenceNumber(list.value(keyColumn).toString()));
        while (taken.contains(sequence))
            ++sequence;
        list.close();
    }
    count.close();
    return stem + QString::number(sequence);
}

RecordedResult RecordExamResult(ExamConnection &db, const QDate &date, const QString &studentId,
                                double total, const QString &remark)
{
    RecordedResult result;
    if (!std::isfinite(total)) {
        result.error = QStringLiteral("the total score is not a number");
        return result;
    }
    // On a server the key is made and used under the day keys' lock, in a transaction
    // of its own (or the caller's), so concurrent clients never compute the same key.
    // The file's writers are few and local: a clash there is retried with a new key.
    const bool serialized = db.isServer();
    const bool ownTransaction = serialized && !db.inTransaction();
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        if (serialized) {
            const SqlOutcome locked = ownTransaction ? db.beginWrite() : db.lockDailyKeys();
            if (!locked.ok()) {
                result.error = locked.message;
                if (locked.busy() && ownTransaction)
                    continue;
                return result;
            }
        }
        auto giveBack = [&] {
            if (ownTransaction)
                db.execute(QStringLiteral("rollback"));
        };
        const QString key = MakeDailyKey(db, date, QStringLiteral("CJ"), QStringLiteral("Test_date"),
                                         QStringLiteral("Grade_Id"), QStringLiteral("tblGrade"));
        if (key.isEmpty()) {
            giveBack();
            result.error = QStringLiteral("the keys of the day cannot be read");
            return result;
        }
        SqlOutcome outcome = db.execute(statements::gradeInsert(key, studentId, date, total, remark));
        if (outcome.ok() && ownTransaction) {
            outcome = db.execute(QStringLiteral("commit"));
            if (!outcome.ok())
                giveBack();
        } else if (!outcome.ok()) {
            giveBack();
        }
        if (outcome.ok()) {
            result.stored = true;
            result.key = key;
            result.error.clear();
            return result;
        }
        result.error = outcome.message;
        // Inside a caller's transaction a failed statement has spoilt it: no retry there.
        const bool retry = outcome.keyTaken() || (outcome.busy() && ownTransaction);
        if (!retry || (serialized && !ownTransaction))
            return result;
    }
    return result;
}

} // namespace exam
