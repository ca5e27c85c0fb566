#pragma once
// The record of each sitting's start: when a paper starts (after the login and the
// draw) its id, the student, the computer and the time go into tblSitting; the result
// stored under the same id (tblJournalDelivery) closes it. A sitting that started and
// never came back (the computer was switched off, or a waiting result was deleted from
// its journal) is then plain for the teacher to see.
#include <QDateTime>
#include <QList>
#include <QString>

namespace exam {

class ExamConnection;
class ExamPaper;

// tblSitting: Sitting_Id (the paper's sitting id, the key), Student_Id, Computer (its
// host name), Started ("yyyy-mm-dd hh:mm:ss", the computer's clock, or on a server
// the server's when the exam role's login opens it). On a server with the exam role
// also Exam_Date (the server's date at the opening: the result's day) and Judge_Ids
// and Choice_Ids (the questions the server drew), null for the owner's sittings.
QString sittingTableDefinition(bool server);
// Inserts a start (Sitting_Id, Student_Id, Computer, Started as ?-placeholders) unless
// the sitting is recorded already, in each engine's words.
QString insertSittingStatement(bool server);

// Records the start of `paper`'s sitting into tblSitting (made where an older
// database lacks it); with the exam role nothing is left to do, the server recorded
// the sitting when it opened it at the login. A start that cannot be recorded never holds up the exam: it is written
// to the results journal instead (a signed line where the journal can sign), and
// false is returned with the reason.
bool recordSittingStart(const ExamPaper &paper, const QString &computer, const QDateTime &started,
                        QString *error = nullptr);

struct OpenSitting {
    QString id;
    QString studentId;
    QString studentName;
    QString computer;
    QString started;
};

// The sittings that started and have no stored result, oldest first; empty for a
// database without tblSitting. False (with the reason) when they cannot be read.
bool openSittings(ExamConnection &db, QList<OpenSitting> *sittings, QString *error = nullptr);

// For the teacher (ostrelin list, the teachers' window): the open sittings, a heading
// and one line each, in Chinese; empty when there are none.
QString openSittingsText(ExamConnection &db);

} // namespace exam
