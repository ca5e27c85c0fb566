#pragma once
// Scoring a handed-in paper without its pages: the answers as the two question
// grids hold them, checked against the stored answers, the nine section scores,
// the total and the remark that records them.
#include <QString>
#include <array>
#include <vector>

struct ExamSessionState;

namespace exam {

class ExamConnection;

// One true/false question as its grid row reads: the two check-box cells ("-1" when
// ticked) and the question key.
struct JudgeAnswerCells {
    QString trueCell;
    QString falseCell;
    QString keyCell;
};
// One multiple-choice question: the chosen letter (empty while unanswered) and the key.
struct ChoiceAnswerCells {
    QString letterCell;
    QString keyCell;
};
struct AnswerSheet {
    std::vector<JudgeAnswerCells> judge;     // questions 1 … 20
    std::vector<ChoiceAnswerCells> choice;   // questions 1 … 10
};

int CountUnansweredJudge(const AnswerSheet &sheet);
int CountUnansweredChoice(const AnswerSheet &sheet);

// 2.5 points per right true/false answer, 5 per right choice. A question without an
// answer, without a readable key or whose stored answer cannot be read scores nothing.
double ScoreJudge(ExamConnection *db, const std::vector<JudgeAnswerCells> &answers);
double ScoreChoice(ExamConnection *db, const std::vector<ChoiceAnswerCells> &answers);

// The nine section scores in the order the remark and the total take them: the seven
// assembly sections, then true/false and multiple choice.
using SectionScores = std::array<double, 9>;
SectionScores CollectSectionScores(const ExamSessionState &session, double trueFalseScore, double choiceScore);
// The sum, added in section order.
double TotalScore(const SectionScores &scores);
QString ComposeRemark(const SectionScores &scores);

struct GradedPaper {
    int unansweredJudge = 0;
    int unansweredChoice = 0;
    double trueFalseScore = 0;
    double choiceScore = 0;
    double total = 0;
    QString remark;
};
GradedPaper GradePaper(ExamConnection *db, const AnswerSheet &sheet, const ExamSessionState &session);

} // namespace exam
