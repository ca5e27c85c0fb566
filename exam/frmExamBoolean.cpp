#include "frmExamBoolean.h"
#include "ExamPaper.h"
#include "platform/FlexGrid.h"
#include "QuestionDraw.h"
#include "platform/Seams.h"
#include "frmExamBooleanTexts.h"

namespace exam {

using namespace booleanpage;

frmExamBoolean::frmExamBoolean(ExamPaper &paper, QWidget *parent)
    : QuestionPageFrame({Caption, false, Label1, PageNumber, NextPage, QStringLiteral("imgNextPage"), Columns}, paper,
                        parent)
{
    setObjectName(QStringLiteral("frmExamBoolean"));
    platform::FlexGrid *grid = VSFlexGrid1();
    grid->setColCheckBoxes(TrueColumn, true);
    grid->setColCheckBoxes(FalseColumn, true);
    grid->setEditable(true);
    connect(grid, &platform::FlexGrid::BeforeEdit, this, &frmExamBoolean::VSFlexGrid1_BeforeEdit);
    connect(grid, &platform::FlexGrid::AfterEdit, this, &frmExamBoolean::VSFlexGrid1_AfterEdit);
    LoadQuestions();
    showStudentName();
}

void frmExamBoolean::LoadQuestions()
{
    // Drawn at the start of the paper; a bank that could not be read then is tried again.
    paper().drawJudgeAgainIfUnread(platform::seams().randomSeed());
    const PaperQuestions &draw = paper().judge();
    if (!warnWhenNotDrawn(draw.outcome, BankTooSmall))
        return;
    platform::FlexGrid *grid = VSFlexGrid1();
    grid->setRows(1);
    for (int t = 0; t < int(draw.questions.size()); ++t) {
        const DrawnQuestion &question = draw.questions[t];
        grid->AddItem();
        grid->setTextMatrix(t + 1, NumberColumn, QString::number(t + 1));
        grid->setTextMatrix(t + 1, ContentColumn, question.content);
        grid->setTextMatrix(t + 1, KeyColumn, question.key.toString());
        // Shades the row above every odd question: the header and questions 2, 4 … 18.
        if (t % 2 == 0)
            grid->setCellBackColor(t, NumberColumn, t, ContentColumn, ShadedRow);
    }
    grid->FitRowHeights();
}

void frmExamBoolean::imgNextPage_Click() { done(LeftForNextPage); }

void frmExamBoolean::VSFlexGrid1_BeforeEdit(int, int col, bool *cancel)
{
    if (col != TrueColumn && col != FalseColumn)
        *cancel = true;
}

void frmExamBoolean::VSFlexGrid1_AfterEdit(int row, int col)
{
    // A row once answered keeps exactly one tick: a click on the ticked box moves
    // the tick to the other box.
    const int other = col == TrueColumn ? FalseColumn : TrueColumn;
    if (col != TrueColumn && col != FalseColumn)
        return;
    platform::FlexGrid *grid = VSFlexGrid1();
    grid->setTextMatrix(row, other, grid->TextMatrix(row, col) == QLatin1String("-1") ? QString()
                                                                                    : QStringLiteral("-1"));
    paper().answerJudge(row - 1, grid->TextMatrix(row, TrueColumn) == QLatin1String("-1"));
}

} // namespace exam
