#pragma once
// The exam from the main menu's 考核: the exam database opened before anything takes
// input, the login, the paper started with its questions drawn, the seven assembly
// tests one after the other (each closed for good when it is left), then the
// true/false and multiple-choice pages, until the paper is handed in.
class QWidget;

namespace exam {

class ExamPaper;

// The whole exam, modally over `parent`. Returns when the paper has been handed in,
// the login was cancelled, or the database cannot be opened (after its message).
void RunExam(QWidget *parent);

// The paper after a successful login: pages 1 to 9, until it is handed in.
void RunExamPaper(ExamPaper &paper, QWidget *parent);

} // namespace exam
