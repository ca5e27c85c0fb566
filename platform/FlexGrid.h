#pragma once
// A grid of text cells over QTableWidget that speaks the vocabulary of the exam's
// question pages: cells by row and column (TextMatrix), Rows/Cols, fixed header rows
// that are ordinary rows 0 … FixedRows-1 and stay in sight at the top while the other
// rows scroll under them, appended rows, column widths in twips,
// hidden columns, a background colour over a cell range, check-box columns, merging
// of equal neighbouring cells in flagged rows, the current row, and the events
// BeforeEdit (which can refuse an edit), AfterEdit and Click.
//
// A check-box cell reads "-1" when ticked and "" otherwise (also when never touched).
// A user edits a check-box cell by clicking it, and a text cell by double-clicking it
// or pressing F2, and only while the grid is Editable.
#include <QColor>
#include <QTableWidget>
#include <QHash>
#include <QList>
#include <QSet>

namespace platform {

class FlexGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget *parent = nullptr);

    int Rows() const { return rowCount(); }
    void setRows(int rows);
    int Cols() const { return columnCount(); }
    void setCols(int cols);
    int FixedRows() const { return fixedRows_; }
    void setFixedRows(int rows);   // before the cells are filled: it makes them afresh

    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString &text);
    // Appends one row; `tabSeparatedTexts` fills its cells from column 0.
    void AddItem(const QString &tabSeparatedTexts = {});

    int ColWidth(int col) const;                 // twips
    void setColWidth(int col, int twips);
    bool ColHidden(int col) const { return isColumnHidden(col); }
    void setColHidden(int col, bool hidden);
    bool ColCheckBoxes(int col) const { return checkColumns_.contains(col); }
    void setColCheckBoxes(int col, bool checkBoxes);   // empties the column's boxes

    // The background of every cell in the range (both corners included).
    void setCellBackColor(int row1, int col1, int row2, int col2, const QColor &colour);
    QColor CellBackColor(int row, int col) const;

    // A flagged row draws neighbouring visible cells with the same non-empty text as
    // one cell; the spans follow the texts as they change.
    bool MergeRow(int row) const { return mergeRows_.contains(row); }
    void setMergeRow(int row, bool merge);
    // The first column of the merged cell that shows (row, col), and how many it covers.
    int MergeStart(int row, int col) const;
    int MergeLength(int row, int col) const;

    // The row of the current cell; -1 before any.
    int Row() const { return currentRow(); }
    int Col() const { return currentColumn(); }

    bool Editable() const { return editable_; }
    void setEditable(bool editable);
    // True while a cell's text editor is open.
    bool Editing() const { return state() == QAbstractItemView::EditingState; }

    // Makes every row tall enough for its texts wrapped in their (merged) cells.
    void FitRowHeights();

    // Keeps a row scrolled to clear of the fixed rows that cover the top of the view.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

signals:
    // Before the user edits a cell: set *cancel to refuse the edit.
    void BeforeEdit(int row, int col, bool *cancel);
    void AfterEdit(int row, int col);
    // A click on a cell, once the current cell has moved to it.
    void Click();

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void commitData(QWidget *editor) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void updateGeometries() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTableWidgetItem *cell(int row, int col);
    int fixedRowsHeight() const;
    // Gives the view of the fixed rows the grid's widths, heights, spans and place.
    void syncFixedRows();
    void updateMerges(int row);
    void editCheckBox(int row, int col);

    // The fixed rows drawn once more, from the same cells, over the top of the
    // viewport: the rows below scroll under it. It takes no focus and its clicks
    // choose nothing, as a click on a header does nothing.
    QTableView *fixedView_ = nullptr;
    int fixedRows_ = 1;
    bool editable_ = false;
    QSet<int> checkColumns_;
    QSet<int> mergeRows_;
    // For each flagged row with merged cells: the first column of the cell each column belongs to.
    QHash<int, QList<int>> mergeStarts_;
};

} // namespace platform
