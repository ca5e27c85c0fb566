#pragma once
// Handing the paper in: the paper is closed, graded from what it holds, written ahead
// to the journal, the unanswered questions are shown, and the result is stored once.
#include <QString>

class QWidget;

#include "platform/Seams.h"

namespace exam {

class ExamPaper;
struct ExamResult;

// What the student and the invigilator are told when neither the database nor any
// journal file could take a result: the student number and, where this computer
// graded the paper, the total and the remark; on a classroom server's exam computer
// (`gradedByServer`: the answer keys stay on the server) no total, the seven assembly
// sections, and the answers given in the detail. Asks whether to try again (是).
platform::MessageRequest LostResultMessage(const ExamResult &result, bool gradedByServer);

// The message shown when the paper is handed in: the counts of unanswered
// true/false and multiple-choice questions, and the hand-in question.
QString HandInSummary(int unansweredJudge, int unansweredChoice);

// Closes the paper (nothing changes it from here on), grades it, writes the result
// with its answer sheet to the journal, shows the summary, then stores the result in
// the database (or leaves it waiting in the journal when the database cannot take it;
// the student is then told). No database is read for the grading. `parent` is the page
// the paper was handed in on.
void GradeAndRecordExam(ExamPaper &paper, QWidget *parent);

// What 交卷 does on every exam page: asks "确定要交卷吗？" (exclamation, Yes and No, No
// the default) and on Yes runs GradeAndRecordExam. True when the paper was handed in
// (now or already, on another page); the page then closes itself.
bool HandInIfConfirmed(ExamPaper &paper, QWidget *page);

} // namespace exam
