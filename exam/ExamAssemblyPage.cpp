#include "ExamAssemblyPage.h"

#include "ExamPageTexts.h"
#include "ExamPaper.h"
#include "Grading.h"

#include "resources/assembly/AssemblyArt.h"
#include "resources/exam/ExamArt.h"
#include "assembly/ExerciseWindow.h"
#include "resources/PictureControl.h"
#include "platform/Seams.h"
#include "resources/Theme.h"
#include "platform/Twips.h"

#include <QLabel>

namespace exam {

using platform::twipsRect;

namespace {

// Bitmap numbers of the two page buttons, plain and while the mouse is over them.
enum : int { NextPlain = 700, NextHovered = 701, SubmitPlain = 704, SubmitHovered = 705 };

QLabel *whiteLabel(QWidget *parent, const QString &name, const QString &text, const QColor &colour = Qt::white)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(art::theme::font(16));   // 12 points
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setAttribute(Qt::WA_NoMousePropagation);   // a click on a text is no click on the picture
    return label;
}

} // namespace

ExamAssemblyPage::ExamAssemblyPage(const AssemblyTestPage &page, ExamPaper &paper, QWidget *parent, HandIn handIn)
    : page_(page), paper_(paper), handIn_(handIn ? std::move(handIn) : HandIn(GradeAndRecordExam))
{
    assembly::RunSettings settings = examRunSettings(page_);
    settings.completed = [this](int score) {
        // The message has been acknowledged: the score is written, the clock has
        // stopped, and the paper moves on.
        paper_.setSectionScore(page_.score, score);
        next();
    };
    settings.timeUp = [this] {
        // Not while the student is being asked whether to hand in: the limit takes
        // effect at the first tick after the answer No. Once the paper is being handed
        // in, never: no page opens after a hand-in.
        if (!handInQuestionOpen_)
            next();
    };
    assembly::ExerciseWindow::Options options;
    options.practiceControls = false;
    options.desktopMayClose = false;
    window_ = std::make_unique<assembly::ExerciseWindow>(examDefinition(page_), std::move(settings), options, parent);
    window_->setObjectName(page_.window);
    window_->setWindowTitle(page_.window);
    addFurniture();
}

ExamAssemblyPage::~ExamAssemblyPage() = default;

void prepareFirstAssemblyTestPictures()
{
    const catalogue::ExerciseDefinition definition = examDefinition(assemblyTestPages().front());
    art::exerciseBanner();   // the exercise window's own, before the exam's takes its place
    art::examBanner();
    art::exerciseStrip();
    for (int k = 0; k < definition.partCount(); ++k)
        art::partPicture(definition.window, k);
}

void ExamAssemblyPage::addFurniture()
{
    assembly::ExerciseWindow &w = *window_;
    QWidget *area = w.workArea();
    w.banner()->setPicture(art::examBanner());

    QLabel *title = w.titleLabel();
    title->setObjectName(page_.titleLabelName);
    title->setText(page_.sectionTitle);
    title->setGeometry(twipsRect(SectionTitleLeft, SectionTitleTop, SectionTitleRight - SectionTitleLeft,
                                 SectionTitleHeight));
    title->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // A little smaller than the practice title, so that it sits in the banner above its rule.
    title->setFont(art::theme::font(19, true));

    QLabel *name = whiteLabel(area, QStringLiteral("lblStudentName"), StudentNamePrefix + paper_.session().StudentName);
    name->setGeometry(twipsRect(StudentNameLeft, FurnitureTop, page_.studentNameWidth, FurnitureHeight));
    // Our face is wider than the design's: a long name grows to the right, up to the
    // page label, rather than be cut.
    name->resize(qBound(name->width(), name->sizeHint().width(),
                        platform::twipsToPixels(PageLabelLeft - StudentNameLeft) - 4),
                 name->height());

    QLabel *pageLabel = whiteLabel(area, QStringLiteral("Label4"), PageLabelText);
    pageLabel->setGeometry(twipsRect(PageLabelLeft, FurnitureTop, PageLabelWidth, FurnitureHeight));
    QLabel *number = whiteLabel(area, QStringLiteral("Label5"), QString::number(page_.page), PageNumberRed);
    number->setGeometry(twipsRect(PageNumberLeft, FurnitureTop, PageNumberWidth, FurnitureHeight));
    // The number stands in the gap of the page label's text, wherever our face puts it.
    number->move(pageLabel->x() + pageNumberOffset(pageLabel->font()), number->y());
    number->resize(qMax(number->width(), number->sizeHint().width()), number->height());

    imgNext_ = new art::PictureControl(area);
    imgNext_->setObjectName(QStringLiteral("imgNext"));
    imgNext_->setGeometry(twipsRect(NextLeft, page_.buttonsTop, ButtonWidth, ButtonHeight));
    imgSubmit_ = new art::PictureControl(area);
    imgSubmit_->setObjectName(QStringLiteral("imgSubmit"));
    imgSubmit_->setGeometry(twipsRect(SubmitLeft, page_.buttonsTop, ButtonWidth, ButtonHeight));
    for (art::PictureControl *button : {imgNext_, imgSubmit_}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setMouseTracking(true);
    }
    imgNext_->setBitmap(NextPlain);
    imgSubmit_->setBitmap(SubmitPlain);
    QObject::connect(imgNext_, &art::PictureControl::moved, imgNext_, [this] { imgNext_->setBitmap(NextHovered); });
    QObject::connect(imgSubmit_, &art::PictureControl::moved, imgSubmit_,
                     [this] { imgSubmit_->setBitmap(SubmitHovered); });
    art::PictureControl *strip = w.strip();
    strip->setMouseTracking(true);
    QObject::connect(strip, &art::PictureControl::moved, strip, [this] {
        imgNext_->setBitmap(NextPlain);
        imgSubmit_->setBitmap(SubmitPlain);
    });
    QObject::connect(imgNext_, &art::PictureControl::clicked, imgNext_, [this] { next(); });
    QObject::connect(imgSubmit_, &art::PictureControl::clicked, imgSubmit_, [this] { askToHandIn(); });
    // Tab reaches them after the parts and the assembly picture; Enter or Space presses them.
    w.addKeyboardButton(imgNext_, NextButtonName);
    w.addKeyboardButton(imgSubmit_, SubmitButtonName);
}

PageExit ExamAssemblyPage::exec()
{
    window_->exec();
    return exit_;
}

void ExamAssemblyPage::next()
{
    if (paper_.handInStarted()) {
        finish(PageExit::HandedIn);
        return;
    }
    finish(PageExit::Next);
}

void ExamAssemblyPage::askToHandIn()
{
    if (left_ || paper_.handInStarted())
        return;
    platform::MessageRequest request;
    request.parent = window_.get();
    request.text = HandInQuestion;
    request.icon = platform::MessageIcon::Exclamation;
    request.buttons = platform::MessageButtons::YesNo;
    request.defaultButton = platform::MessageAnswer::No;
    handInQuestionOpen_ = true;
    const platform::MessageAnswer answer = platform::showMessage(request);
    handInQuestionOpen_ = false;
    if (answer != platform::MessageAnswer::Yes || left_)
        return;
    // The exam is over from this moment: a tick while the summary is open, or a
    // grading that fails, leaves the page handed in, never on to the next one.
    paper_.beginHandIn();
    exit_ = PageExit::HandedIn;
    handIn_(paper_, window_.get());
    finish(PageExit::HandedIn);
}

void ExamAssemblyPage::finish(PageExit exit)
{
    if (paper_.handInStarted())
        exit = PageExit::HandedIn;
    if (left_) {
        // A page left by a tick during the hand-in is still a handed-in page.
        if (exit == PageExit::HandedIn)
            exit_ = exit;
        return;
    }
    left_ = true;
    exit_ = exit;
    // Closes the window and with it the clock; the page object is discarded by the
    // paper once exec() has returned.
    window_->engine().CloseExercise();
}

} // namespace exam
