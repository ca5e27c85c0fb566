/*
 * Turns the teachers' window's requests into print documents and shows, prints or writes them as
 * PDF. resultsReport and loginSlips build the documents from a ReportRequest or SlipRequest. The
 * preview functions build a document once, copy it into the painting lambda that frmPrintPreview
 * calls for every page it draws, and pass a save callback that writes the PDF through the matching
 * write function. Each write function paints under a LongWork progress with a cancel button and
 * turns the painter's PaintOutcome into an Outcome through pdfOutcome.
 */
#include "Printing.h"

#include "LongWork.h"
#include "ManagerTexts.h"
#include "ostrelin/print/PrintDocuments.h"
#include "ostrelin/print/frmPrintPreview.h"

#include <cstdio>

namespace ostrelin {

namespace {

print::ResultsReport resultsReport(const ReportRequest &request)
{
    print::ResultsReport report;
    report.filterText = request.filter.describe();
    report.headers = reportHeadings();
    // Set when any row is pending, so the note is added once however many rows are pending.
    bool pending = false;
    for (const GradeRow &row : request.rows) {
        report.rows << reportCells(row);
        pending = pending || row.pending;
    }
    if (pending)
        report.filterText += texts::ReportPendingNote;
    // The summary covers every row of the request, pending ones included.
    report.summaryText = texts::ReportSummary.arg(summarize(request.rows).describe());
    return report;
}

// Shows a document and, for the real-window check, says where the teacher left it.
// A computer without a printer is offered the document as PDF.
void preview(const print::DocumentPainter &paint, const QPageLayout &layout, QWidget *parent,
             const std::function<Outcome(const QString &path)> &savePdf)
{
    // savePdf is captured by reference; this holds because exec() is modal and returns before
    // preview does. The Outcome is narrowed to the preview's SavedPdf, its ok flag and message.
    print::frmPrintPreview window(paint, layout, parent, [&savePdf](const QString &path) {
        const Outcome saved = savePdf(path);
        return print::SavedPdf{saved.ok, saved.message};
    });
    window.exec();
    // Only when PELLINOR_TRACE is set: the page shown when the preview closed, and the page count,
    // go to stderr.
    if (qEnvironmentVariableIsSet("PELLINOR_TRACE"))
        std::fprintf(stderr, "ostrelin preview closed at page %d of %d\n", window.currentPage(), window.pageCount());
}

print::LoginSlips loginSlips(const SlipRequest &request)
{
    print::LoginSlips slips;
    // One slip per student, in the request's order.
    for (const NewPassword &student : request.students)
        slips.slips.append({student.studentId, student.studentName, student.password});
    return slips;
}

Outcome pdfOutcome(const print::PaintOutcome &painted, const QString &written, const QString &filePath)
{
    Outcome outcome;
    // Only a fully painted document counts as written; a cancel and a failure both leave ok false.
    outcome.ok = painted.status == print::PaintStatus::Painted;
    switch (painted.status) {
    case print::PaintStatus::Painted:
        outcome.message = written;
        break;
    case print::PaintStatus::Cancelled:
        outcome.message = texts::PdfCancelled;
        break;
    case print::PaintStatus::Failed:
        // A failure names the file and carries the painter's own error text.
        outcome.message = texts::PdfFailed.arg(filePath, painted.error);
        break;
    }
    return outcome;
}

} // namespace

void previewResults(const ReportRequest &request, QWidget *parent)
{
    const print::ResultsReport report = resultsReport(request);
    // The save callback captures request and parent by reference, which stays valid because
    // preview runs the window modally.
    preview([report](QPrinter *printer) { print::paintResultsReport(*printer, report); },
            print::resultsReportLayout(), parent,
            [&](const QString &path) { return writeResultsPdf(request, path, parent); });
}

void previewLoginSlips(const SlipRequest &request, QWidget *parent)
{
    const print::LoginSlips slips = loginSlips(request);
    preview([slips](QPrinter *printer) { print::paintLoginSlips(*printer, slips); }, print::loginSlipsLayout(),
            parent, [&](const QString &path) { return writeLoginSlipsPdf(request, path, parent); });
}

Outcome writeLoginSlipsPdf(const SlipRequest &request, const QString &filePath, QWidget *parent)
{
    LongWork work(parent, texts::WritingPdf);
    const print::PaintOutcome painted = print::writeLoginSlipsPdf(filePath, loginSlips(request), work.progress());
    // `written` is built before the outcome is known, from the page count the painter reports,
    // e.g. 40 students on 10 pages.
    Outcome outcome = pdfOutcome(painted, texts::SlipsPdfWritten.arg(request.students.size()).arg(painted.pages).arg(filePath),
                                 filePath);
    // The slip count is reported only when the file was written, and 0 otherwise.
    outcome.rows = outcome.ok ? int(request.students.size()) : 0;
    return outcome;
}

Outcome writeResultsPdf(const ReportRequest &request, const QString &filePath, QWidget *parent)
{
    LongWork work(parent, texts::WritingPdf);
    const print::PaintOutcome painted = print::writeResultsReportPdf(filePath, resultsReport(request), work.progress());
    Outcome outcome =
        pdfOutcome(painted, texts::PdfWritten.arg(request.rows.size()).arg(painted.pages).arg(filePath), filePath);
    // Here the row count is reported whether or not the PDF was written.
    outcome.rows = int(request.rows.size());
    return outcome;
}

} // namespace ostrelin
