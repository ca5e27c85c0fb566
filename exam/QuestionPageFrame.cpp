/*
 * Builds the dialog both question pages share: a frameless, fixed 800 x 600 window whose full-size
 * background picture parents the grid, the four labels and two picture buttons, each placed from
 * twips. The constructor fills the grid's header row from the design's columns. It also wires each
 * button's moved signal to show that button's hovered bitmap, and the background's moved signal to
 * put both plain bitmaps back. A click on the page button goes to the subclass's
 * pageButtonClicked, and a confirmed click on the submit button ends exec() with HandedIn. Close
 * requests and reject() do nothing, so exec() returns only through done().
 */
#include "QuestionPageFrame.h"
#include "ExamPaper.h"
#include "platform/FlexGrid.h"
#include "Grading.h"
#include "resources/PictureControl.h"
#include "platform/Seams.h"
#include "resources/Theme.h"
#include "platform/Twips.h"
#include "platform/WindowPlacement.h"
#include "resources/exam/ExamArt.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>

namespace exam {

using platform::twipsRect;

namespace {

QLabel *makeLabel(QWidget *parent, const QString &name, const questionpage::LabelPlace &place, const QColor &colour)
{
    auto *label = new QLabel(parent);
    // Plain text: the student's name comes from the database and must never be taken as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(place.text);
    label->setObjectName(name);
    // Points at the design's 96 dots an inch: 12 pt is 16 design pixels.
    label->setFont(art::theme::font(questionpage::LabelPointSize * 4 / 3.0));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    // The twips position becomes window pixels here, and adjustSize then sizes the label to its
    // text and font.
    label->move(platform::twipsPoint(place.left, place.top));
    label->adjustSize();
    // Pointer moves and clicks over a label pass to the picture beneath it, so moving onto a label
    // still counts as moving onto the background.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

art::PictureControl *makeButton(QWidget *parent, const QString &name, const questionpage::PictureButton &b)
{
    auto *button = new art::PictureControl(parent);
    button->setObjectName(name);
    button->setGeometry(twipsRect(b.left, b.top, b.width, b.height));
    button->setBitmap(b.plainBitmap);
    button->setCursor(Qt::PointingHandCursor);
    // Mouse tracking lets move events arrive with no button held, which the hover swap needs.
    button->setMouseTracking(true);
    return button;
}

} // namespace

QuestionPageFrame::QuestionPageFrame(const Design &design, ExamPaper &paper, QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), design_(design), paper_(paper)
{
    setWindowTitle(design.caption);
    // 800 x 600 pixels matches the background's 12000 x 9000 twips at 15 twips a pixel (12000 / 15
    // = 800, 9000 / 15 = 600).
    setFixedSize(800, 600);
    platform::centreOnParent(this);

    picture1_ = new art::PictureControl(this);
    picture1_->setObjectName(QStringLiteral("Picture1"));
    picture1_->setGeometry(twipsRect(0, 0, 12000, 9000));
    picture1_->setPicture(art::questionPageBackground(design.choiceBackground));
    picture1_->setMouseTracking(true);
    connect(picture1_, &art::PictureControl::moved, this, [this] { pointerOverBackground(); });

    grid_ = new platform::FlexGrid(picture1_);
    grid_->setObjectName(QStringLiteral("VSFlexGrid1"));
    const questionpage::GridPlace &g = questionpage::Grid;
    grid_->setGeometry(twipsRect(g.left, g.top, g.width, g.height));
    grid_->setFont(art::theme::font(12));
    // The design's column array always holds five columns. Row 0 is the only row and is fixed, so
    // it holds just the headers.
    grid_->setCols(int(design.columns.size()));
    grid_->setRows(1);
    grid_->setFixedRows(1);
    for (int c = 0; c < int(design.columns.size()); ++c) {
        grid_->setTextMatrix(0, c, design.columns[c].header);
        grid_->setColWidth(c, design.columns[c].width);
        grid_->setColHidden(c, design.columns[c].hidden);
    }

    makeLabel(picture1_, QStringLiteral("Label1"), design.label1, art::theme::White);
    studentName_ = makeLabel(picture1_, QStringLiteral("lblStudentName"),
                             {StudentNamePrefix, StudentNameLeft, FurnitureTop}, art::theme::White);
    QLabel *label4 = makeLabel(picture1_, QStringLiteral("Label4"), {PageLabelText, PageLabelLeft, FurnitureTop},
                               art::theme::White);
    QLabel *label5 = makeLabel(picture1_, QStringLiteral("Label5"), {design.pageNumber, PageNumberLeft, FurnitureTop},
                               PageNumberRed);
    // The number stands in the gap of Label4's text, wherever the face puts the gap.
    label5->move(label4->x() + pageNumberOffset(label4->font()), label4->y());

    pageButton_ = makeButton(picture1_, design.pageButtonName, design.pageButton);
    connect(pageButton_, &art::PictureControl::moved, this,
            [this] { pointerOverButton(pageButton_, design_.pageButton.hoveredBitmap); });
    connect(pageButton_, &art::PictureControl::clicked, this, [this] { pageButtonClicked(); });
    submit_ = makeButton(picture1_, QStringLiteral("imgSubmit"), questionpage::Submit);
    connect(submit_, &art::PictureControl::moved, this,
            [this] { pointerOverButton(submit_, questionpage::Submit.hoveredBitmap); });
    connect(submit_, &art::PictureControl::clicked, this, [this] { imgSubmit_Click(); });
}

void QuestionPageFrame::showStudentName()
{
    // adjustSize lets the label widen for a long name instead of clipping it at the width of the
    // prefix alone.
    studentName_->setText(StudentNamePrefix + paper_.session().StudentName);
    studentName_->adjustSize();
}

bool QuestionPageFrame::warnWhenNotDrawn(DrawOutcome outcome, const QString &tooSmallText)
{
    if (outcome == DrawOutcome::Drawn)
        return true;
    platform::MessageRequest warning;
    warning.parent = this;
    // BankTooSmall gets the caller's text, and any other outcome that is not Drawn gets the shared
    // unreadable-bank text.
    warning.text = outcome == DrawOutcome::BankTooSmall ? tooSmallText : questionpage::BankUnreadable;
    warning.icon = platform::MessageIcon::Exclamation;
    platform::showMessage(warning);
    return false;
}

void QuestionPageFrame::imgSubmit_Click()
{
    // If the student does not confirm, the page stays open. HandedIn ends RunQuestionPages' loop,
    // because only the next-page and previous-page exits keep it going.
    if (HandInIfConfirmed(paper_, this))
        done(HandedIn);
}

void QuestionPageFrame::pointerOverButton(art::PictureControl *button, int hoveredBitmap)
{
    // Comparing first avoids setting the same bitmap again on every move.
    if (button->bitmapNumber() != hoveredBitmap)
        button->setBitmap(hoveredBitmap);
}

void QuestionPageFrame::pointerOverBackground()
{
    // Both buttons are reset because the pointer may have left either of them.
    if (pageButton_->bitmapNumber() != design_.pageButton.plainBitmap)
        pageButton_->setBitmap(design_.pageButton.plainBitmap);
    if (submit_->bitmapNumber() != questionpage::Submit.plainBitmap)
        submit_->setBitmap(questionpage::Submit.plainBitmap);
}

void QuestionPageFrame::closeEvent(QCloseEvent *event)
{
    // The paper must not be lost to the desktop: only the page's buttons leave it.
    event->ignore();
}

// QDialog routes Escape here. With no call to done(), the modal loop keeps running.
void QuestionPageFrame::reject()
{
    // Escape leaves no exam page.
}

} // namespace exam
