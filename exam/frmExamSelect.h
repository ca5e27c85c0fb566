#pragma once
// Page 9 of the exam paper: ten multiple-choice questions drawn from the bank, each
// in five grid rows (the question, then options A to D), answered by clicking an
// option. Loading the page draws its questions; the grading reads the chosen
// letters from the grid (see answers()).
#include "ExamScoring.h"
#include "QuestionPageFrame.h"

namespace exam {

class frmExamSelect : public QuestionPageFrame {
    Q_OBJECT
public:
    explicit frmExamSelect(QWidget *parent = nullptr);

    // Questions 1 … 10 as the grid holds them (empty cells for rows never filled).
    std::vector<ChoiceAnswerCells> answers() const;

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
