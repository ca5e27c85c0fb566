/*
 * Fills an exam database for the management tests. It imports the demo students, true/false bank
 * and choice bank from the demo CSV files, then inserts four results for three students. Any
 * failed read, import or insert aborts the test run through qFatal instead of failing a single
 * test. remarkOf builds the remark text with the nine section scores, in the same order as the
 * section maxima.
 */
#pragma once
// The demo files and a few results, for the management tests.
#include "exam/ExamConnection.h"
#include "tests/exam/ExamTestDb.h"
#include "ostrelin/Import.h"

#include <QFile>
#include <QString>

// OSTRELIN_DEMO_FOLDER is joined to "/" as a string literal, so it must be a quoted path macro. A
// missing file aborts the run.
inline QByteArray demoCsv(const QString &name)
{
    QFile file(QStringLiteral(OSTRELIN_DEMO_FOLDER "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no demo file %s", qPrintable(name));
    return file.readAll();
}

inline QList<ostrelin::DemoFile> demoFiles()
{
    return {{ostrelin::ImportKind::Students, demoCsv(QStringLiteral("students.csv"))},
            {ostrelin::ImportKind::Judge, demoCsv(QStringLiteral("judge.csv"))},
            {ostrelin::ImportKind::Select, demoCsv(QStringLiteral("select.csv"))}};
}

// The grading's remark for nine section scores.
inline QString remarkOf(const QList<double> &s)
{
    // 'g' with 10 significant digits prints 47.5 as "47.5" and 45 as "45", with no trailing zeros.
    auto n = [](double v) { return QString::number(v, 'g', 10); };
    return QStringLiteral("考试各个部分成绩：行星齿轮装配（%1分/60分）C2总成装配（%2分/120分）差速器装配（%3分/120分）"
                          "C4总成装配（%4分/75分）C1C3总成装配（%5分/225分）总成装配（%6分/180分）变矩器装配（%7分/75分）"
                          "判断题（%8分/50分）选择题（%9分/50分）")
        .arg(n(s[0]), n(s[1]), n(s[2]), n(s[3]), n(s[4]), n(s[5]), n(s[6]), n(s[7]), n(s[8]));
}

// The demo students and banks, and four results of three students on three days
// (dates in the forms the database takes as the same day).
inline void fillDemo(exam::ExamConnection &db)
{
    for (const ostrelin::DemoFile &file : demoFiles()) {
        const ostrelin::Outcome outcome = ostrelin::importCsv(db, file.kind, file.csvUtf8);
        if (!outcome.ok)
            qFatal("demo import: %s", qPrintable(outcome.message));
    }
    // Paper '01' and the sum 955 are fixed for every row. 955 is the total of the nine section
    // maxima: 60+120+120+75+225+180+75+50+50.
    const QString insert = QStringLiteral(
        "insert into tblGrade(Grade_Id,Student_Id,ExamPaper_Id,Test_Date,ExamPaperSumGrade,TestSumGrade,Remark) "
        "values(?,?,'01',?,955,?,?)");
    // Each total equals its remark's scores summed, e.g. 45+100+120+75+200+150+60+47.5+45 = 842.5.
    mustExecute(db, insert, {"CJ-2026-03-02-1", "2026001", "2026-03-02", 842.5,
                             remarkOf({45, 100, 120, 75, 200, 150, 60, 47.5, 45})});
    mustExecute(db, insert, {"CJ-2026-03-02-2", "2026002", "2026/03/02", 600,
                             remarkOf({30, 60, 100, 50, 150, 120, 40, 25, 25})});
    mustExecute(db, insert, {"CJ-2026-04-10-1", "2026001", "2026/4/10", 900,
                             remarkOf({60, 120, 120, 75, 200, 150, 75, 50, 50})});
    // The last row has a remark that is not in the section format and a date with a time of day.
    mustExecute(db, insert, {"CJ-2026-05-01-1", "2026003", "2026-05-01 09:30:00", 300, QStringLiteral("旧格式的备注")});
}
