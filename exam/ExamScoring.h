#pragma once
// Scoring a handed-in paper from the paper alone: the answers as the student gave
// them, checked against the right answers drawn with the questions, the nine section
// scores, the total and the remark that records them. Nothing here reads a database.
#include "QuestionDraw.h"

#include <QString>
#include <array>
#include <vector>

struct ExamSessionState;

namespace exam {

inline constexpr double PointsPerJudge = 2.5;
inline constexpr double PointsPerChoice = 5;

// The questions of a page left unanswered: a page whose bank was too small shows none
// of its `questionsOnPage`, and all of them count.
int CountUnanswered(const std::vector<DrawnQuestion> &questions, int questionsOnPage);

// 2.5 points per right true/false answer, 5 per right choice. A question without an
// answer, or whose right answer is unknown, scores nothing.
double ScoreJudge(const std::vector<DrawnQuestion> &questions);
double ScoreChoice(const std::vector<DrawnQuestion> &questions);

// The nine section scores in the order the remark and the total take them: the seven
// assembly sections, then true/false and multiple choice.
using SectionScores = std::array<double, 9>;
inline constexpr int AssemblySectionCount = 7;
// The full marks of each section, in the same order; they add up to the paper's 955.
inline constexpr SectionScores SectionFullMarks{60, 120, 120, 75, 225, 180, 75, 50, 50};
SectionScores CollectSectionScores(const ExamSessionState &session, double trueFalseScore, double choiceScore);
// The sum, added in section order.
double TotalScore(const SectionScores &scores);
QString ComposeRemark(const SectionScores &scores);

struct GradedPaper {
    int unansweredJudge = 0;
    int unansweredChoice = 0;
    SectionScores sections{};
    double total = 0;
    QString remark;
    double trueFalseScore() const { return sections[7]; }
    double choiceScore() const { return sections[8]; }
};
GradedPaper GradePaper(const std::vector<DrawnQuestion> &judge, const std::vector<DrawnQuestion> &choice,
                       const ExamSessionState &session);

} // namespace exam
