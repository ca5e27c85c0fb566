#pragma once
// What every printed document of the exam-management program stands on: a painter
// on a paged device in tenths of a point, the page's printable area, pages begun one
// by one (only those a printer asked for), the page number at each foot, and PDF
// files that appear only when complete.
#include "PrintDocuments.h"

#include <QFont>
#include <QPageRanges>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <functional>

namespace ostrelin::print {

// Documents are laid out in tenths of a point, whatever the device's resolution:
// fine enough that text measured at that size places exactly when scaled.
inline constexpr qreal UnitsPerPoint = 10;
constexpr qreal pt(qreal points) { return points * UnitsPerPoint; }

// The program's face at a size in points, its metrics unhinted so that widths
// measured here scale to the device as they are.
QFont documentFont(qreal points, bool bold = false);

// Wrapping at word boundaries, and inside a word too long for its line.
inline constexpr int TextFlags = Qt::TextWordWrap | Qt::TextWrapAnywhere;
// The height of a text wrapped into `width` (one line's height when empty).
qreal textHeight(const QFont &font, qreal width, const QString &text);
qreal textWidth(const QFont &font, const QString &text);

// The space between a table cell's frame and its text.
inline constexpr qreal CellPadding = pt(3);
// One cell of a printed table: its ground, a thin frame, and its text wrapped inside
// the padding with `align`, cut off at the cell's edge.
void drawTableCell(QPainter &p, const QRectF &box, const QColor &ground, const QString &text, int align);

// A painter on the device, scaled to document units, and the page's printable area
// in those units. Not valid when the device cannot be painted on.
class PageCanvas {
public:
    explicit PageCanvas(QPagedPaintDevice &device);
    bool ok() const { return ok_; }
    QPainter &painter() { return painter_; }
    QRectF area() const { return area_; }
    // Begins page `page` (1-based), false when it is not to be drawn: a printer asked
    // for some pages only gets those. A device that cannot start a new page marks
    // the canvas failed.
    bool beginPage(int page);
    bool failed() const { return failed_; }
    int printed() const { return printed_; }
    void end() { painter_.end(); }

private:
    QPagedPaintDevice &device_;
    QPainter painter_;
    QPageRanges ranges_;
    QRectF area_;
    bool ok_ = false;
    bool failed_ = false;
    int printed_ = 0;
};

// "第 n 页 / 共 N 页" centred at the foot of the area, and the room it takes.
void drawPageNumber(QPainter &p, const QRectF &area, int page, int pages);
qreal footerHeight();

// True to go on: no progress to report to, or it did not cancel.
bool reportProgress(const PrintProgress &progress, int done, int total);

using CanvasPainter = std::function<PaintOutcome(PageCanvas &)>;
// Paints on the device through a canvas opened and closed here.
PaintOutcome paintOn(QPagedPaintDevice &device, const CanvasPainter &paint);
// Writes a PDF file on `layout`, titled `title`; the file appears only when complete.
PaintOutcome writePdf(const QString &filePath, const QPageLayout &layout, const QString &title,
                      const CanvasPainter &paint);

} // namespace ostrelin::print
