#include "ResultsExport.h"

#include "Grades.h"
#include "platform/FileSafety.h"

namespace ostrelin {

Outcome exportGrades(exam::ExamConnection &db, const QString &filePath)
{
    // In the order of the results table and `export --table`: by day, results whose
    // date names no day after all others, then by key.
    GradeTable table(&db);
    if (QString error; !table.select({}, {}, &error)) {
        Outcome outcome;
        outcome.message = error;
        return outcome;
    }
    return exportGradeTable(table, GradeCsv::Stored, filePath);
}

Outcome writeResultsCsv(const QString &filePath, const QString &text, int rows)
{
    Outcome outcome;
    // Results are personal data: readable by the teacher alone, and written beside
    // the name and renamed into place, never through a link at it.
    if (QString why; !platform::writeFileReplacing(filePath, text.toUtf8(), &why, 0600)) {
        outcome.message = QStringLiteral("没有导出：%1").arg(why);
        return outcome;
    }
    outcome.ok = true;
    outcome.rows = rows;
    outcome.message = QStringLiteral("已导出 %1 条成绩到 %2。").arg(rows).arg(filePath);
    return outcome;
}

} // namespace ostrelin
