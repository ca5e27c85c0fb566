#pragma once
// The texts of handing in the paper: the summary of unanswered questions, the
// remark that records each section's score, and what the student is told when the
// result cannot go straight into the database.
#include <QString>
#include <array>

namespace exam::gradingtexts {

// Summary: UnansweredJudge + count + CR LF + UnansweredChoice + count + CR LF + the
// hand-in question of every page.
inline const QString UnansweredJudge = QStringLiteral("是非题未答数量：");
inline const QString UnansweredChoice = QStringLiteral("选择题未答数量：");

// The remark is, for each of the nine sections in this order, its text before the
// score, the score, and its text after the score (which names the full marks).
struct RemarkSection {
    QString before;
    QString after;
};
inline const std::array<RemarkSection, 9> RemarkSections{{
    {QStringLiteral("考试各个部分成绩：行星齿轮装配（"), QStringLiteral("分/60分）")},   // Planetary
    {QStringLiteral("C2总成装配（"), QStringLiteral("分/120分）")},   // C2
    {QStringLiteral("差速器装配（"), QStringLiteral("分/120分）")},   // Differential
    {QStringLiteral("C4总成装配（"), QStringLiteral("分/75分）")},   // C4
    {QStringLiteral("C1C3总成装配（"), QStringLiteral("分/225分）")},   // C1C3
    {QStringLiteral("总成装配（"), QStringLiteral("分/180分）")},   // Transaxle
    {QStringLiteral("变矩器装配（"), QStringLiteral("分/75分）")},   // TorqueConverter
    {QStringLiteral("判断题（"), QStringLiteral("分/50分）")},   // TrueFalse
    {QStringLiteral("选择题（"), QStringLiteral("分/50分）")},   // Choice
}};

// The database could not take the result, the journal on this computer did.
inline const QString ResultJournaled = QStringLiteral("考试数据库暂时无法写入，你的成绩已经保存在本机，将在数据库恢复后自动补交。请联系监考老师。");
// Neither could: followed by a line break, the student number, the total and the
// remark, for the invigilator to write down.
// The classroom server refused the sheet itself (its sitting unknown to it, or opened
// before sittings had hand-in secrets): it is kept, but only the teacher can see to it.
inline const QString ResultRefusedByServer =
    QStringLiteral("考试数据库服务器拒收了这份答卷，成绩已经保存在本机，但不会自动补交。请立即联系监考老师。");
inline const QString ResultLost = QStringLiteral("成绩无法保存！请不要离开，立即联系监考老师。");
inline const QString LostStudentLabel = QStringLiteral("学号：");
inline const QString LostTotalLabel = QStringLiteral("总分：");
// On a classroom server's exam computer the answer keys stay on the server: in place of
// the total (which this computer cannot grade), followed by the seven assembly
// sections; the answers given follow in the message's detail.
inline const QString LostGradedByServer =
    QStringLiteral("判断题和选择题由服务器评分，本机不知道标准答案，所以这里不显示总分。");
inline const QString LostJudgeAnswers = QStringLiteral("判断题作答：");
inline const QString LostChoiceAnswers = QStringLiteral("选择题作答：");
inline const QString LostJudgeTrue = QStringLiteral("对");
inline const QString LostJudgeFalse = QStringLiteral("错");
inline const QString LostUnanswered = QStringLiteral("未答");
// After the lost message: the paper stays open in memory and is tried again.
inline const QString LostRetryQuestion =
    QStringLiteral("答卷仍保留在程序中。请监考老师排除故障（例如磁盘已满、数据库服务器断开）后按“是”再试一次；"
                   "按“否”则程序运行期间每半分钟自动再试，请不要关闭程序。");

} // namespace exam::gradingtexts
