#pragma once
// Handing the paper in: the paper is closed, graded from what it holds, written ahead
// to the journal, the unanswered questions are shown, and the result is stored once.
#include <QString>

class QWidget;

namespace exam {

class ExamPaper;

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
