/*
 * Keeps a QTableWidget whose first fixedRows_ rows are grey header cells, plus a second QTableView
 * on the same model that is drawn over the top of the viewport so those rows stay in sight while
 * the others scroll beneath it. Every item is made through cell(), which styles it by whether its
 * row is fixed and its column holds check boxes, so changing either recreates the affected items.
 * Flagged rows keep the start column of each merged run in mergeStarts_, rebuilt by updateMerges
 * whenever their texts change. Each change to widths, hidden columns, heights or spans of the
 * fixed rows ends in syncFixedRows, which copies them to the overlay. Text edits pass through edit
 * and commitData, and check boxes through editCheckBox; both sit between BeforeEdit and AfterEdit.
 */
#include "FlexGrid.h"
#include "Twips.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

namespace platform {

namespace {

// The button-face grey of header rows, the classic fixed-cell colour.
const QColor FixedGrey(212, 208, 200);
// The text TextMatrix gives for a ticked check-box cell.
const QString Ticked = QStringLiteral("-1");
// Room around a cell's text: the delegate's margins plus the grid line.
constexpr int CellPadding = 6;

// Ticks for any number other than zero, or for "true" in any case, after trimming: "-1" and " 2 "
// tick, while "0", "" and "yes" do not.
bool meansTicked(const QString &text)
{
    bool isNumber = false;
    const double value = text.trimmed().toDouble(&isNumber);
    return (isNumber && value != 0) || text.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

} // namespace

// Both headers are hidden because the fixed rows are ordinary rows of the table.
FlexGrid::FlexGrid(QWidget *parent) : QTableWidget(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The current cell shows by its focus frame; a selection colour would hide the
    // background colours the pages give their rows.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(true);
    setTextElideMode(Qt::ElideNone);
    setRowCount(0);
    setColumnCount(0);
    // By the pixel, so that a row can stop just below the fixed rows.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    // Shares the grid's model, so it shows the very same items. It stays hidden until
    // syncFixedRows finds fixed rows to show.
    fixedView_ = new QTableView(this);
    fixedView_->setObjectName(QStringLiteral("FixedRows"));
    fixedView_->setModel(model());
    fixedView_->horizontalHeader()->hide();
    fixedView_->verticalHeader()->hide();
    fixedView_->setFocusPolicy(Qt::NoFocus);
    fixedView_->setSelectionMode(QAbstractItemView::NoSelection);
    fixedView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fixedView_->setFrameShape(QFrame::NoFrame);
    fixedView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fixedView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fixedView_->setWordWrap(true);
    fixedView_->setTextElideMode(Qt::ElideNone);
    fixedView_->viewport()->installEventFilter(this);
    fixedView_->hide();
    // Keeps the overlay's columns in line with the grid's columns as the grid scrolls sideways.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, fixedView_->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { syncFixedRows(); });
    // Only a fixed row's height changes the overlay; a resize of any row below it does not.
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int row) {
        if (row < fixedRows_)
            syncFixedRows();
    });
}

// A negative count gives zero rows. Merge flags and merge starts for rows past the new end are
// dropped, so a row added later does not take them over. New rows get their items at once, with
// the styling for fixed rows and check-box columns.
void FlexGrid::setRows(int rows)
{
    const int before = rowCount();
    setRowCount(qMax(0, rows));
    for (auto it = mergeRows_.begin(); it != mergeRows_.end();)
        it = *it >= rowCount() ? mergeRows_.erase(it) : std::next(it);
    for (auto it = mergeStarts_.begin(); it != mergeStarts_.end();)
        it = it.key() >= rowCount() ? mergeStarts_.erase(it) : std::next(it);
    for (int r = before; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            cell(r, c);
    syncFixedRows();
}

void FlexGrid::setCols(int cols)
{
    const int before = columnCount();
    setColumnCount(qMax(0, cols));
    // Check-box flags past the new last column are dropped.
    for (auto it = checkColumns_.begin(); it != checkColumns_.end();)
        it = *it >= columnCount() ? checkColumns_.erase(it) : std::next(it);
    for (int r = 0; r < rowCount(); ++r)
        for (int c = before; c < columnCount(); ++c)
            cell(r, c);
}

// Deletes and remakes every item so that the fixed styling follows the new count; texts, ticks and
// colours set earlier are lost.
void FlexGrid::setFixedRows(int rows)
{
    fixedRows_ = qMax(0, rows);
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c) {
            delete takeItem(r, c);
            cell(r, c);
        }
    syncFixedRows();
}

// Returns an existing item unchanged; only a new item is styled. Fixed cells and check-box cells
// are never text-editable.
QTableWidgetItem *FlexGrid::cell(int row, int col)
{
    if (QTableWidgetItem *existing = item(row, col))
        return existing;
    auto *created = new QTableWidgetItem;
    if (row < fixedRows_) {
        created->setFlags(Qt::ItemIsEnabled);
        created->setBackground(FixedGrey);
        created->setTextAlignment(Qt::AlignCenter);
        QFont bold = font();
        bold.setBold(true);
        created->setFont(bold);
    } else if (checkColumns_.contains(col)) {
        created->setFlags(Qt::ItemIsEnabled);
        created->setCheckState(Qt::Unchecked);
    } else {
        created->setFlags(Qt::ItemIsEnabled | Qt::ItemIsEditable);
        created->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    setItem(row, col, created);
    return created;
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    const QTableWidgetItem *it = item(row, col);
    if (!it)
        return {};
    // A check box counts only below the fixed rows; a fixed cell in a check-box column reads as
    // text.
    if (row >= fixedRows_ && checkColumns_.contains(col))
        return it->checkState() == Qt::Checked ? Ticked : QString();
    return it->text();
}

void FlexGrid::setTextMatrix(int row, int col, const QString &text)
{
    // A position outside the grid is ignored.
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return;
    QTableWidgetItem *it = cell(row, col);
    if (row >= fixedRows_ && checkColumns_.contains(col))
        it->setCheckState(meansTicked(text) ? Qt::Checked : Qt::Unchecked);
    else
        it->setText(text);
    // A flagged row is merged again, because the new text can join or split runs.
    if (mergeRows_.contains(row))
        updateMerges(row);
}

// Adds the row even for an empty string. With three columns, "a\tb" fills columns 0 and 1 and
// leaves column 2 empty; texts past the last column are dropped. Check-box columns turn their text
// into a tick.
void FlexGrid::AddItem(const QString &tabSeparatedTexts)
{
    setRows(rowCount() + 1);
    const int row = rowCount() - 1;
    if (tabSeparatedTexts.isEmpty())
        return;
    const QStringList texts = tabSeparatedTexts.split(QLatin1Char('\t'));
    for (int c = 0; c < texts.size() && c < columnCount(); ++c)
        setTextMatrix(row, c, texts.at(c));
}

int FlexGrid::ColWidth(int col) const { return pixelsToTwips(columnWidth(col)); }

// Converts twips to pixels and resizes the overlay's column to match.
void FlexGrid::setColWidth(int col, int twips)
{
    setColumnWidth(col, twipsToPixels(twips));
    syncFixedRows();
}

void FlexGrid::setColHidden(int col, bool hidden)
{
    setColumnHidden(col, hidden);
    syncFixedRows();
}

// Remakes the column's items below the fixed rows, so their texts, ticks and colours are lost,
// while the fixed header cells stay.
void FlexGrid::setColCheckBoxes(int col, bool checkBoxes)
{
    if (checkBoxes)
        checkColumns_.insert(col);
    else
        checkColumns_.remove(col);
    for (int r = fixedRows_; r < rowCount(); ++r) {
        delete takeItem(r, col);
        cell(r, col);
    }
}

void FlexGrid::setCellBackColor(int row1, int col1, int row2, int col2, const QColor &colour)
{
    // Corners may come in either order and are clamped to the grid: rows 5 and 2 in a 4-row grid
    // colour rows 2 and 3.
    for (int r = qMax(0, qMin(row1, row2)); r <= qMin(rowCount() - 1, qMax(row1, row2)); ++r)
        for (int c = qMax(0, qMin(col1, col2)); c <= qMin(columnCount() - 1, qMax(col1, col2)); ++c)
            cell(r, c)->setBackground(colour);
}

QColor FlexGrid::CellBackColor(int row, int col) const
{
    const QTableWidgetItem *it = item(row, col);
    // A cell with no item or no brush reports the palette's Base colour.
    if (!it || it->background().style() == Qt::NoBrush)
        return palette().color(QPalette::Base);
    return it->background().color();
}

void FlexGrid::setMergeRow(int row, bool merge)
{
    if (row < 0 || row >= rowCount())
        return;
    if (merge)
        mergeRows_.insert(row);
    else
        mergeRows_.remove(row);
    // Clears the row's old spans, and builds new ones if the row is still flagged.
    updateMerges(row);
}

int FlexGrid::MergeStart(int row, int col) const
{
    const auto starts = mergeStarts_.constFind(row);
    // Without stored starts for the row, or for a column past the stored list, the column starts
    // its own cell.
    return starts != mergeStarts_.constEnd() && col >= 0 && col < starts->size() ? starts->at(col) : col;
}

int FlexGrid::MergeLength(int row, int col) const { return columnSpan(row, MergeStart(row, col)); }

// Undoes only the spans this row's last scan recorded, then scans again from column 0. Texts A, A,
// B, "", "" give starts [0,0,2,3,4] and a single span of 2 at column 0, because empty cells never
// join.
void FlexGrid::updateMerges(int row)
{
    if (const auto starts = mergeStarts_.constFind(row); starts != mergeStarts_.constEnd()) {
        for (int c = 0; c < starts->size(); ++c)
            if (starts->at(c) == c && columnSpan(row, c) > 1)
                setSpan(row, c, 1, 1);
        mergeStarts_.remove(row);
    }
    if (!mergeRows_.contains(row))
        return;
    QList<int> starts(columnCount());
    // Only visible text cells merge: a hidden column or a check box ends a run, and
    // empty cells stay cells of their own (an empty answer cell must stay clickable).
    auto mergeable = [&](int c) { return !isColumnHidden(c) && !(row >= fixedRows_ && checkColumns_.contains(c)); };
    for (int start = 0; start < columnCount();) {
        const QString text = TextMatrix(row, start);
        int end = start + 1;
        // A start that cannot merge, or that is empty, stays a cell of width one.
        if (mergeable(start) && !text.isEmpty())
            while (end < columnCount() && mergeable(end) && TextMatrix(row, end) == text)
                ++end;
        for (int c = start; c < end; ++c)
            starts[c] = start;
        if (end - start > 1)
            setSpan(row, start, 1, end - start);
        start = end;
    }
    mergeStarts_.insert(row, starts);
    // Spans of a fixed row have to be copied to the overlay as well.
    if (row < fixedRows_)
        syncFixedRows();
}

void FlexGrid::setEditable(bool editable)
{
    editable_ = editable;
    // Text editors open only on a double-click or F2; check boxes are toggled by mouseReleaseEvent
    // and keyPressEvent, which also check editable_.
    setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             : QAbstractItemView::NoEditTriggers);
}

// Each row is at least one text line plus padding. The column loop steps past each merged run, so
// a run is measured once, across the summed widths of all its columns. The text is wrapped to that
// width minus padding, inside a box 100000 high.
void FlexGrid::FitRowHeights()
{
    const QFontMetrics metrics = fontMetrics();
    for (int r = 0; r < rowCount(); ++r) {
        int height = metrics.height() + CellPadding;
        for (int c = 0; c < columnCount(); c += qMax(1, columnSpan(r, c))) {
            if (isColumnHidden(c))
                continue;
            int width = 0;
            for (int s = c; s < c + qMax(1, columnSpan(r, c)); ++s)
                width += columnWidth(s);
            const QRect needed = metrics.boundingRect(QRect(0, 0, qMax(1, width - CellPadding), 100000),
                                                      Qt::TextWordWrap, TextMatrix(r, c));
            height = qMax(height, needed.height() + CellPadding);
        }
        setRowHeight(r, height);
    }
    syncFixedRows();
}

int FlexGrid::fixedRowsHeight() const
{
    int height = 0;
    // Counts only rows that exist, in case FixedRows exceeds Rows.
    for (int r = 0; r < qMin(fixedRows_, rowCount()); ++r)
        height += rowHeight(r);
    return height;
}

void FlexGrid::syncFixedRows()
{
    // The constructor's setup calls can reach this method through updateGeometries before
    // fixedView_ has been assigned.
    if (!fixedView_)
        return;   // still being made
    // Capped so that the overlay never reaches below the viewport.
    const int height = qMin(fixedRowsHeight(), viewport()->height());
    if (height <= 0 || columnCount() == 0) {
        fixedView_->hide();
        return;
    }
    for (int c = 0; c < columnCount(); ++c) {
        fixedView_->setColumnWidth(c, columnWidth(c));
        fixedView_->setColumnHidden(c, isColumnHidden(c));
    }
    // Cleared and copied again on each call, because merges may have changed since the last one.
    fixedView_->clearSpans();
    for (int r = 0; r < qMin(fixedRows_, rowCount()); ++r) {
        fixedView_->setRowHeight(r, rowHeight(r));
        // Left to right, the first cell of a merged run is where its span starts.
        for (int c = 0; c < columnCount();) {
            const int span = columnSpan(r, c);
            if (span > 1)
                fixedView_->setSpan(r, c, 1, span);
            c += qMax(1, span);
        }
    }
    // The overlay and the viewport are both children of the grid, so the viewport's geometry
    // places the overlay exactly over its top.
    const QRect area = viewport()->geometry();
    fixedView_->setGeometry(area.x(), area.y(), area.width(), height);
    // The scroll connection fires only on a change, so the current value is copied here for a
    // newly shown overlay.
    fixedView_->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    fixedView_->show();
    fixedView_->raise();
}

void FlexGrid::updateGeometries()
{
    QTableWidget::updateGeometries();
    // Any resize of the viewport resizes the overlay.
    syncFixedRows();
}

void FlexGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    QTableWidget::scrollTo(index, hint);
    if (!index.isValid() || index.row() < fixedRows_)
        return;
    const int covered = fixedRowsHeight();
    const int top = rowViewportPosition(index.row());
    // Pixel scrolling makes this exact. With fixed rows 40 pixels high and the target row's top at
    // 15, the view scrolls up by 25.
    if (top < covered)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - (covered - top));
}

bool FlexGrid::eventFilter(QObject *watched, QEvent *event)
{
    // The wheel over the fixed rows scrolls the rows below them.
    if (watched == fixedView_->viewport() && event->type() == QEvent::Wheel) {
        // The overlay has no scroll bars; returning true keeps it from handling the wheel itself.
        QApplication::sendEvent(viewport(), event);
        return true;
    }
    return QTableWidget::eventFilter(watched, event);
}

void FlexGrid::editCheckBox(int row, int col)
{
    bool cancel = false;
    emit BeforeEdit(row, col, &cancel);
    // A refused edit neither toggles the box nor sends AfterEdit.
    if (cancel)
        return;
    QTableWidgetItem *it = cell(row, col);
    it->setCheckState(it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    emit AfterEdit(row, col);
}

bool FlexGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Asks BeforeEdit only when a user's trigger would open a text editor. Qt also calls edit
    // while an editor is open, and those calls skip BeforeEdit. All other calls go straight to the
    // base, which refuses items without the editable flag.
    const bool userStartsEditing = editable_ && index.isValid() && (trigger & editTriggers())
                                   && index.row() >= fixedRows_ && !checkColumns_.contains(index.column());
    if (userStartsEditing && state() != QAbstractItemView::EditingState) {
        bool cancel = false;
        emit BeforeEdit(index.row(), index.column(), &cancel);
        if (cancel)
            return false;
    }
    return QTableWidget::edit(index, trigger, event);
}

void FlexGrid::commitData(QWidget *editor)
{
    QTableWidget::commitData(editor);
    // The current cell is taken as the one the editor was editing.
    const int row = currentRow();
    if (mergeRows_.contains(row))
        updateMerges(row);
    emit AfterEdit(row, currentColumn());
}

void FlexGrid::mouseReleaseEvent(QMouseEvent *event)
{
    // Read before the base handles the release; the press has already made the pressed cell
    // current, so a drag that ends on another cell sends no Click.
    const QModelIndex pressed = currentIndex();
    QTableWidget::mouseReleaseEvent(event);
    const QModelIndex released = indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !released.isValid() || released != pressed)
        return;
    if (editable_ && released.row() >= fixedRows_ && checkColumns_.contains(released.column()))
        editCheckBox(released.row(), released.column());
    // Click is sent whether or not the grid is editable.
    emit Click();
}

void FlexGrid::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    // Space toggles the current check box, and the event is accepted so the base never sees it.
    if (event->key() == Qt::Key_Space && editable_ && current.isValid() && current.row() >= fixedRows_
        && checkColumns_.contains(current.column())) {
        editCheckBox(current.row(), current.column());
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

} // namespace platform
