#pragma once
// Page 8 of the exam paper: twenty true/false statements drawn from the bank, each
// answered by ticking 正确 or 错误. Loading the page draws its questions; the grading
// reads the answers from the grid (see answers()).
#include "ExamScoring.h"
#include "QuestionPageFrame.h"

namespace exam {

class frmExamBoolean : public QuestionPageFrame {
    Q_OBJECT
public:
    explicit frmExamBoolean(QWidget *parent = nullptr);

    // Rows 1 … 20 as the grid holds them (empty cells for rows that were never filled).
    std::vector<JudgeAnswerCells> answers() const;

    void imgNextPage_Click();

private:
    void pageButtonClicked() override { imgNextPage_Click(); }
    void LoadQuestions();
    void VSFlexGrid1_BeforeEdit(int row, int col, bool *cancel);
    void VSFlexGrid1_AfterEdit(int row, int col);
};

} // namespace exam
