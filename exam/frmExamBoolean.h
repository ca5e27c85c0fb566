#pragma once
// Page 8 of the exam paper: twenty true/false statements drawn from the bank, each
// answered by ticking 正确 or 错误. The page shows the questions drawn for the paper
// and writes each answer into it; the grading reads the paper.
#include "QuestionPageFrame.h"

namespace exam {

class frmExamBoolean : public QuestionPageFrame {
    Q_OBJECT
public:
    explicit frmExamBoolean(ExamPaper &paper, QWidget *parent = nullptr);

    void imgNextPage_Click();

private:
    void pageButtonClicked() override { imgNextPage_Click(); }
    void LoadQuestions();
    void VSFlexGrid1_BeforeEdit(int row, int col, bool *cancel);
    void VSFlexGrid1_AfterEdit(int row, int col);
};

} // namespace exam
