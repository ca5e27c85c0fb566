/*
 * Lays out and paints the two teachers' documents, the results report and the login slips, and
 * sends print-to-file output through a private folder. For the report, layOutReport measures
 * everything first: column widths, which columns wrap, row heights and the row that starts each
 * page. paintReport then walks those pages, drawing banner, header row, rows, summary and footer.
 * The slips need no measuring pass; they fill a fixed two-by-five grid on each page. Both painters
 * take a PageCanvas from paintOn or writePdf, report progress per row or slip, and stop on
 * cancellation or device failure.
 */
#include "PrintDocuments.h"

#include "platform/FileSafety.h"
#include "PageCanvas.h"
#include "PrintDocumentTexts.h"

#include "platform/Seams.h"
#include "resources/Theme.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace ostrelin::print {

namespace {

using namespace art::theme;

// Bold at the given size, then switched to a fixed-pitch family, with a typewriter style hint for
// when that family is not installed.
QFont passwordFont(qreal points)
{
    // The monospaced cut of the program's face: each letter of a password stands
    // apart in its own cell.
    QFont f = documentFont(points, true);
    f.setFamily(QStringLiteral("WenQuanYi Micro Hei Mono"));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    return f;
}

// ---------------------------------------------------------------------------
// The results report

constexpr qreal TableFontPoints = 9;

// Everything paintReport needs, computed once before painting, so every page shares the same
// column widths and the page count is known for the footers.
struct ReportLayout {
    QList<qreal> widths;          // per column
    QList<bool> wraps;            // per column: some cell takes more than one line
    qreal headerRowHeight = 0;
    QList<qreal> rowHeights;      // per row
    QList<int> firstRowOfPage;    // the row each page starts with
    qreal bannerHeight = 0;       // title, filter and date above the table
    qreal summaryHeight = 0;      // the summary under the last row
};

QString reportTitle(const ResultsReport &report)
{
    return report.title.isEmpty() ? texts::ResultsTitle : report.title;
}

// Rows may have more cells than the headers; the longest row sets the column count, and missing
// cells print empty.
int columnCount(const ResultsReport &report)
{
    int columns = int(report.headers.size());
    for (const QStringList &row : report.rows)
        columns = qMax(columns, int(row.size()));
    return columns;
}

// Out-of-range columns read as empty, both for short rows and for a short header list.
QString cell(const QStringList &row, int column)
{
    return column < row.size() ? row.at(column) : QString();
}

// Column widths that fill the printable width. A column first wants its widest cell
// on one line; when all of them do not fit, the widest columns give way and their
// texts wrap, but no column becomes narrower than two characters.
QList<qreal> columnWidths(const ResultsReport &report, int columns, qreal available)
{
    const QFont body = documentFont(TableFontPoints);
    const QFont head = documentFont(TableFontPoints, true);
    // The floor width is the bold width of a two-character heading plus both paddings.
    const qreal least = textWidth(head, QStringLiteral("成绩")) + 2 * CellPadding;
    QList<qreal> want(columns, least);
    for (int c = 0; c < columns; ++c) {
        want[c] = qMax(want[c], textWidth(head, cell(report.headers, c)) + 2 * CellPadding);
        for (const QStringList &row : report.rows)
            want[c] = qMax(want[c], textWidth(body, cell(row, c)) + 2 * CellPadding);
    }
    qreal total = 0;
    for (qreal w : want)
        total += w;
    // Example: wants of 100, 200 and 300 on 700 points leave 100 spare, so each column grows by
    // 33.3.
    if (total <= available) {
        // Room to spare: every column grows by the same share of it.
        const qreal extra = (available - total) / columns;
        for (qreal &w : want)
            w += extra;
        return want;
    }
    // Too wide: cap the widths at a level found by halving, so that the narrow
    // columns (numbers, scores) keep their one line and the wide ones wrap.
    qreal low = least, high = *std::max_element(want.begin(), want.end());
    for (int i = 0; i < 40; ++i) {
        const qreal cap = (low + high) / 2;
        qreal sum = 0;
        for (qreal w : want)
            sum += qMin(w, cap);
        (sum > available ? high : low) = cap;
    }
    QList<qreal> widths;
    qreal sum = 0;
    for (qreal w : want) {
        widths << qMin(w, low);
        sum += widths.last();
    }
    // Here low has stayed at the floor, so every column is at the floor width; scaling keeps them
    // equal and makes their sum exactly the available width.
    if (sum > available) {
        // Even two characters a column is too wide: shrink every column alike.
        for (qreal &w : widths)
            w *= available / sum;
    }
    return widths;
}

qreal rowHeight(const QFont &font, const QList<qreal> &widths, const QStringList &row)
{
    qreal h = QFontMetricsF(font).height();
    for (int c = 0; c < widths.size(); ++c)
        h = qMax(h, textHeight(font, widths[c] - 2 * CellPadding, cell(row, c)));
    return h + 2 * CellPadding;
}

QFont summaryFont() { return documentFont(10, true); }

qreal summaryHeight(const QString &summary, qreal width)
{
    // The 6-point gap above the summary is part of its height, matching where paintReport draws
    // the text.
    return pt(6) + textHeight(summaryFont(), width, summary);
}

qreal reportBannerHeight()
{
    // Title line, 4-point gap, filter and date line, 8-point gap: the same steps drawReportBanner
    // takes, so the table starts right below the banner.
    return QFontMetricsF(documentFont(16, true)).height() + pt(4) + QFontMetricsF(documentFont(10)).height()
        + pt(8);
}

ReportLayout layOutReport(const ResultsReport &report, const QRectF &area)
{
    ReportLayout layout;
    // At least one column, so an empty report still has a width to divide the page.
    const int columns = qMax(1, columnCount(report));
    layout.widths = columnWidths(report, columns, area.width());
    layout.headerRowHeight = rowHeight(documentFont(TableFontPoints, true), layout.widths, report.headers);
    const QFont body = documentFont(TableFontPoints);
    for (int c = 0; c < columns; ++c) {
        bool wraps = false;
        // A column wraps when any body cell is wider than its inner width; headers are not
        // counted. drawRow sets such a column's cells from the left.
        for (const QStringList &row : report.rows)
            wraps = wraps || textWidth(body, cell(row, c)) > layout.widths[c] - 2 * CellPadding;
        layout.wraps << wraps;
    }
    layout.bannerHeight = reportBannerHeight();
    // Height left for rows on every page, since each page repeats the banner and header row and
    // keeps the footer band.
    const qreal tableHeight = area.height() - layout.bannerHeight - footerHeight() - layout.headerRowHeight;
    // The first page always starts at row 0, so there is one page even without rows.
    layout.firstRowOfPage << 0;
    qreal used = 0;
    for (int r = 0; r < report.rows.size(); ++r) {
        // A row taller than a whole page is cut at the page's foot (it stands alone).
        const qreal h = qMin(rowHeight(body, layout.widths, report.rows[r]), tableHeight);
        layout.rowHeights << h;
        // A row starts a new page only when the current page already holds rows, so no page is
        // left empty.
        if (used + h > tableHeight && used > 0) {
            layout.firstRowOfPage << r;
            used = 0;
        }
        used += h;
    }
    // The summary stands under the last row: where it does not fit, that row goes
    // with it to a page of their own.
    if (!report.summaryText.isEmpty()) {
        layout.summaryHeight = summaryHeight(report.summaryText, area.width());
        const int lastRow = int(report.rows.size()) - 1;
        // Example: the last page holds rows 40 to 45 and the summary does not fit after 45, so a
        // page starting at 45 is added. If that page held only row 45, the new page starts at 46,
        // the row count, and carries the summary alone.
        if (used + layout.summaryHeight > tableHeight && lastRow >= 0)
            layout.firstRowOfPage << (layout.firstRowOfPage.last() < lastRow ? lastRow : lastRow + 1);
    }
    return layout;
}

void drawReportBanner(QPainter &p, const QRectF &area, const ResultsReport &report)
{
    const QFont titleFont = documentFont(16, true);
    const QFont lineFont = documentFont(10);
    const qreal titleHeight = QFontMetricsF(titleFont).height();
    p.setPen(Ink);
    p.setFont(titleFont);
    p.drawText(QRectF(area.left(), area.top(), area.width(), titleHeight), Qt::AlignCenter, reportTitle(report));
    const qreal lineTop = area.top() + titleHeight + pt(4);
    const qreal lineHeight = QFontMetricsF(lineFont).height();
    p.setFont(lineFont);
    // The date comes from platform::seams().now() at painting time, formatted year-month-day.
    const QString date = texts::PrintedOn + platform::seams().now().date().toString(QStringLiteral("yyyy-MM-dd"));
    // The date keeps its full width at the right, plus 4 points; the filter gets the rest and is
    // elided on the right when longer.
    const qreal dateWidth = textWidth(lineFont, date) + pt(4);
    const QString filter = texts::FilterLabel + (report.filterText.isEmpty() ? texts::NoFilter : report.filterText);
    const QRectF filterBox(area.left(), lineTop, area.width() - dateWidth, lineHeight);
    p.drawText(filterBox, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(lineFont).elidedText(filter, Qt::ElideRight, filterBox.width()));
    p.drawText(QRectF(area.right() - dateWidth, lineTop, dateWidth, lineHeight), Qt::AlignRight | Qt::AlignVCenter,
               date);
}

// Headings are centred, and so are the cells of a column whose texts all fit on one
// line; a column with longer texts (names) sets them from the left.
void drawRow(QPainter &p, const QFont &font, const ReportLayout &layout, qreal left, qreal top, qreal height,
             const QStringList &row, const QColor &ground, bool header)
{
    const QList<qreal> &widths = layout.widths;
    qreal x = left;
    p.setFont(font);
    for (int c = 0; c < widths.size(); ++c) {
        // layout.wraps has one entry per width, as layOutReport builds both from the same column
        // count.
        const int align = (header || !layout.wraps[c] ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
        drawTableCell(p, QRectF(x, top, widths[c], height), ground, cell(row, c), align);
        x += widths[c];
    }
}

PaintOutcome paintReport(PageCanvas &doc, const ResultsReport &report, const PrintProgress &progress)
{
    const QRectF area = doc.area();
    const ReportLayout layout = layOutReport(report, area);
    // One page per entry in firstRowOfPage. A page's rows run up to the next entry's first row,
    // and the last page's rows run to the row count.
    const int pages = int(layout.firstRowOfPage.size());
    const int total = int(report.rows.size());
    QPainter &p = doc.painter();
    const QFont head = documentFont(TableFontPoints, true);
    const QFont body = documentFont(TableFontPoints);
    // Progress is reported at 0 before any page; cancelling here gives a count of zero pages.
    if (!reportProgress(progress, 0, total))
        return {PaintStatus::Cancelled, 0, {}};
    for (int page = 0; page < pages; ++page) {
        const int first = layout.firstRowOfPage[page];
        const int end = page + 1 < pages ? layout.firstRowOfPage[page + 1] : total;
        // A declined page is skipped without drawing, but progress still jumps to its last row;
        // only a canvas failure ends the document.
        if (!doc.beginPage(page + 1)) {
            if (doc.failed())
                return {PaintStatus::Failed, doc.printed(), texts::DeviceFailed};
            if (!reportProgress(progress, end, total))
                return {PaintStatus::Cancelled, doc.printed(), {}};
            continue;
        }
        drawReportBanner(p, area, report);
        qreal y = area.top() + layout.bannerHeight;
        drawRow(p, head, layout, area.left(), y, layout.headerRowHeight, report.headers, Tray, true);
        y += layout.headerRowHeight;
        for (int r = first; r < end; ++r) {
            // The stripes restart on each page, so a page's first row is always White.
            const QColor ground = (r - first) % 2 ? Paper : White;
            drawRow(p, body, layout, area.left(), y, layout.rowHeights[r], report.rows[r], ground, false);
            y += layout.rowHeights[r];
            if (!reportProgress(progress, r + 1, total))
                return {PaintStatus::Cancelled, doc.printed(), {}};
        }
        // With no rows, the single page shows the no-results line, and 26 points are reserved for
        // it above the summary.
        if (total == 0) {
            p.setFont(body);
            p.setPen(Ink);
            p.drawText(QRectF(area.left(), y + pt(6), area.width(), pt(20)), Qt::AlignCenter, texts::NoResults);
            y += pt(26);
        }
        // The summary goes only on the last page, 6 points below its last row; layOutReport has
        // moved rows so that it fits there.
        if (page + 1 == pages && !report.summaryText.isEmpty()) {
            p.setFont(summaryFont());
            p.setPen(Ink);
            p.drawText(QRectF(area.left(), y + pt(6), area.width(), layout.summaryHeight), Qt::AlignLeft | TextFlags,
                       report.summaryText);
        }
        // The footer is placed using the whole area, inside the band that layOutReport kept free.
        drawPageNumber(p, area, page + 1, pages);
    }
    return {PaintStatus::Painted, doc.printed(), {}};
}

// ---------------------------------------------------------------------------
// The login slips

constexpr int SlipColumns = 2;
constexpr int SlipRows = 5;
// Ten slips a page, filled row by row across the two columns.
constexpr int SlipsPerPage = SlipColumns * SlipRows;

// Draws one slip inside `box` (the space between its cut lines).
void drawSlip(QPainter &p, const QRectF &box, const QString &heading, const LoginSlip &slip)
{
    // Margins inside the cut lines: 14 points at the sides, 12 at the top and 10 at the bottom.
    const QRectF inner = box.adjusted(pt(14), pt(12), -pt(14), -pt(10));
    const QFont headingFont = documentFont(11, true);
    const QFont labelFont = documentFont(10);
    const qreal headingHeight = QFontMetricsF(headingFont).height();

    p.setPen(Qt::NoPen);
    p.setBrush(Steel);
    // A 4-point steel bar beside the heading, one heading line tall.
    p.drawRect(QRectF(inner.left(), inner.top(), pt(4), headingHeight));
    p.setPen(Navy);
    p.setFont(headingFont);
    p.drawText(QRectF(inner.left() + pt(9), inner.top(), inner.width() - pt(9), headingHeight),
               Qt::AlignLeft | Qt::AlignVCenter, QFontMetricsF(headingFont).elidedText(heading, Qt::ElideRight,
                                                                                    inner.width() - pt(9)));

    // All labels share one width, taken from the password label plus 6 points, so the three values
    // line up.
    const qreal labelWidth = textWidth(labelFont, texts::SlipPassword) + pt(6);
    const qreal valueWidth = inner.width() - labelWidth;
    const QRectF lines(inner.left(), inner.top() + headingHeight + pt(6), inner.width(),
                       inner.height() - headingHeight - pt(6));
    // The space under the heading is split into three equal lines: number, name and password.
    const qreal lineHeight = lines.height() / 3;
    struct Line {
        QString label;
        QString value;
        QFont font;
    };
    const Line rows[3] = {
        {texts::SlipNumber, slip.studentId, documentFont(12, true)},
        {texts::SlipName, slip.name, documentFont(12, true)},
        {texts::SlipPassword, slip.password, passwordFont(14)},
    };
    for (int i = 0; i < 3; ++i) {
        const QRectF line(lines.left(), lines.top() + i * lineHeight, lines.width(), lineHeight);
        p.setPen(Ink);
        p.setFont(labelFont);
        p.drawText(QRectF(line.left(), line.top(), labelWidth, line.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   rows[i].label);
        // A value too long for its line is set smaller (down to 8 points), then on two
        // lines: a long name stays whole and legible.
        QFont f = rows[i].font;
        const QRectF valueBox(line.left() + labelWidth, line.top(), valueWidth, line.height());
        // Each step takes one point's worth off the pixel size; the loop stops once the value fits
        // or the size reaches 8 points. A value still too wide wraps under TextFlags, and the clip
        // keeps it inside its box.
        while (textWidth(f, rows[i].value) > valueBox.width() && f.pixelSize() > pt(8))
            f.setPixelSize(f.pixelSize() - int(pt(1)));
        p.setFont(f);
        p.save();
        p.setClipRect(valueBox);
        p.drawText(valueBox, Qt::AlignLeft | Qt::AlignVCenter | TextFlags, rows[i].value);
        p.restore();
        p.setPen(QPen(Frame, pt(0.5)));
        // An underline 3 points above each line's bottom, spanning the value only.
        p.drawLine(QPointF(valueBox.left(), line.bottom() - pt(3)), QPointF(valueBox.right(), line.bottom() - pt(3)));
    }
}

// Draws SlipRows + 1 horizontal and SlipColumns + 1 vertical dashed lines, outer border included,
// so every slip is framed on all four sides.
void drawCutLines(QPainter &p, const QRectF &grid)
{
    QPen dashed(SteelDark, pt(0.6));
    dashed.setDashPattern({8, 5});
    p.setPen(dashed);
    p.setBrush(Qt::NoBrush);
    for (int r = 0; r <= SlipRows; ++r) {
        const qreal y = grid.top() + r * grid.height() / SlipRows;
        p.drawLine(QPointF(grid.left(), y), QPointF(grid.right(), y));
    }
    for (int c = 0; c <= SlipColumns; ++c) {
        const qreal x = grid.left() + c * grid.width() / SlipColumns;
        p.drawLine(QPointF(x, grid.top()), QPointF(x, grid.bottom()));
    }
}

PaintOutcome paintSlips(PageCanvas &doc, const LoginSlips &slips, const PrintProgress &progress)
{
    const QRectF area = doc.area();
    const int total = int(slips.slips.size());
    // Rounds up and keeps one page even without slips; e.g. 23 slips take 3 pages, the last
    // holding 3.
    const int pages = qMax(1, (total + SlipsPerPage - 1) / SlipsPerPage);
    const QString heading = slips.title.isEmpty() ? texts::SlipsTitle : slips.title;
    // The grid stops above the footer band, and each slip takes a tenth of it.
    const QRectF grid(area.left(), area.top(), area.width(), area.height() - footerHeight());
    const QSizeF slipSize(grid.width() / SlipColumns, grid.height() / SlipRows);
    QPainter &p = doc.painter();
    if (!reportProgress(progress, 0, total))
        return {PaintStatus::Cancelled, 0, {}};
    for (int page = 0; page < pages; ++page) {
        const int first = page * SlipsPerPage;
        // On the last page, count is whatever remains; with no slips it is 0 and no slip is drawn.
        const int count = qMin(SlipsPerPage, total - first);
        if (!doc.beginPage(page + 1)) {
            if (doc.failed())
                return {PaintStatus::Failed, doc.printed(), texts::DeviceFailed};
            // A declined page moves progress past its slips; qMax keeps count from going below
            // zero.
            if (!reportProgress(progress, first + qMax(count, 0), total))
                return {PaintStatus::Cancelled, doc.printed(), {}};
            continue;
        }
        for (int i = 0; i < count; ++i) {
            // Slip i sits in column i % 2 and row i / 2; e.g. slip 5 is in the second column of
            // the third row.
            const QPointF corner(grid.left() + (i % SlipColumns) * slipSize.width(),
                                 grid.top() + (i / SlipColumns) * slipSize.height());
            drawSlip(p, QRectF(corner, slipSize), heading, slips.slips[first + i]);
            if (!reportProgress(progress, first + i + 1, total))
                return {PaintStatus::Cancelled, doc.printed(), {}};
        }
        // An empty list prints the no-students line across the grid instead of cut lines.
        if (total == 0) {
            p.setFont(documentFont(10));
            p.setPen(Ink);
            p.drawText(grid, Qt::AlignCenter, texts::NoStudents);
        } else {
            drawCutLines(p, grid);
        }
        drawPageNumber(p, area, page + 1, pages);
    }
    return {PaintStatus::Painted, doc.printed(), {}};
}

} // namespace

QString printThroughPrivateFile(QPrinter &printer, const std::function<void()> &print)
{
    const QString chosen = printer.outputFileName();
    // With no output file name the printer prints directly, and print runs unchanged.
    if (chosen.isEmpty()) {
        print();
        return {};
    }
    // The folder and the PDF in it are removed when this function returns, as QTemporaryDir does
    // by default.
    const QTemporaryDir folder;   // mode 0700: nobody else can put anything into it
    if (!folder.isValid())
        return texts::CannotWrite.arg(chosen, folder.errorString());
    const QString privateFile = folder.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(privateFile);
    print();
    // The chosen name is put back right after printing, so the printer keeps the caller's setting
    // on every path that follows.
    printer.setOutputFileName(chosen);
    platform::FileCheck check;
    // The temporary PDF is read back only if it is a regular file; otherwise the message names the
    // kind of file found.
    const std::optional<QByteArray> pages = platform::readRegularFile(privateFile, -1, &check);
    if (!pages)
        return texts::CannotWrite.arg(chosen, platform::describeFileKind(check.kind));
    // The pages reach the chosen name only through writeFileReplacing, with mode 0600; its reason
    // goes into the message on failure.
    if (QString why; !platform::writeFileReplacing(chosen, *pages, &why, 0600))
        return texts::CannotWrite.arg(chosen, why);
    return {};
}

QPageLayout resultsReportLayout()
{
    // Landscape for the report's many columns, with 12 mm margins all round.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12),
                       QPageLayout::Millimeter);
}

QPageLayout loginSlipsLayout()
{
    // Portrait with the same 12 mm margins; the slip grid divides whatever area this leaves.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(12, 12, 12, 12),
                       QPageLayout::Millimeter);
}

PaintOutcome paintResultsReport(QPagedPaintDevice &device, const ResultsReport &report, const PrintProgress &progress)
{
    return paintOn(device, [&](PageCanvas &doc) { return paintReport(doc, report, progress); });
}

PaintOutcome paintLoginSlips(QPagedPaintDevice &device, const LoginSlips &slips, const PrintProgress &progress)
{
    return paintOn(device, [&](PageCanvas &doc) { return paintSlips(doc, slips, progress); });
}

PaintOutcome writeResultsReportPdf(const QString &filePath, const ResultsReport &report,
                                   const PrintProgress &progress)
{
    // The PDF gets the report's title, or the default title when the report gives none.
    return writePdf(filePath, resultsReportLayout(), reportTitle(report),
                    [&](PageCanvas &doc) { return paintReport(doc, report, progress); });
}

PaintOutcome writeLoginSlipsPdf(const QString &filePath, const LoginSlips &slips, const PrintProgress &progress)
{
    // The slips' PDF is titled by their heading, or by the default heading when none is given.
    return writePdf(filePath, loginSlipsLayout(), slips.title.isEmpty() ? texts::SlipsTitle : slips.title,
                    [&](PageCanvas &doc) { return paintSlips(doc, slips, progress); });
}

} // namespace ostrelin::print
