#pragma once
// Students and the two question banks of the exam's subject, one row at a time, as
// the teachers' window edits them. A row is its fields in the import header's order
// (Import.h importHeader), checked by the same rules as an import, so what the
// window stores the examination can always use. Every change is one statement or
// one transaction: it happens whole or not at all.
#include "Import.h"

#include <QList>
#include <QString>
#include <QStringList>

class QRandomGenerator;

namespace exam {
class ExamConnection;
}

namespace ostrelin {

// The least number of questions a paper draws from each bank.
int minimumBankSize(ImportKind kind);

// The rows of a kind in key order: every student, or the questions of the exam's
// subject ("01"). False with the reason when the table cannot be read.
bool loadRecords(exam::ExamConnection &db, ImportKind kind, QList<QStringList> *rows, QString *error);

// How many questions of the exam's subject a bank holds; -1 when it cannot be read.
int bankSize(exam::ExamConnection &db, ImportKind kind);

// The next free question key (one above the largest); 1 for an empty bank.
qint64 nextQuestionKey(exam::ExamConnection &db, ImportKind kind);

Outcome addRecord(exam::ExamConnection &db, ImportKind kind, const QStringList &fields);
// Replaces the row whose key is `key` by `fields` (whose key may differ from it).
Outcome updateRecord(exam::ExamConnection &db, ImportKind kind, const QString &key, const QStringList &fields);
Outcome deleteRecords(exam::ExamConnection &db, ImportKind kind, const QStringList &keys);

// How many results a student number has in tblGrade (numbers compared without regard to case).
int resultCount(exam::ExamConnection &db, const QString &studentId);

// Writes the rows of a kind as a CSV file an import takes back unchanged.
Outcome exportRecords(exam::ExamConnection &db, ImportKind kind, const QString &filePath);

// A new exam password: six lowercase letters and digits, leaving out those that are
// easily misread on a printed slip (0 o 1 l i).
QString newExamPassword(QRandomGenerator &random);

struct NewPassword {
    QString studentId;
    QString studentName;
    QString password;
};
// Gives each of the students a new random password, in one transaction. With an
// empty list, every student gets one. On success *given holds the new passwords.
Outcome renewPasswords(exam::ExamConnection &db, const QStringList &studentIds, QRandomGenerator &random,
                       QList<NewPassword> *given, const Progress &progress = {});

// Runs `work` inside a transaction: committed when it returns true, rolled back
// when it returns false or the commit fails. The reason is in *error.
bool inTransaction(exam::ExamConnection &db, const std::function<bool(QString *error)> &work, QString *error);

} // namespace ostrelin
