#pragma once
// The results as the teachers' window shows them: every row of tblGrade and every
// result still waiting in the local journal, the nine section scores read back out
// of the remark, filtered by date, student number and name, and summed up.
#include "Ostrelin.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace exam {
class ExamConnection;
}

namespace ostrelin {

using SectionScores = std::array<double, 9>;

// The nine section scores of a remark written by the grading, in its order
// (planetary … multiple choice). Nothing when the remark is not in that form
// (another text, a section missing or out of order, a score that is no number,
// negative or above the section's full marks).
std::optional<SectionScores> splitRemark(const QString &remark);

struct GradeRow {
    QString gradeId;        // empty for a result still in the journal
    QString studentId;
    QString studentName;    // empty when the number is not in tblStudent
    QDate date;             // invalid when the stored date is not a date
    QString dateText;       // the date as stored
    double total = 0;
    double fullMarks = 955;
    QString remark;
    std::optional<SectionScores> sections;
    bool pending = false;   // waiting in the local journal, not yet in the database
};

// Every result, in date and key order, then the journal's results of the same
// database. False with the reason when tblGrade cannot be read.
bool loadGrades(exam::ExamConnection &db, QList<GradeRow> *rows, QString *error);

struct GradeFilter {
    QDate from;             // invalid: no lower bound
    QDate to;               // invalid: no upper bound
    QString studentId;      // part of the number, without regard to case; empty: any
    QString name;           // part of the name; empty: any
    bool isEmpty() const { return !from.isValid() && !to.isValid() && studentId.isEmpty() && name.isEmpty(); }
    // The filter in words, for the head of a printed report.
    QString describe() const;
};

bool matches(const GradeRow &row, const GradeFilter &filter);
QList<GradeRow> filterGrades(const QList<GradeRow> &rows, const GradeFilter &filter);

struct GradeSummary {
    int count = 0;
    double mean = 0;      // 0 when there are no rows
    double highest = 0;   // 0 when there are no rows
    // "N 条成绩　平均分 M　最高分 H", the mean to one decimal place.
    QString describe() const;
};
GradeSummary summarize(const QList<GradeRow> &rows);

// The column headings of the results table and of its exports, and one row's cells.
QStringList gradeHeadings();
QStringList gradeCells(const GradeRow &row);

// The printed report's columns (number, name, date, the nine section scores, the
// total) and one row's cells; the date of a result still in the journal carries
// PendingMark, which the report's head explains.
inline const QString PendingMark = QStringLiteral("*");
QStringList reportHeadings();
QStringList reportCells(const GradeRow &row);

// Writes rows (what the window shows) as a CSV file: the headings, then one line a
// row. The file appears only once complete.
Outcome exportGradeRows(const QList<GradeRow> &rows, const QString &filePath);

} // namespace ostrelin
