#pragma once
// Handing the paper in: counts and shows the unanswered questions, scores both
// question pages against the stored answers, adds the nine sections, records the
// result and discards both question pages.
#include <QString>

class QWidget;

namespace exam {

// The message shown when the paper is handed in: the counts of unanswered
// true/false and multiple-choice questions, and the hand-in question.
QString HandInSummary(int unansweredJudge, int unansweredChoice);

// Reads the two question pages (making them, hidden, when they were never shown).
// The result goes to the database, or to the journal on this computer when the
// database cannot take it; the student is told when it did not reach the database.
// `parent` is the page the paper was handed in on.
void GradeAndRecordExam(QWidget *parent);

// What 交卷 does on every exam page: asks "确定要交卷吗？" (exclamation, Yes and No, No
// the default) and on Yes runs GradeAndRecordExam. True when the paper was handed in;
// the page then closes itself.
bool HandInIfConfirmed(QWidget *page);

} // namespace exam
