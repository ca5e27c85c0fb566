#pragma once
// The frame both question pages are built in: a frameless 800 x 600 dialog with the
// blue page picture, the title label, the student's name, the page count with its
// red page number, the grid, and two picture buttons (下一页 or 上一页, and 交卷)
// that show their hovered picture under the mouse until it moves onto the picture
// behind them. The dialog ignores a close request from the desktop and Escape: only
// its buttons leave it.
#include "QuestionDraw.h"
#include "QuestionPageLayout.h"

#include <QDialog>

class QLabel;

namespace art {
class PictureControl;
}
namespace platform {
class FlexGrid;
}

namespace exam {

class ExamPaper;

// What exec() of a question page returns: how the student left it.
enum QuestionPageExit { LeftForNextPage = 2, LeftForPreviousPage = 3, HandedIn = 4 };

class QuestionPageFrame : public QDialog {
    Q_OBJECT
public:
    struct Design {
        QString caption;
        bool choiceBackground;   // 选择题 instead of 是非题 in the picture's title band
        questionpage::LabelPlace label1;
        QString pageNumber;
        questionpage::PictureButton pageButton;   // 下一页 or 上一页
        QString pageButtonName;                   // imgNextPage or imgPrevPage
        std::array<questionpage::GridColumn, 5> columns;
    };

    platform::FlexGrid *VSFlexGrid1() const { return grid_; }
    art::PictureControl *pageButton() const { return pageButton_; }
    art::PictureControl *imgSubmit() const { return submit_; }
    QLabel *lblStudentName() const { return studentName_; }

    // The 交卷 button's work: asks "确定要交卷吗？"; on Yes grades and records the
    // paper and leaves the page handed in.
    void imgSubmit_Click();

    ExamPaper &paper() const { return paper_; }

protected:
    // The page shows `paper`'s questions and writes the student's answers into it.
    QuestionPageFrame(const Design &design, ExamPaper &paper, QWidget *parent);
    // The page button's work (下一页 or 上一页).
    virtual void pageButtonClicked() = 0;
    // Shows "考生:" and the student's name.
    void showStudentName();
    // Tells the student why the page holds no questions (exclamation, OK): the bank
    // is too small (`tooSmallText`) or cannot be read. True when they were drawn.
    bool warnWhenNotDrawn(DrawOutcome outcome, const QString &tooSmallText);

    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void pointerOverButton(art::PictureControl *button, int hoveredBitmap);
    void pointerOverBackground();

    Design design_;
    ExamPaper &paper_;
    art::PictureControl *picture1_ = nullptr;
    platform::FlexGrid *grid_ = nullptr;
    QLabel *studentName_ = nullptr;
    art::PictureControl *pageButton_ = nullptr;
    art::PictureControl *submit_ = nullptr;
};

} // namespace exam
