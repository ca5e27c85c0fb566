/*
 * Grades a handed-in paper from its drawn questions and the session state alone. GradePaper counts
 * the unanswered questions of each page, scores the true/false and choice pages by their right
 * answers, puts those after the seven assembly scores taken from the session, then sums the nine
 * scores and writes them into a remark.
 */
#include "ExamScoring.h"
#include "ExamSession.h"
#include "ExamStatements.h"
#include "GradingTexts.h"

#include <algorithm>

namespace exam {

int CountUnanswered(const std::vector<DrawnQuestion> &questions, int questionsOnPage)
{
    const auto answered = std::count_if(questions.begin(), questions.end(),
                                        [](const DrawnQuestion &question) { return question.answered(); });
    // An empty vector on a 20-question page gives 20, and qMax keeps the count from going below 0.
    return qMax(0, questionsOnPage - int(answered));
}

namespace {

double rightAnswers(const std::vector<DrawnQuestion> &questions)
{
    return double(std::count_if(questions.begin(), questions.end(),
                                [](const DrawnQuestion &question) { return question.isRight(); }));
}

} // namespace

double ScoreJudge(const std::vector<DrawnQuestion> &questions)
{
    // For example, 14 right true/false answers score 2.5 × 14 = 35.
    return PointsPerJudge * rightAnswers(questions);
}

double ScoreChoice(const std::vector<DrawnQuestion> &questions)
{
    return PointsPerChoice * rightAnswers(questions);
}

SectionScores CollectSectionScores(const ExamSessionState &session, double trueFalseScore, double choiceScore)
{
    return {session.PlanetaryScore, session.C2Score,        session.DifferentialScore,
            session.C4Score,        session.C1C3Score,      session.TransaxleScore,
            session.TorqueConverterScore, trueFalseScore,   choiceScore};
}

double TotalScore(const SectionScores &scores)
{
    double total = 0;
    for (double score : scores)
        total += score;
    return total;
}

QString ComposeRemark(const SectionScores &scores)
{
    QString remark;
    // Each score is set between the texts of the RemarkSections entry with the same index, so that
    // table must follow SectionScores order.
    for (size_t i = 0; i < scores.size(); ++i)
        remark += gradingtexts::RemarkSections[i].before + formatNumber(scores[i])
                  + gradingtexts::RemarkSections[i].after;
    return remark;
}

GradedPaper GradePaper(const std::vector<DrawnQuestion> &judge, const std::vector<DrawnQuestion> &choice,
                       const ExamSessionState &session)
{
    GradedPaper paper;
    paper.unansweredJudge = CountUnanswered(judge, JudgeQuestionCount);
    paper.unansweredChoice = CountUnanswered(choice, SelectQuestionCount);
    // The total and the remark both read paper.sections, so these sections must be collected
    // before either is computed.
    paper.sections = CollectSectionScores(session, ScoreJudge(judge), ScoreChoice(choice));
    paper.total = TotalScore(paper.sections);
    paper.remark = ComposeRemark(paper.sections);
    return paper;
}

} // namespace exam
