#pragma once
// The key of a result row and the one routine that stores a finished exam.
#include <QDate>
#include <QString>

namespace exam {

class ExamConnection;

// The next free key of the day: prefix-yyyy-mm-dd-N, N the first positive number that
// no key of that day uses (the first gap, or n + 1 for keys 1 … n). Every row of the
// day counts, whatever its prefix; a key whose part after "XX-yyyy-mm-dd-" is not a
// whole number takes no number. Empty when the database cannot be read.
// The examination calls MakeDailyKey(db, today, "CJ", "Test_date", "Grade_Id", "tblGrade").
QString MakeDailyKey(ExamConnection &db, const QDate &date, const QString &prefix,
                     const QString &dateColumn, const QString &keyColumn, const QString &table);

struct RecordedResult {
    bool stored = false;
    QString key;        // the Grade_Id the row was stored under
    QString error;      // why it was not stored (for a message to the user)
};

// Stores one exam result in tblGrade under a fresh key of the day, exactly once or not
// at all. On a server the key is made and the row inserted in one transaction under
// the day keys' lock (the caller's transaction when one is open). On the file, when
// another client takes the same key first, the key is made again and the insert
// retried, a few times at most.
RecordedResult RecordExamResult(ExamConnection &db, const QDate &date, const QString &studentId,
                                double total, const QString &remark);

} // namespace exam
