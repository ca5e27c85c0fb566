/*
 * Shows the paper's multiple-choice questions in a grid and records the option the student picks.
 * The constructor wires the grid's click and key filter, then fills the grid from the paper's
 * choice draw. A click, Space or Enter goes through VSFlexGrid1_Click, which writes the letter
 * into the question row and into the paper, while Up and Down move between option rows only. All
 * handlers share one row layout: row 0 is the header, question i sits at row 5i+1 and its options
 * A to D sit in the four rows below.
 */
#include "frmExamSelect.h"
#include "ExamPaper.h"
#include "platform/FlexGrid.h"
#include "QuestionDraw.h"
#include "platform/Seams.h"
#include "frmExamSelectTexts.h"

#include <QKeyEvent>

namespace exam {

using namespace selectpage;

frmExamSelect::frmExamSelect(ExamPaper &paper, QWidget *parent)
    : QuestionPageFrame({Caption, true, Label1, PageNumber, PrevPage, QStringLiteral("imgPrevPage"), Columns}, paper,
                        parent)
{
    setObjectName(QStringLiteral("frmExamSelect"));
    connect(VSFlexGrid1(), &platform::FlexGrid::Click, this, &frmExamSelect::VSFlexGrid1_Click);
    VSFlexGrid1()->installEventFilter(this);
    LoadQuestions();
    showStudentName();
}

void frmExamSelect::LoadQuestions()
{
    // Drawn at the start of the paper; a bank that could not be read then is tried again.
    paper().drawChoiceAgainIfUnread(platform::seams().randomSeed());
    const PaperQuestions &draw = paper().choice();
    if (!warnWhenNotDrawn(draw.outcome, BankTooSmall))
        return;
    platform::FlexGrid *grid = VSFlexGrid1();
    grid->setMergeRow(0, true);
    // Only the header row is left, so the rows appended below it follow the 5i+1 layout.
    grid->setRows(1);
    for (int i = 0; i < int(draw.questions.size()); ++i) {
        const DrawnQuestion &question = draw.questions[i];
        // For question index 1, m is 5: its question row is 6 and its options are rows 7 to 10.
        const int m = RowsPerQuestion * i;
        grid->AddItem();
        grid->setTextMatrix(m + 1, NumberColumn, QString::number(i + 1));
        // The content goes into both columns so that the merged row shows it once across them.
        grid->setTextMatrix(m + 1, LetterColumn, question.content);
        grid->setTextMatrix(m + 1, TextColumn, question.content);
        grid->setTextMatrix(m + 1, KeyColumn, question.key.toString());
        for (int k = 0; k < int(OptionLetters.size()); ++k) {
            grid->AddItem();
            const int row = m + 2 + k;
            grid->setTextMatrix(row, LetterColumn, OptionLetters[k]);
            grid->setTextMatrix(row, TextColumn, question.options.value(k));
            grid->setTextMatrix(row, AnswerColumn, question.options.value(k));
        }
        for (int row = m + 1; row <= m + RowsPerQuestion; ++row)
            grid->setMergeRow(row, true);
    }
    grid->FitRowHeights();
}

void frmExamSelect::imgPrevPage_Click() { done(LeftForPreviousPage); }

void frmExamSelect::VSFlexGrid1_Click()
{
    platform::FlexGrid *grid = VSFlexGrid1();
    const int r = grid->Row();
    // The header row and the question rows hold no option, so a click there chooses nothing.
    if (r <= 0 || r % RowsPerQuestion == 1)
        return;
    // The option's place 1 … 4 (A … D) below its question row.
    const int k = (r + RowsPerQuestion - 1) % RowsPerQuestion;
    // Example: r = 9 gives k = 3 (C) and q = 6, and q / 5 = 1 is the second question, index 1 in
    // the paper.
    const int q = r - k;
    grid->setTextMatrix(q, AnswerColumn, OptionLetters[k - 1]);
    paper().answerChoice(q / RowsPerQuestion, OptionLetters[k - 1]);
    // All four option rows are repainted, so an earlier choice loses its highlight and only the
    // clicked row keeps it.
    for (int option = q + 1; option <= q + int(OptionLetters.size()); ++option)
        grid->setCellBackColor(option, LetterColumn, option, AnswerColumn,
                               option == r ? ChosenOption : OtherOption);
}

bool frmExamSelect::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == VSFlexGrid1() && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        // Returning true keeps the grid from handling the arrow itself and landing on a question
        // row.
        case Qt::Key_Up: moveToOption(-1); return true;
        case Qt::Key_Down: moveToOption(1); return true;
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter: VSFlexGrid1_Click(); return true;
        default: break;
        }
    }
    return QuestionPageFrame::eventFilter(watched, event);
}

void frmExamSelect::moveToOption(int step)
{
    // Past question rows and the header to the next option row; at either end the
    // current row stays. Before any row, Down starts at option A of question 1.
    platform::FlexGrid *grid = VSFlexGrid1();
    // Example: with no current row, Down gives r = 1, a question row, which is skipped to row 2
    // (option A). Up from row 2 reaches 0 and returns.
    int r = qMax(0, grid->Row()) + step;
    while (r > 0 && r < grid->Rows() && r % RowsPerQuestion == 1)
        r += step;
    if (r <= 0 || r >= grid->Rows())
        return;
    // The column is kept when it lies within the option columns; otherwise the cursor goes to the
    // letter column.
    const int col = grid->Col() >= LetterColumn && grid->Col() <= AnswerColumn ? grid->Col() : int(LetterColumn);
    grid->setCurrentCell(r, col);
}

} // namespace exam
