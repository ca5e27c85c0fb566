#include "Printing.h"

#include "LongWork.h"
#include "ManagerTexts.h"
#include "PrintDocuments.h"
#include "frmPrintPreview.h"

#include <cstdio>

namespace ostrelin {

namespace {

print::ResultsReport resultsReport(const ReportRequest &request)
{
    print::ResultsReport report;
    report.filterText = request.filter.describe();
    report.headers = reportHeadings();
    bool pending = false;
    for (const GradeRow &row : request.rows) {
        report.rows << reportCells(row);
        pending = pending || row.pending;
    }
    if (pending)
        report.filterText += texts::ReportPendingNote;
    report.summaryText = texts::ReportSummary.arg(summarize(request.rows).describe());
    return report;
}

// Shows a document and, for the real-window check, says where the teacher left it.
void preview(const print::DocumentPainter &paint, const QPageLayout &layout, QWidget *parent)
{
    print::frmPrintPreview window(paint, layout, parent);
    window.exec();
    if (qEnvironmentVariableIsSet("PELLINOR_TRACE"))
        std::fprintf(stderr, "ostrelin preview closed at page %d of %d\n", window.currentPage(), window.pageCount());
}

} // namespace

void previewResults(const ReportRequest &request, QWidget *parent)
{
    const print::ResultsReport report = resultsReport(request);
    preview([report](QPrinter *printer) { print::paintResultsReport(*printer, report); },
            print::resultsReportLayout(), parent);
}

void previewLoginSlips(const SlipRequest &request, QWidget *parent)
{
    print::LoginSlips slips;
    for (const NewPassword &student : request.students)
        slips.slips.append({student.studentId, student.studentName, student.password});
    preview([slips](QPrinter *printer) { print::paintLoginSlips(*printer, slips); }, print::loginSlipsLayout(),
            parent);
}

Outcome writeResultsPdf(const ReportRequest &request, const QString &filePath, QWidget *parent)
{
    LongWork work(parent, texts::WritingPdf);
    const print::PaintOutcome painted = print::writeResultsReportPdf(filePath, resultsReport(request), work.progress());
    Outcome outcome;
    outcome.ok = painted.status == print::PaintStatus::Painted;
    outcome.rows = int(request.rows.size());
    switch (painted.status) {
    case print::PaintStatus::Painted:
        outcome.message = texts::PdfWritten.arg(request.rows.size()).arg(painted.pages).arg(filePath);
        break;
    case print::PaintStatus::Cancelled:
        outcome.message = texts::PdfCancelled;
        break;
    case print::PaintStatus::Failed:
        outcome.message = texts::PdfFailed.arg(filePath, painted.error);
        break;
    }
    return outcome;
}

} // namespace ostrelin
