#pragma once
// The two printed documents of the exam-management program, the results report
// and the login slips, painted from plain data onto any paged device (a printer,
// the print preview, a PDF file). No widgets: the documents are laid out in points
// on whatever page the device has, so a report previews, prints and exports alike.
#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <functional>

class QPagedPaintDevice;
class QPrinter;

namespace ostrelin::print {

// Called as a long document is painted: `done` of `total` rows (or slips). Returning
// false cancels the document.
using PrintProgress = std::function<bool(int done, int total)>;

// The results as the teachers' window shows them: the column headings and the rows
// already split into their cells (number, name, date, the nine section scores, the
// total), and the words naming the filter that chose them ("日期：… 学号：…").
struct ResultsReport {
    QString title;        // empty: the report's usual title
    QString filterText;   // empty: every result
    QStringList headers;
    QList<QStringList> rows;
    QString summaryText;  // under the last row, e.g. count, mean and highest total; empty: none
};

// One student's login slip: what the student types at the exam login.
struct LoginSlip {
    QString studentId;
    QString name;
    QString password;
};
struct LoginSlips {
    QString title;        // empty: the slips' usual heading
    QList<LoginSlip> slips;
};

enum class PaintStatus { Painted, Cancelled, Failed };
struct PaintOutcome {
    PaintStatus status = PaintStatus::Failed;
    int pages = 0;        // pages painted
    QString error;        // why it failed, in words for the teacher
};

// The page each document is laid out for by default: the report A4 landscape (its
// thirteen columns), the slips A4 portrait.
QPageLayout resultsReportLayout();
QPageLayout loginSlipsLayout();

// Paints the document on `device` (a painter is opened and closed here), starting a
// new page whenever the last is full; a device with page ranges (a printer asked for
// some pages) gets only those. A table row or a slip is never cut across two pages;
// every page carries its number as "第 n 页 / 共 N 页".
PaintOutcome paintResultsReport(QPagedPaintDevice &device, const ResultsReport &report,
                                const PrintProgress &progress = {});
PaintOutcome paintLoginSlips(QPagedPaintDevice &device, const LoginSlips &slips,
                             const PrintProgress &progress = {});

// Writes the document to a PDF file on its default page. The file appears only when
// complete: a cancelled or failed document leaves no file behind, and an existing
// file of that name is replaced only by a complete one.
PaintOutcome writeResultsReportPdf(const QString &filePath, const ResultsReport &report,
                                   const PrintProgress &progress = {});
PaintOutcome writeLoginSlipsPdf(const QString &filePath, const LoginSlips &slips,
                                const PrintProgress &progress = {});

// Prints on `printer` through `print` (the preview's print). A printer set to write
// a file (the print dialog's "print to file") would open the chosen name itself and
// follow a link put there: its pages go to a private folder first and are then put
// at the chosen name like every file the program writes (a link, a FIFO or another
// user's file there is refused and left as it is). Empty when printed, else why, in
// words for the teacher.
QString printThroughPrivateFile(QPrinter &printer, const std::function<void()> &print);

} // namespace ostrelin::print
