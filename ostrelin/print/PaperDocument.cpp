/*
 * Lays out and paints one student's exam paper: the title centred, the head lines, then each
 * section's heading, optional note and optional table, flowing down pages that keep a band free
 * for the footer. PaperFlow does both layout and painting, and paintPaperOn runs it twice over the
 * same data. The first pass has no canvas and only counts pages. The second pass paints, using
 * that count so every footer can give the total. Both passes measure with the same fonts and
 * helpers, so their page breaks fall in the same places.
 */
#include "PaperDocument.h"

#include "PageCanvas.h"
#include "PrintDocumentTexts.h"

#include "resources/Theme.h"

#include <QFontMetricsF>

#include <algorithm>

namespace ostrelin::print {

namespace {

using namespace art::theme;

// Row grounds for RowMark::Right and RowMark::Wrong; unmarked rows stay White.
const QColor RightGround(226, 244, 226);
const QColor WrongGround(252, 228, 228);

QFont titleFont() { return documentFont(16, true); }
QFont lineFont() { return documentFont(10); }
QFont headingFont() { return documentFont(12, true); }
QFont noteFont() { return documentFont(10); }
QFont headFont() { return documentFont(9, true); }
QFont bodyFont() { return documentFont(9); }

// Splits the width among the header columns by their shares, a missing share counting as 1; e.g.
// shares {1, 3} over 400 points give 100 and 300. Columns are counted from the headers, so extra
// shares or extra cells in a row are ignored.
QList<qreal> columnWidths(const PaperTable &table, qreal width)
{
    qreal total = 0;
    for (int c = 0; c < table.headers.size(); ++c)
        total += table.shares.value(c, 1);
    QList<qreal> widths;
    for (int c = 0; c < table.headers.size(); ++c)
        widths << width * table.shares.value(c, 1) / total;
    return widths;
}

// A row is as tall as its tallest wrapped cell, never under one line of the font, plus padding
// above and below; each cell wraps at its column width less the padding on both sides.
qreal rowHeight(const QFont &font, const QList<qreal> &widths, const QStringList &row)
{
    qreal h = QFontMetricsF(font).height();
    for (int c = 0; c < widths.size(); ++c)
        h = qMax(h, textHeight(font, widths[c] - 2 * CellPadding, row.value(c)));
    return h + 2 * CellPadding;
}

// Lays the paper out page by page; with a canvas it also paints, without one it
// only counts the pages (the first pass, so that every foot can say how many).
class PaperFlow {
public:
    // The area loses the footer's height so content stops above the page number; finishPage adds
    // it back when placing the number. pages is the total printed in each footer and is 0 in the
    // counting pass, which draws nothing.
    PaperFlow(const QRectF &area, PageCanvas *canvas, int pages)
        : canvas_(canvas), pages_(pages),
          area_(area.left(), area.top(), area.width(), area.height() - footerHeight())
    {
    }

    // Returns false only when the canvas reports a failure; a page the canvas declines is still
    // walked through, so the page numbers stay in step with the counting pass.
    bool run(const PaperPrint &paper)
    {
        if (!startPage())
            return false;
        const qreal titleHeight = textHeight(titleFont(), area_.width(), paper.title);
        text(titleFont(), paper.title, titleHeight, Qt::AlignHCenter);
        y_ += titleHeight + pt(6);
        for (const QString &line : paper.lines) {
            const qreal h = textHeight(lineFont(), area_.width(), line);
            // Each head line is checked for room on its own, so a long head can continue on the
            // next page.
            if (!room(h))
                return false;
            text(lineFont(), line, h, Qt::AlignLeft);
            y_ += h + pt(2);
        }
        for (const PaperSection &section : paper.sections) {
            if (!sectionOf(section))
                return false;
        }
        return finishPage();
    }

    int pages() const { return page_; }
    bool failed() const { return failed_; }

private:
    bool sectionOf(const PaperSection &section)
    {
        const qreal headingHeight = textHeight(headingFont(), area_.width(), section.heading);
        // The note's height includes its 4-point gap below; that gap is taken off again when the
        // note is drawn.
        const qreal noteHeight = section.note.isEmpty() ? 0 : textHeight(noteFont(), area_.width(), section.note) + pt(4);
        const QList<qreal> widths = columnWidths(section.table, area_.width());
        const bool hasTable = !section.table.headers.isEmpty();
        const qreal headerHeight = hasTable ? rowHeight(headFont(), widths, section.table.headers) : 0;
        const qreal firstRow =
            hasTable && !section.table.rows.isEmpty() ? rowHeight(bodyFont(), widths, section.table.rows.first()) : 0;
        // The heading goes to the next page with what follows it when they do not fit together.
        y_ += pt(10);
        // The heading, note, table header and first row must fit together, otherwise they all
        // start on a fresh page.
        if (!room(headingHeight + pt(4) + noteHeight + headerHeight + firstRow))
            return false;
        text(headingFont(), section.heading, headingHeight, Qt::AlignLeft);
        y_ += headingHeight + pt(4);
        if (!section.note.isEmpty()) {
            text(noteFont(), section.note, noteHeight - pt(4), Qt::AlignLeft);
            y_ += noteHeight;
        }
        if (!hasTable)
            return true;
        drawRow(headFont(), widths, section.table.headers, headerHeight, Tray, true);
        y_ += headerHeight;
        for (int r = 0; r < section.table.rows.size(); ++r) {
            const QStringList &row = section.table.rows[r];
            // The cap lets a row taller than a page still go whole onto one fresh page below the
            // repeated header, cut at the foot, instead of breaking page after page.
            const qreal h = qMin(rowHeight(bodyFont(), widths, row), area_.height() - headerHeight);
            // A row that overflows moves whole to the next page, which repeats the header row
            // first.
            if (y_ + h > area_.bottom()) {
                if (!finishPage() || !startPage())
                    return false;
                drawRow(headFont(), widths, section.table.headers, headerHeight, Tray, true);
                y_ += headerHeight;
            }
            // marks may be shorter than rows or empty; a missing mark reads as None and gives a
            // white ground.
            const RowMark mark = section.table.marks.value(r, RowMark::None);
            const QColor ground = mark == RowMark::Right ? RightGround : mark == RowMark::Wrong ? WrongGround : White;
            drawRow(bodyFont(), widths, row, h, ground, false);
            y_ += h;
        }
        return true;
    }

    // Makes sure `height` fits below the current place, starting a new page if not.
    bool room(qreal height)
    {
        // At the top of a fresh page anything is accepted, however tall, so an oversize block
        // cannot start empty page after empty page.
        if (y_ + height <= area_.bottom() || y_ <= area_.top())
            return true;
        return finishPage() && startPage();
    }

    bool startPage()
    {
        // The page number advances even when beginPage returns false without failing, so later
        // numbers match the counting pass; drawing_ then stays false, and text and drawRow draw
        // nothing on that page.
        ++page_;
        y_ = area_.top();
        drawing_ = canvas_ && canvas_->beginPage(page_);
        if (canvas_ && canvas_->failed()) {
            failed_ = true;
            return false;
        }
        return true;
    }

    bool finishPage()
    {
        // Only a drawn page gets its footer. The number is placed in the full area, footer band
        // included, with the total from the counting pass.
        if (drawing_)
            drawPageNumber(canvas_->painter(), QRectF(area_.left(), area_.top(), area_.width(),
                                                      area_.height() + footerHeight()),
                           page_, pages_);
        drawing_ = false;
        return true;
    }

    void text(const QFont &font, const QString &words, qreal height, Qt::Alignment align)
    {
        if (!drawing_)
            return;
        QPainter &p = canvas_->painter();
        p.setFont(font);
        p.setPen(Ink);
        p.drawText(QRectF(area_.left(), y_, area_.width(), height), int(align) | Qt::AlignTop | TextFlags, words);
    }

    void drawRow(const QFont &font, const QList<qreal> &widths, const QStringList &row, qreal height,
                 const QColor &ground, bool header)
    {
        if (!drawing_)
            return;
        QPainter &p = canvas_->painter();
        p.setFont(font);
        // max_element takes the first of equal widths, so with equal shares column 0 is the one
        // set from the left.
        const int widest = int(std::max_element(widths.begin(), widths.end()) - widths.begin());
        qreal x = area_.left();
        for (int c = 0; c < widths.size(); ++c) {
            // The widest column (statements, names) reads from the left; short ones are centred.
            const int align = (header || c != widest ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
            drawTableCell(p, QRectF(x, y_, widths[c], height), ground, row.value(c), align);
            x += widths[c];
        }
    }

    PageCanvas *canvas_;
    int pages_;
    QRectF area_;
    // Pages started so far; after run it is the page total.
    int page_ = 0;
    // Top of the next thing to place on the current page.
    qreal y_ = 0;
    bool drawing_ = false;
    bool failed_ = false;
};

PaintOutcome paintPaperOn(PageCanvas &doc, const PaperPrint &paper)
{
    // Without a canvas this pass cannot fail and only sets page_, so its return value is not
    // needed.
    PaperFlow counting(doc.area(), nullptr, 0);
    counting.run(paper);
    PaperFlow painting(doc.area(), &doc, counting.pages());
    // The painting pass fails either through run's return or through failed(), and both give the
    // device-failure message.
    if (!painting.run(paper) || painting.failed())
        return {PaintStatus::Failed, doc.printed(), texts::DeviceFailed};
    return {PaintStatus::Painted, doc.printed(), {}};
}

} // namespace

QPageLayout paperLayout()
{
    // A4 portrait with 15 mm side margins and 12 mm top and bottom margins.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 12, 15, 12),
                       QPageLayout::Millimeter);
}

PaintOutcome paintPaper(QPagedPaintDevice &device, const PaperPrint &paper)
{
    return paintOn(device, [&](PageCanvas &doc) { return paintPaperOn(doc, paper); });
}

PaintOutcome writePaperPdf(const QString &filePath, const PaperPrint &paper)
{
    // The same painting as a PDF on paperLayout, with the paper's title passed to writePdf.
    return writePdf(filePath, paperLayout(), paper.title,
                    [&](PageCanvas &doc) { return paintPaperOn(doc, paper); });
}

} // namespace ostrelin::print
