/*
 * Draws the program's printed documents in tenths of a point on any paged device. PageCanvas
 * scales its painter from the device's logical resolution so that the page area comes out in those
 * units, and only lets through pages inside the printer's requested ranges. paintOn opens a
 * canvas, hands it to the painter callback and ends it. writePdf runs the same path into a memory
 * buffer and writes the file only after painting succeeded.
 */
#include "PageCanvas.h"

#include "platform/FileSafety.h"
#include "PrintDocumentTexts.h"
#include "resources/Theme.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPdfWriter>

namespace ostrelin::print {

QFont documentFont(qreal points, bool bold)
{
    QFont f = art::theme::font(pt(points), bold);
    // Metrics unhinted, so that widths measured here scale to the device as they are.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

qreal textHeight(const QFont &font, qreal width, const QString &text)
{
    const QFontMetricsF metrics(font);
    if (text.isEmpty())
        return metrics.height();
    // The 1e9 height leaves wrapping bound by the width alone; a width of at least 1 keeps a zero
    // or negative width measurable.
    return metrics.boundingRect(QRectF(0, 0, qMax<qreal>(width, 1), 1e9), TextFlags, text).height();
}

void drawTableCell(QPainter &p, const QRectF &box, const QColor &ground, const QString &text, int align)
{
    p.fillRect(box, ground);
    p.setPen(QPen(art::theme::Frame.darker(130), pt(0.5)));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box);
    p.setPen(art::theme::Ink);
    p.save();
    // Clipping keeps overflowing text inside this cell; restore drops the clip for whatever is
    // drawn next.
    p.setClipRect(box);
    p.drawText(box.adjusted(CellPadding, CellPadding, -CellPadding, -CellPadding), align | TextFlags, text);
    p.restore();
}

qreal textWidth(const QFont &font, const QString &text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

PageCanvas::PageCanvas(QPagedPaintDevice &device) : device_(device), ranges_(device.pageRanges())
{
    // When begin fails, ok_ stays false and area_ stays empty, so callers must check ok() first.
    if (!painter_.begin(&device))
        return;
    const qreal dpiX = device.logicalDpiX(), dpiY = device.logicalDpiY();
    // Example: at 600 dpi the scale is 600/720, and a page 4961 pixels wide becomes 4961 × 720 /
    // 600 ≈ 5953 units.
    painter_.scale(dpiX / (72.0 * UnitsPerPoint), dpiY / (72.0 * UnitsPerPoint));
    area_ = QRectF(0, 0, device.width() * 72.0 * UnitsPerPoint / dpiX, device.height() * 72.0 * UnitsPerPoint / dpiY);
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setRenderHint(QPainter::TextAntialiasing);
    ok_ = true;
}

bool PageCanvas::beginPage(int page)
{
    // Empty ranges mean every page is drawn.
    if (!ranges_.isEmpty() && !ranges_.contains(page))
        return false;
    // newPage is called only from the second drawn page on; printed_ counts drawn pages, not page
    // numbers.
    if (printed_ > 0 && !device_.newPage()) {
        failed_ = true;
        return false;
    }
    ++printed_;
    return true;
}

void drawPageNumber(QPainter &p, const QRectF &area, int page, int pages)
{
    const QFont f = documentFont(9);
    p.setFont(f);
    p.setPen(art::theme::Ink);
    const qreal h = QFontMetricsF(f).height();
    p.drawText(QRectF(area.left(), area.bottom() - h, area.width(), h), Qt::AlignCenter,
               texts::PageNumber.arg(page).arg(pages));
}

qreal footerHeight()
{
    return QFontMetricsF(documentFont(9)).height() + pt(6);
}

bool reportProgress(const PrintProgress &progress, int done, int total)
{
    // A null progress callback never cancels.
    return !progress || progress(done, total);
}

PaintOutcome paintOn(QPagedPaintDevice &device, const CanvasPainter &paint)
{
    PageCanvas doc(device);
    if (!doc.ok())
        return {PaintStatus::Failed, 0, texts::DeviceFailed};
    PaintOutcome outcome = paint(doc);
    doc.end();
    return outcome;
}

PaintOutcome writePdf(const QString &filePath, const QPageLayout &layout, const QString &title,
                      const CanvasPainter &paint)
{
    // Painted into memory, then written beside the target under a temporary name
    // and put in its place only when complete, never through a link at the name;
    // a cancelled or failed document leaves nothing.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    PaintOutcome outcome;
    {
        QPdfWriter writer(&pdf);
        writer.setPageLayout(layout);
        writer.setResolution(600);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Pellinor 3.0"));
        outcome = paintOn(writer, paint);
    }
    // A cancelled or failed paint returns without touching the target file.
    if (outcome.status != PaintStatus::Painted)
        return outcome;
    // Written with mode 0600, readable only by its owner.
    if (QString why; !platform::writeFileReplacing(filePath, pdf.data(), &why, 0600))
        return {PaintStatus::Failed, 0, texts::CannotWrite.arg(filePath, why)};
    return outcome;
}

} // namespace ostrelin::print
