// The question pages' grid: cell texts, check-box cells, merging, colours, the
// current row and the edit and click events, driven with real mouse clicks.
#include "platform/FlexGrid.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using platform::FlexGrid;

// The grid is driven through its capitalised getters and its set-prefixed setters, next to the
// inherited Qt view calls. Tests that need real mouse or key events use a shown ShownGrid; the
// rest use a grid that is never shown.
class TestFlexGrid : public QObject {
    Q_OBJECT
private slots:
    void textsByRowAndColumn();
    // Each _data slot fills the table that the slot of the same name reads with QFETCH, and QtTest
    // runs that slot once per row.
    void checkBoxClicks_data();
    void checkBoxClicks();
    void checkBoxTextsSetByCode_data();
    void checkBoxTextsSetByCode();
    void merging_data();
    void merging();
    void mergeFollowsTextChanges();
    void clickMovesCurrentRow_data();
    void clickMovesCurrentRow();
    void textEditAskedFirst_data();
    void textEditAskedFirst();
    void widthsAndColours();
    void rowHeightsFitWrappedTexts();
    void fixedRowStaysInSight();
};

namespace {

// A shown grid of `cols` columns of 1500 twips with a header row and `rows` rows.
struct ShownGrid {
    // Held by value, so the grid is destroyed with the helper at the end of each test row.
    FlexGrid grid;
    // Row 0 is the header, so `rows` data rows need rows + 1. At the 15 twips per pixel that
    // widthsAndColours expects (7995 twips shows as 533 pixels), 1500 twips is 100 pixels, so the
    // window is cols * 100 wide plus 20 spare pixels.
    ShownGrid(int rows, int cols)
    {
        grid.setCols(cols);
        grid.setRows(1 + rows);
        for (int c = 0; c < cols; ++c)
            grid.setColWidth(c, 1500);
        grid.resize(cols * 100 + 20, 400);
        grid.show();
        // QVERIFY only returns from the function it is in, so a failure here would let the test go
        // on clicking cells without real geometry; qFatal ends the run instead.
        if (!QTest::qWaitForWindowExposed(&grid))
            qFatal("grid not exposed");
    }
    void click(int row, int col)
    {
        // Item views take mouse input on their viewport, and visualRect is already in viewport
        // coordinates, so the centre of the cell's rectangle can be clicked as it is.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(row, col)).center());
    }
};

} // namespace

void TestFlexGrid::textsByRowAndColumn()
{
    FlexGrid grid;
    grid.setCols(3);
    grid.setRows(1);
    grid.setTextMatrix(0, 1, QStringLiteral("题目内容"));
    // AddItem appends one row and splits its text on tabs into the columns. With no argument it
    // appends an empty row, so two calls on a one-row grid give 3 rows.
    grid.AddItem(QStringLiteral("1\t甲\t乙"));
    grid.AddItem();
    QCOMPARE(grid.Rows(), 3);
    QCOMPARE(grid.Cols(), 3);
    QCOMPARE(grid.TextMatrix(0, 1), QStringLiteral("题目内容"));
    QCOMPARE(grid.TextMatrix(1, 0), QStringLiteral("1"));
    QCOMPARE(grid.TextMatrix(1, 2), QStringLiteral("乙"));
    // Row 2 came from AddItem() with no text, so each of its cells reads as a null QString.
    QCOMPARE(grid.TextMatrix(2, 2), QString());
    // Outside the grid: nothing to read, nothing written.
    grid.setTextMatrix(7, 0, QStringLiteral("x"));
    // Row 7 does not exist in a 3-row grid: the write neither grows the grid nor stores a text
    // that a later read could find.
    QCOMPARE(grid.TextMatrix(7, 0), QString());
    QCOMPARE(grid.Rows(), 3);
    // Reducing to the header row drops the rows and their texts.
    grid.setRows(1);
    // Shrinking to the header and adding a fresh row shows whether the old row 1 text ("1")
    // survived in storage; it must not.
    grid.AddItem();
    QCOMPARE(grid.TextMatrix(1, 0), QString());
}

void TestFlexGrid::checkBoxClicks_data()
{
    QTest::addColumn<bool>("editable");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("afterEdits");

    // A ticked box reads as "-1" and an unticked one as an empty string, never "0". The Click
    // signal fires on every click, whether or not the edit happens.
    QTest::newRow("untouched-reads-empty") << true << false << 0 << "" << 0;
    QTest::newRow("one-click-ticks") << true << false << 1 << "-1" << 1;
    // Two clicks tick and then untick the box, and each is an edit, so AfterEdit fires twice.
    QTest::newRow("second-click-unticks") << true << false << 2 << "" << 2;
    // BeforeEdit sets *cancel, so the click still fires Click but leaves the text unchanged and
    // emits no AfterEdit.
    QTest::newRow("refused-by-before-edit") << true << true << 1 << "" << 0;
    // When the grid is not editable, BeforeEdit is not asked at all, so `asked` stays empty, while
    // Click still fires.
    QTest::newRow("grid-not-editable") << false << false << 1 << "" << 0;
}

void TestFlexGrid::checkBoxClicks()
{
    QFETCH(bool, editable);
    QFETCH(bool, refuse);
    QFETCH(int, clicks);
    QFETCH(QString, text);
    QFETCH(int, afterEdits);

    ShownGrid shown(2, 3);
    FlexGrid &grid = shown.grid;
    // Only column 1 holds check boxes, and its row 0 keeps a plain header text.
    grid.setColCheckBoxes(1, true);
    grid.setTextMatrix(0, 1, QStringLiteral("正确"));
    grid.setEditable(editable);
    QList<QPair<int, int>> asked;
    // Records each BeforeEdit and answers it with the row's refuse value through the cancel
    // pointer.
    connect(&grid, &FlexGrid::BeforeEdit, &grid, [&](int row, int col, bool *cancel) {
        asked.append({row, col});
        *cancel = refuse;
    });
    QSignalSpy after(&grid, &FlexGrid::AfterEdit);
    QSignalSpy clicked(&grid, &FlexGrid::Click);

    // The clicks go to row 2, so row 1 can show that a click changes only its own cell.
    for (int i = 0; i < clicks; ++i)
        shown.click(2, 1);

    QCOMPARE(grid.TextMatrix(2, 1), text);
    QCOMPARE(grid.TextMatrix(1, 1), QString());          // the other row is untouched
    QCOMPARE(grid.TextMatrix(0, 1), QStringLiteral("正确"));   // the header is a text
    QCOMPARE(after.count(), afterEdits);
    if (afterEdits > 0)
        QCOMPARE(after.first(), (QList<QVariant>{2, 1}));
    QCOMPARE(asked.size(), editable ? clicks : 0);
    QCOMPARE(clicked.count(), clicks);
}

void TestFlexGrid::checkBoxTextsSetByCode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reads");
    // Texts set by code are read back in the grid's own form: "True" is taken as ticked and reads
    // "-1", while "0" is taken as unticked and reads as empty.
    QTest::newRow("minus-one-ticks") << "-1" << "-1";
    QTest::newRow("empty-unticks") << "" << "";
    QTest::newRow("zero-unticks") << "0" << "";
    QTest::newRow("true-ticks") << "True" << "-1";
}

void TestFlexGrid::checkBoxTextsSetByCode()
{
    QFETCH(QString, text);
    QFETCH(QString, reads);
    FlexGrid grid;
    grid.setCols(2);
    grid.setRows(2);
    grid.setColCheckBoxes(1, true);
    // The cell is ticked first, so each row's text must really untick it or keep it ticked rather
    // than leave a default.
    grid.setTextMatrix(1, 1, QStringLiteral("-1"));
    grid.setTextMatrix(1, 1, text);
    QCOMPARE(grid.TextMatrix(1, 1), reads);
}

void TestFlexGrid::merging_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("flagged");
    QTest::addColumn<int>("hiddenCol");
    QTest::addColumn<QList<int>>("lengths");   // merged length seen from each column

    // For each of the five columns, lengths gives MergeLength. Here columns 1 and 2 hold the same
    // non-empty text, so they report 2 and 2, and every other column reports 1.
    QTest::newRow("equal-neighbours-merge") << QStringList{"1", "问", "问", "", "7"} << true << -1
                                            << QList<int>{1, 2, 2, 1, 1};
    QTest::newRow("option-text-spans-two") << QStringList{"", "A", "齿圈", "齿圈", ""} << true << -1
                                           << QList<int>{1, 1, 2, 2, 1};
    // Adjacent empty cells are equal, yet they never form a run.
    QTest::newRow("empty-cells-stay-apart") << QStringList{"", "", "x", "", ""} << true << -1
                                            << QList<int>{1, 1, 1, 1, 1};
    // With column 3 hidden, the b,b,b,b in columns 1 to 4 merge only over columns 1 and 2. Hidden
    // column 3 and the b in column 4 after it report 1, so a run does not jump over a hidden
    // column.
    QTest::newRow("hidden-column-breaks-run") << QStringList{"a", "b", "b", "b", "b"} << true << 3
                                              << QList<int>{1, 2, 2, 1, 1};
    QTest::newRow("unflagged-row-never-merges") << QStringList{"1", "问", "问", "", "7"} << false << -1
                                                << QList<int>{1, 1, 1, 1, 1};
    // Equal texts must also be next to each other: x and y alternate, so no run forms.
    QTest::newRow("equal-but-not-neighbours") << QStringList{"x", "y", "x", "y", "x"} << true << -1
                                              << QList<int>{1, 1, 1, 1, 1};
}

void TestFlexGrid::merging()
{
    QFETCH(QStringList, texts);
    QFETCH(bool, flagged);
    QFETCH(int, hiddenCol);
    QFETCH(QList<int>, lengths);

    FlexGrid grid;
    grid.setCols(5);
    grid.setRows(2);
    if (hiddenCol >= 0)
        grid.setColHidden(hiddenCol, true);
    // The flag is set before the texts are written, so lengths must follow texts that arrive after
    // flagging.
    grid.setMergeRow(1, flagged);
    for (int c = 0; c < 5; ++c)
        grid.setTextMatrix(1, c, texts.at(c));
    QList<int> seen;
    for (int c = 0; c < 5; ++c)
        seen.append(grid.MergeLength(1, c));
    QCOMPARE(seen, lengths);
    // Merging changes how cells are drawn, never what they hold.
    for (int c = 0; c < 5; ++c)
        QCOMPARE(grid.TextMatrix(1, c), texts.at(c));
}

void TestFlexGrid::mergeFollowsTextChanges()
{
    FlexGrid grid;
    grid.setCols(4);
    grid.setRows(2);
    // AddItem fills the new row 2 with "1", "问", "问" and an empty cell, so columns 1 and 2 form a
    // run of 2 once the row is flagged.
    grid.AddItem(QStringLiteral("1\t问\t问\t"));
    grid.setMergeRow(2, true);
    QCOMPARE(grid.MergeLength(2, 1), 2);
    // An answer equal to its neighbour joins it; a different one splits again.
    grid.setTextMatrix(2, 3, QStringLiteral("问"));
    // Writing the same text into column 3 extends the run to columns 1 to 3, and MergeStart of
    // column 3 points back to column 1.
    QCOMPARE(grid.MergeLength(2, 1), 3);
    QCOMPARE(grid.MergeStart(2, 3), 1);
    grid.setTextMatrix(2, 2, QStringLiteral("答"));
    // A different text in the middle cell breaks the run, so the cells on both sides of it are
    // single again.
    QCOMPARE(grid.MergeLength(2, 1), 1);
    QCOMPARE(grid.MergeLength(2, 2), 1);
    // Taking the flag away draws every cell alone.
    grid.setTextMatrix(2, 2, QStringLiteral("问"));
    grid.setMergeRow(2, false);
    QCOMPARE(grid.MergeLength(2, 1), 1);
}

void TestFlexGrid::clickMovesCurrentRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("currentRow");
    QTest::newRow("plain-cell") << 2 << 0 << 2;
    // Column 2 is the second cell of the run that starts at column 1, and the click must still
    // make row 1 current.
    QTest::newRow("inside-merged-cell") << 1 << 2 << 1;
    // In a grid that is not scrolled, a click on row 0 makes row 0 current and fires Click like
    // any other row.
    QTest::newRow("header-row") << 0 << 1 << 0;
    QTest::newRow("last-row") << 3 << 3 << 3;
}

void TestFlexGrid::clickMovesCurrentRow()
{
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(int, currentRow);
    ShownGrid shown(3, 4);
    FlexGrid &grid = shown.grid;
    grid.setMergeRow(1, true);
    grid.setTextMatrix(1, 1, QStringLiteral("问"));
    grid.setTextMatrix(1, 2, QStringLiteral("问"));
    // No row can be -2, so if Click never fires the first comparison fails.
    int rowAtClick = -2;
    // Row() is read inside the Click handler, so the current row must already have moved when
    // Click is emitted.
    connect(&grid, &FlexGrid::Click, &grid, [&] { rowAtClick = grid.Row(); });
    shown.click(row, col);
    QCOMPARE(rowAtClick, currentRow);
    QCOMPARE(grid.Row(), currentRow);
}

void TestFlexGrid::textEditAskedFirst_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<bool>("opens");
    QTest::newRow("refused-keeps-text") << 0 << true << false;
    QTest::newRow("allowed-opens-editor") << 0 << false << true;
}

void TestFlexGrid::textEditAskedFirst()
{
    QFETCH(int, col);
    QFETCH(bool, refuse);
    QFETCH(bool, opens);
    ShownGrid shown(2, 2);
    FlexGrid &grid = shown.grid;
    grid.setEditable(true);
    grid.setTextMatrix(1, col, QStringLiteral("原文"));
    int asked = 0;
    connect(&grid, &FlexGrid::BeforeEdit, &grid, [&](int, int, bool *cancel) {
        ++asked;
        *cancel = refuse;
    });
    QSignalSpy after(&grid, &FlexGrid::AfterEdit);
    // The click makes (1, col) current, and F2 then asks to edit the current cell, which emits
    // BeforeEdit exactly once.
    shown.click(1, col);
    QTest::keyClick(&grid, Qt::Key_F2);
    QCOMPARE(asked, 1);
    QCOMPARE(grid.Editing(), opens);
    if (opens) {
        // The test expects the open editor to be reachable as the cell's index widget.
        QWidget *editor = grid.indexWidget(grid.model()->index(1, col));
        QVERIFY(editor);
        // Ctrl+A selects the old text, so the typed "new" replaces it instead of being inserted
        // into it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("new"));
        QTest::keyClick(editor, Qt::Key_Return);
        // QTRY_COMPARE keeps processing events and retrying, by default for up to five seconds,
        // until the commit is seen.
        QTRY_COMPARE(grid.TextMatrix(1, col), QStringLiteral("new"));   // committed from the event loop
        QCOMPARE(after.count(), 1);
    } else {
        QCOMPARE(grid.TextMatrix(1, col), QStringLiteral("原文"));
        QCOMPARE(after.count(), 0);
    }
}

void TestFlexGrid::widthsAndColours()
{
    FlexGrid grid;
    grid.setCols(5);
    grid.setRows(4);
    grid.setColWidth(3, 7995);
    grid.setColWidth(4, 600);
    grid.setColHidden(4, true);
    // ColWidth keeps the twips value it was given, while columnWidth, the view's pixel width, gets
    // 7995 / 15 = 533.
    QCOMPARE(grid.columnWidth(3), 533);
    QCOMPARE(grid.ColWidth(3), 7995);
    QVERIFY(grid.ColHidden(4));
    const QColor grey(224, 224, 224);
    // The arguments are taken as first row, first column, last row, last column: row 2, columns 0
    // to 3.
    grid.setCellBackColor(2, 0, 2, 3, grey);
    for (int c = 0; c <= 3; ++c)
        QCOMPARE(grid.CellBackColor(2, c), grey);
    // Column 4 of row 2 lies outside the range; it is compared with an untouched cell rather than
    // with a fixed default colour.
    QCOMPARE(grid.CellBackColor(2, 4), grid.CellBackColor(1, 4));   // outside the range
    QVERIFY(grid.CellBackColor(1, 0) != grey);
    QVERIFY(grid.CellBackColor(3, 2) != grey);
}

void TestFlexGrid::rowHeightsFitWrappedTexts()
{
    FlexGrid grid;
    grid.setCols(3);
    grid.setRows(4);
    grid.setColWidth(0, 600);
    grid.setColWidth(1, 1500);
    // At 15 twips per pixel the columns are 40, 100 and 400 pixels wide, so merged row 3 spans 500
    // pixels across columns 1 and 2.
    grid.setColWidth(2, 6000);
    const QString longText = QStringLiteral("变速器在二档时，中间离合器和二档离合器同时接合，前进离合器分离。").repeated(2);
    grid.setTextMatrix(1, 1, QStringLiteral("短"));
    grid.setTextMatrix(2, 1, longText);                 // wraps in a 100-pixel cell
    grid.setMergeRow(3, true);
    grid.setTextMatrix(3, 1, longText);                 // spans 500 pixels: fewer lines
    grid.setTextMatrix(3, 2, longText);
    grid.setColHidden(0, true);
    grid.setTextMatrix(1, 0, longText);                 // hidden: never makes a row taller
    // Heights are measured here, once all texts, merge flags and hidden columns are in place.
    grid.FitRowHeights();
    const int oneLine = grid.rowHeight(1);
    QVERIFY(oneLine >= grid.fontMetrics().height());
    QVERIFY(grid.rowHeight(0) <= oneLine);          // an empty row keeps one line's height
    QVERIFY(grid.rowHeight(0) >= grid.fontMetrics().height());
    // The doubled sentence in a 100-pixel cell must need at least four lines.
    QVERIFY(grid.rowHeight(2) >= 4 * grid.fontMetrics().height());
    QVERIFY(grid.rowHeight(3) > oneLine);
    // Spread over 500 pixels, the same text wraps into fewer lines than in row 2's 100-pixel cell,
    // but still into more than one.
    QVERIFY(grid.rowHeight(3) < grid.rowHeight(2));
}

void TestFlexGrid::fixedRowStaysInSight()
{
    // Forty data rows in a 400-pixel-high window force scrolling, and row 0 is expected to stay
    // drawn at the top while the rows move under it.
    ShownGrid shown(40, 3);
    FlexGrid &grid = shown.grid;
    grid.setMergeRow(0, true);
    grid.setTextMatrix(0, 0, QStringLiteral("序号"));
    grid.setTextMatrix(0, 1, QStringLiteral("题目内容"));
    grid.setTextMatrix(0, 2, QStringLiteral("题目内容"));
    grid.setCellBackColor(0, 0, 0, 2, QColor(224, 224, 224));
    for (int r = 1; r <= 40; ++r)
        grid.setTextMatrix(r, 1, QString::number(r));
    grid.setCurrentCell(3, 1);
    QSignalSpy clicks(&grid, &FlexGrid::Click);
    // The header strip is the top rowHeight(0) pixels of the viewport, given in grid coordinates
    // because grab takes a rectangle in the widget's own coordinates.
    const QRect header(grid.viewport()->geometry().topLeft(), QSize(grid.viewport()->width(), grid.rowHeight(0)));
    const QImage before = grid.grab(header).toImage();

    grid.scrollTo(grid.model()->index(40, 1));
    // The grid is now scrolled further than one header height, so a header drawn by the view alone
    // would have gone out of sight.
    QVERIFY(grid.verticalScrollBar()->value() > grid.rowHeight(0));
    QVERIFY(grid.rowViewportPosition(40) + grid.rowHeight(40) <= grid.viewport()->height());
    // The grab after scrolling must match the one taken before it pixel for pixel.
    QCOMPARE(grid.grab(header).toImage(), before);   // merged, coloured, in its place

    // A click on the header chooses nothing of the row scrolled under it.
    const QPoint onHeader = header.center();
    QWidget *hit = grid.childAt(onHeader);
    QVERIFY(hit);
    // The test expects a child other than the viewport under the header strip, so clicks there do
    // not reach the cells scrolled beneath it.
    QVERIFY(hit != grid.viewport());
    // mapFrom turns the point from grid coordinates into the coordinates of the widget that was
    // hit.
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&grid, onHeader));
    QCOMPARE(grid.Row(), 3);
    QCOMPARE(clicks.size(), 0);

    // The row under the header, made current (a click above it, an arrow key), comes
    // into sight just below it.
    const int covered = grid.rowAt(grid.rowHeight(0) / 2);
    // That row must lie past row 3, so that making it current is a real move.
    QVERIFY(covered > 3);
    grid.setCurrentCell(covered, 1);
    // Once it is current, the row is scrolled so that its top sits exactly at the bottom edge of
    // the header instead of staying hidden behind it.
    QCOMPARE(grid.rowViewportPosition(covered), grid.rowHeight(0));
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Up);
    QCOMPARE(grid.Row(), covered - 1);
    // The Up arrow makes the row above current, and that row is brought to the same place just
    // below the header.
    QCOMPARE(grid.rowViewportPosition(covered - 1), grid.rowHeight(0));
    QCOMPARE(grid.grab(header).toImage(), before);
}

QTEST_MAIN(TestFlexGrid)
#include "tst_flexgrid.moc"
