#include "QuestionPages.h"
#include "WindowPlacement.h"
#include "frmExamBoolean.h"
#include "frmExamSelect.h"

#include <QPointer>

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
