#include "QuestionPages.h"
#include "ExamPaper.h"
#include "platform/FlexGrid.h"
#include "platform/WindowPlacement.h"
#include "frmExamBoolean.h"
#include "frmExamSelect.h"

#include <QPointer>
#include <memory>
#include <QTimer>
#include <cstdio>

namespace exam {

namespace {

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

void RunQuestionPages(ExamPaper &paper, QWidget *parent)
{
    // The page that opened these may be closed while they run: place over it only
    // while it is there.
    const QPointer<QWidget> opener = parent;
    std::unique_ptr<frmExamBoolean> booleanPage;
    std::unique_ptr<frmExamSelect> selectPage;
    bool onChoicePage = false;
    while (!paper.handInStarted()) {
        QuestionPageFrame *page = nullptr;
        if (onChoicePage) {
            if (!selectPage)
                selectPage = std::make_unique<frmExamSelect>(paper);
            page = selectPage.get();
        } else {
            if (!booleanPage)
                booleanPage = std::make_unique<frmExamBoolean>(paper);
            page = booleanPage.get();
        }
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
