#pragma once
// The results as a CSV file: tblGrade's seven columns as stored. The results table
// of the teachers' window is exported through the same writer (Grades.h).
#include "Outcome.h"

#include <QString>

namespace exam {
class ExamConnection;
}

namespace ostrelin {

// The results (tblGrade) as a CSV file with a header row, in date and key order.
Outcome exportGrades(exam::ExamConnection &db, const QString &filePath);
// Writes a results CSV of `rows` rows: owner-readable only, through a temporary file.
Outcome writeResultsCsv(const QString &filePath, const QString &text, int rows);

} // namespace ostrelin
