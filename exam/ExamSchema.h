#pragma once
// The four tables of an exam database, as the exam-management program creates them.
#include <QString>
#include <QStringList>

#include <memory>

namespace exam {

class ExamConnection;
struct LockWait;

// Creates tblStudent, tblSubjectJudge, tblSubjectSelect and tblGrade (with the index
// for the day lookup of tblGrade) in one transaction, or in the caller's when one is
// open. On a server also len(), the citext type and tblJournalDelivery. False with
// the reason on failure.
bool createExamTables(ExamConnection &db, QString *error = nullptr);

// The answers of each stored paper: Grade_Id, Kind ("judge" or "choice"), Position
// (the question's number on its page, 1 … 20 or 1 … 10), Question_Id (the bank key as
// drawn), Content and OptionA … OptionD (the texts the student saw; no options for a
// true/false statement), Answer (given: "1"/"0" or "A" … "D", empty when unanswered),
// RightAnswer (the bank's answer at the sitting) and Correct (1 or 0). Made with the
// other tables, and added to a database made before it ("create table if not exists").
QString gradeAnswerTableDefinition();

// The secret the results journal signs its lines with: one row, 32 random bytes in
// hexadecimal. Made with the other tables, or by the first program that needs it.
QString journalKeyTableDefinition();

// The four tables the examination reads and writes that `db` lacks (names as the
// program writes them); empty when the file holds them all.
QStringList missingExamTables(ExamConnection &db);

// Opens the exam database at `path` and makes sure it is one: the file is
// checked (ExamConnection::open) and must hold the four tables. Null on
// failure, with one sentence in Chinese naming the file and the problem. The wait for
// another program's lock is *lockWait's (ExamConnection::open).
std::unique_ptr<ExamConnection> openExamDatabase(const QString &path, const QString &password, QString *error,
                                                 const LockWait *lockWait = nullptr);

} // namespace exam
