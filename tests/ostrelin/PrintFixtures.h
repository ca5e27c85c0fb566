#pragma once
// Documents to print in the tests, and reading a PDF back with poppler's tools.
#include "ostrelin/print/PrintDocuments.h"

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace printtest {

// The results table's headings: number, name, date, the nine sections, total.
inline QStringList resultHeaders()
{
    return {QStringLiteral("学号"), QStringLiteral("姓名"), QStringLiteral("考试日期"),
            QStringLiteral("行星齿轮装配"), QStringLiteral("C2总成装配"), QStringLiteral("差速器装配"),
            QStringLiteral("C4总成装配"), QStringLiteral("C1C3总成装配"), QStringLiteral("总成装配"),
            QStringLiteral("变矩器装配"), QStringLiteral("判断题"), QStringLiteral("选择题"), QStringLiteral("总分")};
}

// Student numbers R0001, R0002, … ; `longName` gives row `longRow` a name that wraps.
inline QString studentNumber(int i) { return QStringLiteral("R%1").arg(i + 1, 4, 10, QLatin1Char('0')); }

inline ostrelin::print::ResultsReport makeReport(int rows, const QString &longName = {}, int longRow = -1)
{
    ostrelin::print::ResultsReport report;
    report.filterText = QStringLiteral("日期 2026-06-01 至 2026-06-30");
    report.headers = resultHeaders();
    const QStringList names{QStringLiteral("王浩然"), QStringLiteral("李思琪"), QStringLiteral("欧阳明"),
                            QStringLiteral("张伟")};
    for (int i = 0; i < rows; ++i) {
        report.rows << QStringList{studentNumber(i), i == longRow ? longName : names[i % names.size()],
                                   QStringLiteral("2026-06-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                                   QStringLiteral("45"), QStringLiteral("100"), QStringLiteral("120"),
                                   QStringLiteral("75"), QStringLiteral("200"), QStringLiteral("150"),
                                   QStringLiteral("60"), QStringLiteral("47.5"), QStringLiteral("45"),
                                   QStringLiteral("842.5")};
    }
    return report;
}

inline ostrelin::print::LoginSlips makeSlips(int count)
{
    ostrelin::print::LoginSlips slips;
    for (int i = 0; i < count; ++i)
        slips.slips << ostrelin::print::LoginSlip{QStringLiteral("S%1").arg(i + 1, 3, 10, QLatin1Char('0')),
                                                  QStringLiteral("学生%1").arg(i + 1),
                                                  QStringLiteral("pw%1x").arg(i + 1, 3, 10, QLatin1Char('0'))};
    return slips;
}

// The output of a poppler tool, empty when it could not run.
inline QString runTool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The page count pdfinfo reads from the file, -1 when it cannot.
inline int pdfPageCount(const QString &file)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(runTool(QStringLiteral("pdfinfo"), {file}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The text of one page (1-based) in the order it was drawn.
inline QString pdfPageText(const QString &file, int page)
{
    return runTool(QStringLiteral("pdftotext"),
                   {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-f"),
                    QString::number(page), QStringLiteral("-l"), QString::number(page), file, QStringLiteral("-")});
}

} // namespace printtest
