#include "ExamScoring.h"
#include "ExamConnection.h"
#include "ExamSession.h"
#include "ExamStatements.h"
#include "GradingTexts.h"

#include <optional>

namespace exam {

namespace {

const QString Ticked = QStringLiteral("-1");
constexpr double PointsPerJudge = 2.5;
constexpr double PointsPerChoice = 5;

// A question key cell read as a number; none for an empty or non-numeric cell (a
// page whose bank was too small has no questions, so no keys).
std::optional<double> questionKey(const QString &cell)
{
    bool ok = false;
    const double key = cell.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(key) : std::nullopt;
}

// The stored answer of one question as text ("1", "0", "B"); a number 1 reads "1".
std::optional<QString> storedAnswer(ExamConnection *db, const QString &sql)
{
    ExamCursor cursor = db->openCursor(sql);
    if (!cursor.isOpen() || cursor.eof())
        return std::nullopt;
    const QVariant value = cursor.value(QStringLiteral("Result"));
    cursor.close();
    if (value.isNull())
        return std::nullopt;
    return value.toString().trimmed();
}

} // namespace

int CountUnansweredJudge(const AnswerSheet &sheet)
{
    int count = 0;
    for (const JudgeAnswerCells &row : sheet.judge)
        if (row.trueCell.isEmpty() && row.falseCell.isEmpty())
            ++count;
    return count;
}

int CountUnansweredChoice(const AnswerSheet &sheet)
{
    int count = 0;
    for (const ChoiceAnswerCells &row : sheet.choice)
        if (row.letterCell.isEmpty())
            ++count;
    return count;
}

double ScoreJudge(ExamConnection *db, const std::vector<JudgeAnswerCells> &answers)
{
    double score = 0;
    for (const JudgeAnswerCells &row : answers) {
        QString answer;   // "1" for true, "0" for false, empty for none
        if (row.trueCell == Ticked)
            answer = QStringLiteral("1");
        else if (row.falseCell == Ticked)
            answer = QStringLiteral("0");
        const std::optional<double> key = questionKey(row.keyCell);
        if (answer.isEmpty() || !key || !db)
            continue;
        if (storedAnswer(db, statements::judgeAnswer(*key)) == answer)
            score += PointsPerJudge;
    }
    return score;
}

double ScoreChoice(ExamConnection *db, const std::vector<ChoiceAnswerCells> &answers)
{
    static const QStringList letters{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                     QStringLiteral("D")};
    double score = 0;
    for (const ChoiceAnswerCells &row : answers) {
        const std::optional<double> key = questionKey(row.keyCell);
        if (!letters.contains(row.letterCell) || !key || !db)
            continue;
        if (storedAnswer(db, statements::selectAnswer(*key)) == row.letterCell)
            score += PointsPerChoice;
    }
    return score;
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
    for (size_t i = 0; i < scores.size(); ++i)
        remark += gradingtexts::RemarkSections[i].before + formatNumber(scores[i])
                  + gradingtexts::RemarkSections[i].after;
    return remark;
}

GradedPaper GradePaper(ExamConnection *db, const AnswerSheet &sheet, const ExamSessionState &session)
{
    GradedPaper paper;
    paper.unansweredJudge = CountUnansweredJudge(sheet);
    paper.unansweredChoice = CountUnansweredChoice(sheet);
    paper.trueFalseScore = ScoreJudge(db, sheet.judge);
    paper.choiceScore = ScoreChoice(db, sheet.choice);
    const SectionScores scores = CollectSectionScores(session, paper.trueFalseScore, paper.choiceScore);
    paper.total = TotalScore(scores);
    paper.remark = ComposeRemark(scores);
    return paper;
}

} // namespace exam
