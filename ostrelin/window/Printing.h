#pragma once
// What the teachers' window prints: the results shown as the results report, and
// students' login slips, each previewed, printed or written to PDF.
#include "ostrelin/Grades.h"
#include "ostrelin/Records.h"

#include <QList>
#include <QString>

class QWidget;

namespace ostrelin {

// The report of the rows shown under the filter that chose them.
struct ReportRequest {
    QList<GradeRow> rows;
    GradeFilter filter;
};
struct SlipRequest {
    QList<NewPassword> students;
};

// Shows the document in the print preview, modally over `parent`.
void previewResults(const ReportRequest &request, QWidget *parent);
void previewLoginSlips(const SlipRequest &request, QWidget *parent);

// Writes the document as a PDF file, showing progress with a cancel button.
Outcome writeResultsPdf(const ReportRequest &request, const QString &filePath, QWidget *parent);
Outcome writeLoginSlipsPdf(const SlipRequest &request, const QString &filePath, QWidget *parent);

} // namespace ostrelin
