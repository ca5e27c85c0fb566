#include "Grades.h"

#include "Csv.h"
#include "ExamConnection.h"
#include "ExamStatements.h"
#include "GradingTexts.h"
#include "ResultJournal.h"

#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

namespace ostrelin {

namespace {

// The full marks each section's text after the score names ("分/60分）" → 60).
double fullMarksOf(const QString &after)
{
    static const QRegularExpression marks(QStringLiteral("/(\\d+)分"));
    return marks.match(after).captured(1).toDouble();
}

// A stored date in any of the forms the exam database takes as the same day
// ("2003-11-03", "2003/11/3", "2003-11-03 10:15:00"), or a date the engine gave as one.
QDate readDate(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    static const QRegularExpression day(QStringLiteral("^\\s*(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})(?:[ T].*)?$"));
    const QRegularExpressionMatch m = day.match(value.toString());
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

QString numberText(double value)
{
    return exam::formatNumber(value);
}

} // namespace

std::optional<SectionScores> splitRemark(const QString &remark)
{
    static const QRegularExpression number(QStringLiteral("^\\d+(\\.\\d+)?"));
    SectionScores scores{};
    qsizetype at = 0;
    for (std::size_t s = 0; s < exam::gradingtexts::RemarkSections.size(); ++s) {
        const exam::gradingtexts::RemarkSection &section = exam::gradingtexts::RemarkSections[s];
        if (!remark.mid(at).startsWith(section.before))
            return std::nullopt;
        at += section.before.size();
        const QRegularExpressionMatch m = number.match(remark.mid(at));
        if (!m.hasMatch())
            return std::nullopt;
        scores[s] = m.captured(0).toDouble();
        at += m.capturedLength(0);
        if (!remark.mid(at).startsWith(section.after) || scores[s] > fullMarksOf(section.after))
            return std::nullopt;
        at += section.after.size();
    }
    if (at != remark.size())
        return std::nullopt;
    return scores;
}

bool loadGrades(exam::ExamConnection &db, QList<GradeRow> *rows, QString *error)
{
    rows->clear();
    exam::ExamCursor grades = db.openCursor(QStringLiteral(
        "select g.Grade_Id, g.Student_Id, s.StudentName, g.Test_Date, g.TestSumGrade, g.ExamPaperSumGrade, g.Remark "
        "from tblGrade g left join tblStudent s on s.Student_Id = g.Student_Id "
        "order by g.Test_Date, len(g.Grade_Id), g.Grade_Id"));
    if (!grades.isOpen()) {
        *error = QStringLiteral("读不出成绩：%1").arg(grades.error());
        return false;
    }
    for (; !grades.eof(); grades.moveNext()) {
        GradeRow row;
        row.gradeId = grades.value(QStringLiteral("Grade_Id")).toString();
        row.studentId = grades.value(QStringLiteral("Student_Id")).toString();
        row.studentName = grades.value(QStringLiteral("StudentName")).toString();
        const QVariant date = grades.value(QStringLiteral("Test_Date"));
        row.date = readDate(date);
        row.dateText = row.date.isValid() ? row.date.toString(Qt::ISODate) : date.toString();
        row.total = grades.value(QStringLiteral("TestSumGrade")).toDouble();
        row.fullMarks = grades.value(QStringLiteral("ExamPaperSumGrade")).toDouble();
        row.remark = grades.value(QStringLiteral("Remark")).toString();
        row.sections = splitRemark(row.remark);
        rows->append(row);
    }
    grades.close();

    const QList<exam::JournalEntry> pending = exam::pendingJournalEntries(db.path());
    QHash<QString, QString> names;
    for (const exam::JournalEntry &entry : pending) {
        GradeRow row;
        row.pending = true;
        row.studentId = entry.result.studentId;
        if (!names.contains(row.studentId.toLower())) {
            exam::ExamCursor student = db.openCursor(
                QStringLiteral("select StudentName from tblStudent where Student_Id = ?"), {row.studentId});
            names.insert(row.studentId.toLower(),
                         student.isOpen() && !student.eof() ? student.value(QStringLiteral("StudentName")).toString()
                                                            : QString());
        }
        row.studentName = names.value(row.studentId.toLower());
        row.date = entry.result.date;
        row.dateText = row.date.toString(Qt::ISODate);
        row.total = entry.result.total;
        row.remark = entry.result.remark;
        row.sections = splitRemark(row.remark);
        rows->append(row);
    }
    return true;
}

QString GradeFilter::describe() const
{
    if (isEmpty())
        return QStringLiteral("全部成绩");
    QStringList parts;
    if (from.isValid() || to.isValid())
        parts << QStringLiteral("考试日期 %1 至 %2")
                     .arg(from.isValid() ? from.toString(Qt::ISODate) : QStringLiteral("最早"),
                          to.isValid() ? to.toString(Qt::ISODate) : QStringLiteral("最近"));
    if (!studentId.isEmpty())
        parts << QStringLiteral("学号含“%1”").arg(studentId);
    if (!name.isEmpty())
        parts << QStringLiteral("姓名含“%1”").arg(name);
    return parts.join(QStringLiteral("，"));
}

bool matches(const GradeRow &row, const GradeFilter &filter)
{
    // A row whose date cannot be read is kept out of any date range rather than guessed into one.
    if ((filter.from.isValid() || filter.to.isValid()) && !row.date.isValid())
        return false;
    if (filter.from.isValid() && row.date < filter.from)
        return false;
    if (filter.to.isValid() && row.date > filter.to)
        return false;
    if (!filter.studentId.trimmed().isEmpty()
        && !row.studentId.contains(filter.studentId.trimmed(), Qt::CaseInsensitive))
        return false;
    if (!filter.name.trimmed().isEmpty() && !row.studentName.contains(filter.name.trimmed(), Qt::CaseInsensitive))
        return false;
    return true;
}

QList<GradeRow> filterGrades(const QList<GradeRow> &rows, const GradeFilter &filter)
{
    QList<GradeRow> shown;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(shown),
                 [&filter](const GradeRow &row) { return matches(row, filter); });
    return shown;
}

GradeSummary summarize(const QList<GradeRow> &rows)
{
    GradeSummary summary;
    summary.count = int(rows.size());
    if (rows.isEmpty())
        return summary;
    double sum = 0;
    summary.highest = rows.first().total;
    for (const GradeRow &row : rows) {
        sum += row.total;
        summary.highest = std::max(summary.highest, row.total);
    }
    summary.mean = sum / double(rows.size());
    return summary;
}

QString GradeSummary::describe() const
{
    return QStringLiteral("%1 条成绩　平均分 %2　最高分 %3")
        .arg(count)
        .arg(numberText(qRound(mean * 10) / 10.0), numberText(highest));
}

QStringList gradeHeadings()
{
    return {QStringLiteral("成绩编号"), QStringLiteral("学号"),   QStringLiteral("姓名"),  QStringLiteral("考试日期"),
            QStringLiteral("行星齿轮"), QStringLiteral("C2"),     QStringLiteral("差速器"), QStringLiteral("C4"),
            QStringLiteral("C1C3"),     QStringLiteral("总成"),   QStringLiteral("变矩器"), QStringLiteral("判断题"),
            QStringLiteral("选择题"),   QStringLiteral("总分"),   QStringLiteral("备注")};
}

QStringList gradeCells(const GradeRow &row)
{
    QStringList cells{row.pending ? QStringLiteral("（未交入数据库）") : row.gradeId, row.studentId,
                      row.studentName, row.dateText};
    for (std::size_t s = 0; s < 9; ++s)
        cells << (row.sections ? numberText((*row.sections)[s]) : QString());
    cells << numberText(row.total);
    // The remark itself only where it could not be split: the columns already say the rest.
    cells << (row.sections ? QString() : row.remark);
    return cells;
}

QStringList reportHeadings()
{
    return gradeHeadings().mid(1, 13);
}

QStringList reportCells(const GradeRow &row)
{
    QStringList cells = gradeCells(row).mid(1, 13);
    if (row.pending)
        cells[2] += PendingMark;
    return cells;
}

Outcome exportGradeRows(const QList<GradeRow> &rows, const QString &filePath)
{
    Outcome outcome;
    QString text = QString(QChar(0xFEFF)) + csvLine(gradeHeadings());
    for (const GradeRow &row : rows)
        text += csvLine(gradeCells(row));
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        outcome.message = QStringLiteral("不能写文件“%1”：%2").arg(filePath, file.errorString());
        return outcome;
    }
    outcome.ok = true;
    outcome.rows = int(rows.size());
    outcome.message = QStringLiteral("已导出 %1 条成绩到 %2。").arg(rows.size()).arg(filePath);
    return outcome;
}

} // namespace ostrelin
