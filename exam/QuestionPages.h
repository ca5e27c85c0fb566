#pragma once
// Pages 8 and 9 of the paper: the true/false page and the multiple-choice page. Each
// is made when it is first shown and lives hidden between its showings, so its
// ticks and highlights stay, until the paper is handed in.
class QWidget;

namespace exam {

class ExamPaper;

// Runs pages 8 and 9 from page 8: each is shown modally in turn, 下一页 and 上一页
// switching between them (one modal loop at a time, never nested), until the paper
// is handed in on one of them. The pages are centred over `parent`'s window.
void RunQuestionPages(ExamPaper &paper, QWidget *parent);

} // namespace exam
