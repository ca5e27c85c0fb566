#pragma once
// Page 9 of the exam paper: ten multiple-choice questions drawn from the bank, each
// in five grid rows (the question, then options A to D), answered by clicking an
// option. The page shows the questions drawn for the paper and writes each chosen
// letter into it; the grading reads the paper.
#include "QuestionPageFrame.h"

namespace exam {

class frmExamSelect : public QuestionPageFrame {
    Q_OBJECT
public:
    explicit frmExamSelect(ExamPaper &paper, QWidget *parent = nullptr);

    void imgPrevPage_Click();

protected:
    // The grid's keys: Up and Down go from option row to option row, Space or Enter
    // chooses the option as a click does.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pageButtonClicked() override { imgPrevPage_Click(); }
    void LoadQuestions();
    void VSFlexGrid1_Click();
    void moveToOption(int step);
};

} // namespace exam
