// The printed documents written to PDF and read back: pages, the student numbers
// each page holds, rows kept whole, page numbers, and cancelled or failed output
// leaving no file behind.
#include "tests/platform/LinkAttacks.h"
#include "ostrelin/print/PrintDocumentTexts.h"
#include "ostrelin/print/PrintDocuments.h"
#include "PrintFixtures.h"

#include "platform/Seams.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageRanges>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

using namespace ostrelin::print;
using namespace printtest;

namespace {

// A 36-character name: wider than its column, so it wraps over several lines.
const QString LongName = QStringLiteral("阿卜杜热合曼·买买提依明·艾力克木·努尔艾合买提江·托乎提");

// Returns every match of the pattern, in the order it appears in the text, and an empty list when
// nothing matches. The tests use it to read student numbers back out of extracted PDF page text,
// so the list's order is the order on the page.
QStringList numbersOn(const QString &text, const QRegularExpression &pattern)
{
    QStringList found;
    auto it = pattern.globalMatch(text);
    while (it.hasNext())
        found << it.next().captured();
    return found;
}

} // namespace

// Every test writes into dir_, one temporary folder for the whole run. Where several data rows
// write, the file names carry the row count or the data tag. The probe and summary files are
// simply rewritten on each row.
class PrintDocumentsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void reportPages_data();
    void reportPages();
    void summaryUnderLastRow_data();
    void summaryUnderLastRow();
    void longNameStaysWholeAndLegible();
    void slipPages_data();
    void slipPages();
    void printerPageRange_data();
    void printerPageRange();
    void progressCountsEveryRow();
    void cancelLeavesNoFile_data();
    void cancelLeavesNoFile();
    void unwritableFolderFails();
    void writtenPdfsNeverFollowTheName_data();
    void writtenPdfsNeverFollowTheName();
    void printToFileGoesThroughAPrivateFile();

private:
    // This folder is shared by all test functions, so a check on its contents must filter by name
    // prefix, as cancelLeavesNoFile does.
    QTemporaryDir dir_;
    // A fresh ScopedSeams is created in init and deleted in cleanup. The clock and other overrides
    // set during one test function therefore belong to that function only.
    platform::ScopedSeams *seams_ = nullptr;
};

void PrintDocumentsTest::init()
{
    seams_ = new platform::ScopedSeams;
    // The clock is pinned to one fixed moment so the print-date line on every report page can be
    // compared as an exact string in reportPages.
    platform::seams().now = [] { return QDateTime(QDate(2026, 6, 30), QTime(9, 0)); };
}

void PrintDocumentsTest::cleanup()
{
    delete seams_;
}

void PrintDocumentsTest::reportPages_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("severalPages");
    // An empty report still yields exactly one page, and the no-results text on it is checked at
    // the end of reportPages.
    QTest::newRow("empty-report-one-page") << 0 << false;
    QTest::newRow("few-rows-one-page") << 7 << false;
    QTest::newRow("many-rows-several-pages") << 130 << true;
}

void PrintDocumentsTest::reportPages()
{
    QFETCH(int, rows);
    QFETCH(bool, severalPages);
    const QString file = dir_.filePath(QStringLiteral("report-%1.pdf").arg(rows));
    const PaintOutcome outcome = writeResultsReportPdf(file, makeReport(rows));
    QCOMPARE(outcome.status, PaintStatus::Painted);
    // The page count is read back from the written file; the failure message names the external
    // PDF reader the fixture helper depends on.
    const int pages = pdfPageCount(file);
    QVERIFY2(pages > 0, "pdfinfo (poppler-utils) reads the file");
    // The writer's own page count must agree with the count read from the file, and the file must
    // spill onto more pages exactly when the data row expects it.
    QCOMPARE(outcome.pages, pages);
    QCOMPARE(pages > 1, severalPages);

    // Every student number once, in order, each row on a single page; every page
    // with its header, filter and number.
    const QRegularExpression number(QStringLiteral("R\\d{4}"));
    QStringList seen;
    // Each page must repeat the title, the date-range filter, the print date, the section name and
    // its own "page N of M" footer.
    for (int page = 1; page <= pages; ++page) {
        const QString text = pdfPageText(file, page);
        QVERIFY(text.contains(texts::ResultsTitle));
        QVERIFY(text.contains(QStringLiteral("日期 2026-06-01 至 2026-06-30")));
        QVERIFY(text.contains(QStringLiteral("打印日期：2026-06-30")));
        QVERIFY(text.contains(QStringLiteral("C1C3总成装配")));
        QVERIFY2(text.contains(QStringLiteral("第 %1 页 / 共 %2 页").arg(page).arg(pages)), qPrintable(text));
        const QStringList onPage = numbersOn(text, number);
        // When there are rows, no page may be left holding only headers or a summary; each page
        // carries at least one student number.
        if (rows > 0)
            QVERIFY2(!onPage.isEmpty(), qPrintable(QStringLiteral("page %1 holds rows").arg(page)));
        seen << onPage;
    }
    QStringList expected;
    for (int i = 0; i < rows; ++i)
        expected << studentNumber(i);
    // Joining the numbers page by page must give the full list in order. A lost, duplicated or
    // reordered row fails here.
    QCOMPARE(seen, expected);
    if (rows == 0)
        QVERIFY(pdfPageText(file, 1).contains(texts::NoResults));
}

void PrintDocumentsTest::summaryUnderLastRow_data()
{
    // Rows around a full first page (told by a probe): the summary follows the last
    // row, on the last page, and never stands alone on a page.
    QTest::addColumn<int>("rowsPastFullPage");
    // The rows are the first page's capacity minus one, exactly, and plus one. This tests a
    // summary that might fit under the last row, might not fit, or falls on a second page.
    QTest::newRow("one-row-short-of-full-page") << -1;
    QTest::newRow("full-page") << 0;
    QTest::newRow("one-row-over-full-page") << 1;
}

void PrintDocumentsTest::summaryUnderLastRow()
{
    QFETCH(int, rowsPastFullPage);
    const QString probe = dir_.filePath(QStringLiteral("summary-probe.pdf"));
    // A 200-row probe report is written, and the number of student numbers on its first page is
    // that page's capacity. If 40 fit, the three cases use 39, 40 and 41 rows, so the cases follow
    // the real layout rather than a fixed count.
    QVERIFY(writeResultsReportPdf(probe, makeReport(200)).status == PaintStatus::Painted);
    const QRegularExpression number(QStringLiteral("R\\d{4}"));
    const int rows = int(numbersOn(pdfPageText(probe, 1), number).size()) + rowsPastFullPage;

    ResultsReport report = makeReport(rows);
    // The summary text includes the row count so it is unique and can be searched for in the
    // extracted text.
    report.summaryText = QStringLiteral("共 %1 人 平均分 842.5 最高分 842.5").arg(rows);
    const QString file = dir_.filePath(QStringLiteral("summary.pdf"));
    QCOMPARE(writeResultsReportPdf(file, report).status, PaintStatus::Painted);
    const int pages = pdfPageCount(file);
    QStringList seen;
    for (int page = 1; page <= pages; ++page) {
        const QString text = pdfPageText(file, page);
        // The summary must appear on the last page and on no other.
        QCOMPARE(text.contains(report.summaryText), page == pages);
        seen << numbersOn(text, number);
        // The last page must also hold the last row, so the summary never sits alone on a page.
        if (page == pages)
            QVERIFY(numbersOn(text, number).contains(studentNumber(rows - 1)));
    }
    // Every row appears exactly once across all pages.
    QCOMPARE(seen.size(), rows);
}

void PrintDocumentsTest::longNameStaysWholeAndLegible()
{
    // The long name's row falls at the foot of the first page: it moves whole to
    // the next page rather than being cut, and its name is printed in full.
    const QString probe = dir_.filePath(QStringLiteral("probe.pdf"));
    QVERIFY(writeResultsReportPdf(probe, makeReport(200)).status == PaintStatus::Painted);
    const QRegularExpression number(QStringLiteral("R\\d{4}"));
    // The probe measures how many ordinary rows fit on page 1. The check against 5 keeps the long
    // row well inside the document.
    const int firstPageRows = int(numbersOn(pdfPageText(probe, 1), number).size());
    QVERIFY(firstPageRows > 5);

    // The long name goes on the last row that fits on page 1 with ordinary names. Its wrapped,
    // taller row may no longer fit there.
    const int longRow = firstPageRows - 1;
    const QString file = dir_.filePath(QStringLiteral("long.pdf"));
    QCOMPARE(writeResultsReportPdf(file, makeReport(200, LongName, longRow)).status, PaintStatus::Painted);
    QString onePage = pdfPageText(file, 1), next = pdfPageText(file, 2);
    // Either page may hold the row; the checks below follow whichever page shows its number.
    const bool onFirst = numbersOn(onePage, number).contains(studentNumber(longRow));
    const QString holding = onFirst ? onePage : next;
    QVERIFY(numbersOn(holding, number).contains(studentNumber(longRow)));
    // Line breaks are removed because the wrapped name comes back from the PDF split over several
    // lines.
    QVERIFY2(QString(holding).remove(QLatin1Char('\n')).contains(LongName), qPrintable(holding));
    // The other page must not hold even the name's first four characters, so no part of the row
    // was cut off onto it.
    QVERIFY(!QString(onFirst ? next : onePage).contains(LongName.left(4)));
}

void PrintDocumentsTest::slipPages_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("pages");
    // These cases imply ten slips to a page: 0 slips give one page with the no-students text, 10
    // give one full page, and 23 give 10, 10 and 3.
    QTest::newRow("no-students-one-page") << 0 << 1;
    QTest::newRow("one-page-full") << 10 << 1;
    QTest::newRow("third-page-partly-filled") << 23 << 3;
}

void PrintDocumentsTest::slipPages()
{
    QFETCH(int, count);
    QFETCH(int, pages);
    const QString file = dir_.filePath(QStringLiteral("slips-%1.pdf").arg(count));
    const LoginSlips slips = makeSlips(count);
    const PaintOutcome outcome = writeLoginSlipsPdf(file, slips);
    QCOMPARE(outcome.status, PaintStatus::Painted);
    QCOMPARE(pdfPageCount(file), pages);
    QCOMPARE(outcome.pages, pages);
    QStringList seen;
    for (int page = 1; page <= pages; ++page) {
        const QString text = pdfPageText(file, page);
        QVERIFY(text.contains(QStringLiteral("第 %1 页 / 共 %2 页").arg(page).arg(pages)));
        seen << numbersOn(text, QRegularExpression(QStringLiteral("S\\d{3}")));
        // For each slip whose id is on this page, its name and password must be on the same page.
        // A slip is never split across two pages.
        for (const LoginSlip &slip : slips.slips) {
            if (!text.contains(slip.studentId))
                continue;
            QVERIFY(text.contains(slip.name));
            QVERIFY(text.contains(slip.password));
        }
    }
    QStringList expected;
    for (const LoginSlip &slip : slips.slips)
        expected << slip.studentId;
    // All slip ids appear once each, across the pages, in list order.
    QCOMPARE(seen, expected);
    if (count == 0)
        QVERIFY(pdfPageText(file, 1).contains(texts::NoStudents));
}

void PrintDocumentsTest::printerPageRange_data()
{
    QTest::addColumn<bool>("slips");
    QTest::addColumn<QString>("range");
    QTest::addColumn<QList<int>>("pages");   // of the whole document, in the order printed
    // The ranges assume the 130-row report and the 23 slips each run to at least three pages.
    QTest::newRow("report-second-page-only") << false << "2" << QList<int>{2};
    QTest::newRow("report-first-and-third") << false << "1,3" << QList<int>{1, 3};
    QTest::newRow("slips-last-two-pages") << true << "2-3" << QList<int>{2, 3};
}

void PrintDocumentsTest::printerPageRange()
{
    QFETCH(bool, slips);
    QFETCH(QString, range);
    QFETCH(QList<int>, pages);
    const QString whole = dir_.filePath(QStringLiteral("whole.pdf"));
    // The partial output is named by data tag so each case keeps its own file in the shared
    // folder.
    const QString part = dir_.filePath(QStringLiteral("part-%1.pdf").arg(QTest::currentDataTag()));
    const ResultsReport report = makeReport(130);
    const LoginSlips slipList = makeSlips(23);
    // The whole document is written first as the reference that each printed page is compared
    // against.
    QCOMPARE(slips ? writeLoginSlipsPdf(whole, slipList).status : writeResultsReportPdf(whole, report).status,
             PaintStatus::Painted);

    // A printer (here one printing to a file) asked for some pages.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(part);
    // The printer gets the same layout the PDF writer uses, so page breaks fall on the same rows
    // in both outputs.
    printer.setPageLayout(slips ? loginSlipsLayout() : resultsReportLayout());
    printer.setPageRanges(QPageRanges::fromString(range));
    const PaintOutcome outcome = slips ? paintLoginSlips(printer, slipList) : paintResultsReport(printer, report);
    QCOMPARE(outcome.status, PaintStatus::Painted);
    // outcome.pages counts only the pages actually printed, not the whole document.
    QCOMPARE(outcome.pages, int(pages.size()));
    QCOMPARE(pdfPageCount(part), int(pages.size()));
    const QRegularExpression number(slips ? QStringLiteral("S\\d{3}") : QStringLiteral("R\\d{4}"));
    // The i-th printed page must carry the same student numbers as page pages[i] of the whole
    // document.
    for (int i = 0; i < pages.size(); ++i)
        QCOMPARE(numbersOn(pdfPageText(part, i + 1), number), numbersOn(pdfPageText(whole, pages[i]), number));
}

void PrintDocumentsTest::progressCountsEveryRow()
{
    QList<int> done;
    int total = -1;
    // The callback receives (done, total) and returns true to go on.
    const PaintOutcome outcome = writeResultsReportPdf(dir_.filePath(QStringLiteral("progress.pdf")), makeReport(60),
                                                       [&](int d, int t) {
                                                           done << d;
                                                           total = t;
                                                           return true;
                                                       });
    QCOMPARE(outcome.status, PaintStatus::Painted);
    // The total is the row count, 60. Progress starts at 0, ends at 60, and never goes backwards;
    // repeated values are allowed.
    QCOMPARE(total, 60);
    QCOMPARE(done.first(), 0);
    QCOMPARE(done.last(), 60);
    QVERIFY(std::is_sorted(done.begin(), done.end()));
}

void PrintDocumentsTest::cancelLeavesNoFile_data()
{
    QTest::addColumn<bool>("slips");
    QTest::addColumn<int>("cancelAt");
    QTest::addColumn<bool>("existingBefore");
    // With 200 rows, stopping at 90 happens past the first page. Stopping at 0 refuses the very
    // first progress call. The slips case pre-creates the target file with known bytes.
    QTest::newRow("report-cancelled-on-second-page") << false << 90 << false;
    QTest::newRow("report-cancelled-before-start") << false << 0 << false;
    QTest::newRow("slips-cancelled-keep-older-file") << true << 15 << true;
}

void PrintDocumentsTest::cancelLeavesNoFile()
{
    QFETCH(bool, slips);
    QFETCH(int, cancelAt);
    QFETCH(bool, existingBefore);
    const QString file = dir_.filePath(QStringLiteral("cancelled-%1.pdf").arg(QTest::currentDataTag()));
    const QByteArray older("an older export");
    if (existingBefore) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(older);
    }
    // The callback goes on while done is below cancelAt. With 0, the first call (done 0) already
    // returns false.
    const auto cancel = [cancelAt](int done, int) { return done < cancelAt; };
    const PaintOutcome outcome =
        slips ? writeLoginSlipsPdf(file, makeSlips(40), cancel) : writeResultsReportPdf(file, makeReport(200), cancel);
    QCOMPARE(outcome.status, PaintStatus::Cancelled);
    // An existing file must survive byte for byte, and otherwise nothing may exist at the name.
    // The prefix count below then finds no leftover temporary file. Only this row's own older file
    // may match, since the earlier rows left none.
    if (existingBefore) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), older);
    } else {
        QVERIFY(!QFile::exists(file));
    }
    // Nor any temporary file beside it.
    QCOMPARE(QDir(dir_.path()).entryList({QStringLiteral("cancelled-*")}, QDir::Files).size(), existingBefore ? 1 : 0);
}

void PrintDocumentsTest::unwritableFolderFails()
{
    // The parent folder does not exist, so the writer cannot create the file.
    const QString file = dir_.filePath(QStringLiteral("no-such-folder/report.pdf"));
    const PaintOutcome outcome = writeResultsReportPdf(file, makeReport(3));
    QCOMPARE(outcome.status, PaintStatus::Failed);
    // The error text must name the path the teacher chose.
    QVERIFY(outcome.error.contains(file));
    QVERIFY(!QFile::exists(file));
}

// The PDFs the teachers' window writes, and a print to a file chosen in the print
// dialog, against whatever someone put at the chosen name: refused with a reason,
// nothing written through, nothing left beside.
void PrintDocumentsTest::writtenPdfsNeverFollowTheName_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("attack");
    // There is one row for each writer paired with each kind from linkattacks::kinds(), tagged
    // writer-kind.
    for (const char *writer : {"report-pdf", "slips-pdf", "print-to-file"}) {
        for (const QString &attack : linkattacks::kinds())
            QTest::newRow(qPrintable(QStringLiteral("%1-%2").arg(QLatin1String(writer), attack)))
                << QString::fromLatin1(writer) << attack;
    }
}

void PrintDocumentsTest::writtenPdfsNeverFollowTheName()
{
    QFETCH(QString, writer);
    QFETCH(QString, attack);
    // Each row gets its own temporary folder so planted entries never touch dir_.
    QTemporaryDir here;
    QVERIFY(QDir(here.path()).mkpath(QStringLiteral("out")));
    const QString name = here.filePath(QStringLiteral("out/results.pdf"));
    const QString outside = here.filePath(QStringLiteral("outside"));
    // plant returns an empty string on success, "SKIP: " plus a reason when this system cannot set
    // up the kind, and any other text as an error.
    const QString planted = linkattacks::plant(attack, name, outside);
    if (planted.startsWith(QLatin1String("SKIP: ")))
        QSKIP(qPrintable(planted.mid(6)));
    QVERIFY2(planted.isEmpty(), qPrintable(planted));
    QString error;
    if (writer == QLatin1String("report-pdf")) {
        const PaintOutcome outcome = writeResultsReportPdf(name, makeReport(3));
        QCOMPARE(outcome.status, PaintStatus::Failed);
        error = outcome.error;
    } else if (writer == QLatin1String("slips-pdf")) {
        const PaintOutcome outcome = writeLoginSlipsPdf(name, makeSlips(3));
        QCOMPARE(outcome.status, PaintStatus::Failed);
        error = outcome.error;
    } else {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(name);
        // The print-to-file path paints through printThroughPrivateFile, which returns an error
        // string instead of a PaintOutcome.
        error = printThroughPrivateFile(printer, [&printer] { paintResultsReport(printer, makeReport(3)); });
        // Afterwards the printer's output name must again be the one chosen in the dialog.
        QCOMPARE(printer.outputFileName(), name);
    }
    // Every writer must fail with an error that names the path.
    QVERIFY(error.contains(name));
    // untouched returns empty when the planted entry and the outside target are as planted, and
    // otherwise describes what changed.
    const QString changed = linkattacks::untouched(attack, name, outside);
    QVERIFY2(changed.isEmpty(), qPrintable(changed));
    // Except when the folder itself is the link, "out" must hold only the planted results.pdf.
    // This check includes hidden entries, so no temporary file is left beside it.
    if (attack != QLatin1String("folder-is-link"))
        QCOMPARE(QDir(here.filePath(QStringLiteral("out")))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("results.pdf")});
}

void PrintDocumentsTest::printToFileGoesThroughAPrivateFile()
{
    const QString name = dir_.filePath(QStringLiteral("printed-to-file.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(name);
    QString paintedOn;
    const QString error = printThroughPrivateFile(printer, [&] {
        // The output name is captured while painting, to show the printer was pointed somewhere
        // other than the chosen name.
        paintedOn = printer.outputFileName();
        paintResultsReport(printer, makeReport(60));
    });
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(paintedOn != name);   // the printer wrote into the private folder
    QCOMPARE(printer.outputFileName(), name);
    // The private file painted on no longer exists afterwards; the PDF at the chosen name has
    // pages and starts with the first row.
    QVERIFY(!QFileInfo::exists(paintedOn));   // gone with its folder
    QVERIFY(pdfPageCount(name) >= 1);
    QVERIFY(pdfPageText(name, 1).contains(studentNumber(0)));
}

QTEST_MAIN(PrintDocumentsTest)
#include "tst_printdocuments.moc"
