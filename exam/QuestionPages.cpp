#include "QuestionPages.h"
#include "FlexGrid.h"
#include "WindowPlacement.h"
#include "frmExamBoolean.h"
#include "frmExamSelect.h"

#include <QPointer>
#include <QTimer>
#include <cstdio>

namespace exam {

namespace {

QPointer<frmExamBoolean> &booleanPage()
{
    static QPointer<frmExamBoolean> page;
    return page;
}

QPointer<frmExamSelect> &selectPage()
{
    static QPointer<frmExamSelect> page;
    return page;
}

// With PELLINOR_TRACE set, a page that comes up writes where each visible answer cell
// is (window pixels) and the question key of its row, so that a real-window test
// driven from outside can click answers and check the grading.
void traceCells(QuestionPageFrame *page)
{
    if (!qEnvironmentVariableIsSet("PELLINOR_TRACE"))
        return;
    platform::FlexGrid *grid = page->VSFlexGrid1();
    for (int row = 1; row < grid->Rows(); ++row) {
        for (int col = 1; col <= 2; ++col) {
            const QRect cell = grid->visualRect(grid->model()->index(row, col));
            if (!grid->viewport()->rect().contains(cell.center()))
                continue;
            const QPoint centre = grid->viewport()->mapTo(page, cell.center());
            std::fprintf(stderr, "pellinor-trace: %s cell %d %d at %d %d text %s key %s\n",
                         qPrintable(page->objectName()), row, col, centre.x(), centre.y(),
                         grid->TextMatrix(row, col).toUtf8().constData(),
                         grid->TextMatrix(row, 4).toUtf8().constData());
        }
    }
    std::fflush(stderr);
}

} // namespace

frmExamBoolean &ExamBooleanPage()
{
    if (!booleanPage())
        booleanPage() = new frmExamBoolean;
    return *booleanPage();
}

frmExamSelect &ExamSelectPage()
{
    if (!selectPage())
        selectPage() = new frmExamSelect;
    return *selectPage();
}

bool QuestionPagesExist() { return booleanPage() || selectPage(); }

void DiscardQuestionPages()
{
    // The page that handed the paper in is still running its click handler, so the
    // pages go once control is back in the event loop.
    if (booleanPage())
        booleanPage()->deleteLater();
    if (selectPage())
        selectPage()->deleteLater();
    booleanPage() = nullptr;
    selectPage() = nullptr;
}

void RunQuestionPages(QWidget *parent)
{
    // The page that opened these may be closed while they run: place over it only
    // while it is there.
    const QPointer<QWidget> opener = parent;
    bool onChoicePage = false;
    for (;;) {
        QuestionPageFrame *page = onChoicePage ? static_cast<QuestionPageFrame *>(&ExamSelectPage())
                                               : static_cast<QuestionPageFrame *>(&ExamBooleanPage());
        platform::centreOver(page, opener);
        QTimer::singleShot(0, page, [page] { traceCells(page); });
        const int exit = page->exec();
        if (exit == LeftForNextPage)
            onChoicePage = true;
        else if (exit == LeftForPreviousPage)
            onChoicePage = false;
        else
            return;   // handed in (or the program is ending)
    }
}

} // namespace exam
