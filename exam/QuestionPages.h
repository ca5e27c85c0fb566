#pragma once
// The process-wide true/false page (page 8) and multiple-choice page (page 9). Each
// is made on first use, which draws its questions, and lives hidden between its
// showings so the answers stay, until the paper is handed in.
class QWidget;

namespace exam {

class frmExamBoolean;
class frmExamSelect;

frmExamBoolean &ExamBooleanPage();
frmExamSelect &ExamSelectPage();
// True while either page exists.
bool QuestionPagesExist();
// Destroys both pages once control returns to the event loop; the next use draws anew.
void DiscardQuestionPages();

// Runs pages 8 and 9 from page 8: each is shown modally in turn, 下一页 and 上一页
// switching between them (one modal loop at a time, never nested), until the paper
// is handed in on one of them. The pages are centred over `parent`'s window.
void RunQuestionPages(QWidget *parent);

} // namespace exam
