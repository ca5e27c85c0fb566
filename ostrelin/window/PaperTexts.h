#pragma once
// The words of a student's paper as the teachers' window shows and prints it, and
// of the bank tab's counts of how each question was answered.
#include <QString>
#include <QStringList>

namespace ostrelin::texts {

inline const QString ViewPaper = QStringLiteral("查看试卷(&V)");
inline const QString PaperTitle = QStringLiteral("试卷 %1");   // the result's key
inline const QString PaperPrintTitle = QStringLiteral("汽车自动变速器考试试卷");
// %1 number, %2 name (or NoName), %3 date, %4 total, %5 full marks.
inline const QString PaperHead = QStringLiteral("学号：%1　姓名：%2　考试日期：%3　总分：%4 分（满分 %5 分）");
inline const QString PaperKey = QStringLiteral("成绩编号：%1");
inline const QString NoName = QStringLiteral("（不在考生名单中）");
inline const QString SectionsHeading = QStringLiteral("各部分成绩");
// The sections' names over their scores in the window, short as the results table has them.
inline const QStringList SectionShortNames = {QStringLiteral("行星齿轮"), QStringLiteral("C2"),
                                              QStringLiteral("差速器"),   QStringLiteral("C4"),
                                              QStringLiteral("C1C3"),     QStringLiteral("总成"),
                                              QStringLiteral("变矩器"),   QStringLiteral("判断题"),
                                              QStringLiteral("选择题")};
inline const QStringList SectionHeadings = {QStringLiteral("部分"), QStringLiteral("得分"), QStringLiteral("满分")};
// The remark could not be read as the nine scores: it is shown as it stands.
inline const QString RemarkAsStored = QStringLiteral("备注（无法分出各部分成绩）：%1");
inline const QString JudgeHeading = QStringLiteral("判断题　%1");   // the right count
inline const QString ChoiceHeading = QStringLiteral("选择题　%1");
inline const QString JudgeTab = QStringLiteral("判断题（%1）");
inline const QString ChoiceTab = QStringLiteral("选择题（%1）");
inline const QStringList QuestionHeadings = {QStringLiteral("题号"), QStringLiteral("题目"), QStringLiteral("作答"),
                                             QStringLiteral("正确答案"), QStringLiteral("判定")};
inline const QString QuestionsHeading = QStringLiteral("逐题记录");
inline const QString NoQuestions = QStringLiteral("这份成绩是在保存答卷之前的版本中交的，没有逐题记录。");
inline const QString PaperPending =
    QStringLiteral("这条成绩还暂存在本机日志中，尚未交入数据库；交入数据库后才能查看试卷。");
inline const QString PaperPdfWritten = QStringLiteral("已把试卷写成 PDF（%1 页）：%2");
inline const QString Close = QStringLiteral("关闭(&C)");

// The bank tab: per question, papers it was drawn in, of those answered right, and the share.
inline const QStringList StatsHeadings = {QStringLiteral("抽到次数"), QStringLiteral("答对次数"),
                                          QStringLiteral("答对率")};
inline const QString StatsTip = QStringLiteral("这道题在已交的试卷中被抽到 %1 次，答对 %2 次");

} // namespace ostrelin::texts
