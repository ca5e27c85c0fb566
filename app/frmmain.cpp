#include "frmmain.h"

#include "platform/Accessibility.h"
#include "resources/app/AppArt.h"
#include "BenchProbe.h"
#include "resources/Bitmaps.h"
#include "platform/Helpers.h"
#include "resources/app/MakerSite.h"
#include "platform/MoviePlayer.h"
#include "platform/Paths.h"
#include "exam/ResultJournal.h"
#include "exam/RunExam.h"
#include "platform/Seams.h"
#include "platform/ShapeOutline.h"
#include "platform/SystemServices.h"
#include "resources/Theme.h"
#include "platform/Twips.h"
#include "platform/WindowPlacement.h"
#include "frmAbout.h"
#include "lessons/frmjg.h"
#include "lessons/frmyl.h"
#include "assembly/frmzczp.h"

#include <QCloseEvent>
#include <algorithm>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QUrl>

using app::MainMenuControl;
using app::MainMenuPictures;

namespace {

constexpr int MainWidthTwips = 12000;
constexpr int MainHeightTwips = 9000;

constexpr std::size_t slot(MainMenuControl control) { return std::size_t(control); }

// The frame round the picture that has the keyboard focus: on the background, just
// outside the picture, in the colour of the assembly screens' focus frame.
const QColor FocusBlue(0, 84, 190);
constexpr int FocusGap = 1, FocusBand = 3;

bool isMenuButton(MainMenuControl control)
{
    return slot(control) < std::size_t(app::MenuButtonCount);
}

QRect twipsRect(const art::MainMenuPlace &place)
{
    return platform::twipsRect(place.left, place.top, place.width, place.height);
}

QString media(const char16_t *relative)
{
    return platform::mediaPath(QString::fromUtf16(relative));
}

} // namespace

frmmain::frmmain(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmmain"));
    setWindowTitle(platform::applicationTitle());
    setFixedSize(platform::twipsSize(MainWidthTwips, MainHeightTwips));
    // paintEvent covers every pixel with the background picture: no fill first
    // (at scale 2 that fill of 1600 x 1200 pixels cost more than the picture).
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAccessibleDescription(QString::fromUtf16(app::MainMenuKeyboardHelp));

    Shape1 = new platform::ShapeOutline(this, art::theme::Navy);
    Shape1->setObjectName(QStringLiteral("Shape1"));

    flash_ = new platform::MoviePlayer(this);
    flash_->setObjectName(QStringLiteral("ShockwaveFlash1"));
    flash_->setGeometry(twipsRect(art::MainMenuMoviePlace));

    const QCursor hand = art::handCursor();
    for (const auto &design : MainMenuPictures) {
        auto *label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(design.objectName));
        label->setGeometry(twipsRect(design.place));
        label->setMouseTracking(true);
        label->setCursor(hand);
        if (design.tooltip)
            label->setToolTip(QString::fromUtf16(design.tooltip));
        // Pictures that work as buttons: Tab reaches them, Enter or Space clicks.
        platform::access::setRole(label, design.control == MainMenuControl::MakerSite ? QAccessible::Link
                                                                                      : QAccessible::Button);
        label->setAccessibleName(design.name ? QString::fromUtf16(design.name) : art::makerSiteHost());
        label->setFocusPolicy(Qt::TabFocus);
        label->installEventFilter(this);
        pictures_[slot(design.control)] = label;
        showPicture(design.control, false);
    }
    for (std::size_t i = 1; i < app::MainMenuTabOrder.size(); ++i)
        setTabOrder(picture(app::MainMenuTabOrder[i - 1]), picture(app::MainMenuTabOrder[i]));
    // The menu itself holds the focus at first: no picture shows a focus frame until
    // the student presses Tab.
    setFocus(Qt::OtherFocusReason);

    // Form_Load runs once the window has been painted (paintEvent): writing the
    // movie files (a safe write of 1.7 MB, synced to disk) and loading the movie
    // decoder take longer than everything else the menu does before it shows.
    platform::centreOnScreen(this);
}

frmmain::~frmmain()
{
    // However the window goes, the movie files it wrote do not outlive it.
    releaseMovieFiles();
}

void frmmain::preparePictures()
{
    art::mainMenuBackground();
    for (const auto &design : MainMenuPictures) {
        art::bitmap(design.normalBitmap);
        art::bitmap(design.highlightedBitmap);
    }
}

void frmmain::readPicturesAhead()
{
    std::vector<int> numbers;
    for (const auto &design : MainMenuPictures) {
        numbers.push_back(design.normalBitmap);
        numbers.push_back(design.highlightedBitmap);
    }
    art::readAhead(numbers, {QStringLiteral("mainmenu")});
}

QLabel *frmmain::picture(MainMenuControl control) const
{
    return pictures_[slot(control)];
}

void frmmain::Form_Load()
{
    if (movieFilesReleased_)
        return;   // closed before its first paint was handled: nothing to write or play
    // A failed write leaves the animation area empty; the menu works as before.
    movieFiles_.write(app::LogoMovieResource, QStringLiteral("SWF"), media(app::LogoMoviePath));
    movieFiles_.write(app::IntroMovieResource, QStringLiteral("SWF"), media(app::IntroMoviePath));
    Shape1->setGeometry(rect());
    flash_->setLoop(false);
    isHighlighted_ = false;
    flash_->setMovie(media(app::IntroMoviePath));
    flash_->setPlaying(true);
}

void frmmain::showPicture(MainMenuControl control, bool highlighted)
{
    const auto &design = MainMenuPictures[slot(control)];
    const int number = highlighted ? design.highlightedBitmap : design.normalBitmap;
    QLabel *label = pictures_[slot(control)];
    const QPixmap picture = art::bitmap(number);
    label->setPixmap(picture);
    // Like an image control without stretching, the control takes its picture's size.
    if (!picture.isNull())
        label->resize(picture.deviceIndependentSize().toSize());
    label->setProperty("bitmap", number);   // the bitmap shown, by number
}

bool frmmain::eventFilter(QObject *watched, QEvent *event)
{
    const auto found = std::find(pictures_.begin(), pictures_.end(), watched);
    if (found == pictures_.end())
        return QWidget::eventFilter(watched, event);
    const auto control = MainMenuControl(found - pictures_.begin());

    switch (event->type()) {
    case QEvent::MouseMove:
        controlMouseMove(control);
        return true;   // a move over a control is not a move over the background
    case QEvent::MouseButtonPress:
        return true;
    case QEvent::MouseButtonRelease: {
        // A click: pressed and released over the same picture.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && (*found)->rect().contains(mouse->position().toPoint()))
            controlClick(control);
        return true;
    }
    case QEvent::KeyPress: {
        // Enter or Space on the focused picture is its click; other keys (Esc) go on
        // to the menu.
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool press = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
        if (!press)
            return false;
        if (!key->isAutoRepeat())
            controlClick(control);
        return true;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Move:
    case QEvent::Resize:
        update();   // the focus frame is drawn on the background
        return false;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void frmmain::controlMouseMove(MainMenuControl control)
{
    if (!hoverSoundPlayed_)
        platform::PlayWave(media(app::HoverSoundPath));
    hoverSoundPlayed_ = true;

    if (isMenuButton(control)) {
        // Only from the plain state: moving straight from one menu button onto
        // another leaves the first one lit and the second one plain.
        if (!isHighlighted_) {
            hoverIndex_ = int(slot(control));
            showPicture(control, true);
        }
        isHighlighted_ = true;
    } else {
        showPicture(control, true);
    }
}

void frmmain::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    backgroundMouseMove();
}

void frmmain::backgroundMouseMove()
{
    hoverSoundPlayed_ = false;
    showPicture(MainMenuControl::MakerSite, false);
    if (isHighlighted_)
        showPicture(MainMenuControl(hoverIndex_), false);
    showPicture(MainMenuControl::Exit, false);
    showPicture(MainMenuControl::ReplayIntroduction, false);
    showPicture(MainMenuControl::AboutBox, false);
    isHighlighted_ = false;
}

void frmmain::controlClick(MainMenuControl control)
{
    platform::PlayWave(media(app::ClickSoundPath));
    switch (control) {
    case MainMenuControl::StructureLessons: {
        frmjg structureLesson(this);
        structureLesson.exec();
        break;
    }
    case MainMenuControl::PrincipleLessons: {
        frmyl principleMenu(this);
        principleMenu.exec();
        break;
    }
    case MainMenuControl::AssemblyTraining: {
        frmzczp assemblyMenu(this);
        assemblyMenu.exec();
        break;
    }
    case MainMenuControl::ExamManager:
        startExamManager();
        break;
    case MainMenuControl::Exam:
        exam::RunExam(this);
        break;
    case MainMenuControl::Exit:
        close();   // ends the program
        break;
    case MainMenuControl::ReplayIntroduction:
        flash_->Rewind();
        flash_->setPlaying(true);
        break;
    case MainMenuControl::AboutBox: {
        frmAbout about(this);
        about.exec();
        break;
    }
    case MainMenuControl::MakerSite:
        platform::OpenWebAddress(QUrl(art::makerSiteAddress()));
        break;
    }
}

void frmmain::startExamManager()
{
    if (platform::StartProgramBeside(QString::fromUtf16(app::ExamManagerProgram)))
        return;
    platform::MessageRequest request;
    request.parent = this;
    request.text = QString::fromUtf16(app::ExamManagerMissing);
    request.icon = platform::MessageIcon::Exclamation;
    request.buttons = platform::MessageButtons::Ok;
    platform::showMessage(request);
}

void frmmain::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmmain::closeEvent(QCloseEvent *event)
{
    // A result no database or journal could take lives only in this process: ending
    // it loses the result. One more try to write it; when it still cannot go
    // anywhere, the invigilator is asked first.
    if (const int held = exam::retryHeldResults(); held > 0) {
        platform::MessageRequest request;
        request.parent = this;
        request.text = QString::fromUtf16(app::HeldResultsOnClose).arg(held);
        request.icon = platform::MessageIcon::Exclamation;
        request.buttons = platform::MessageButtons::YesNo;
        request.defaultButton = platform::MessageAnswer::No;
        if (platform::showMessage(request) != platform::MessageAnswer::Yes) {
            event->ignore();
            return;
        }
    }
    event->accept();
    releaseMovieFiles();
    // The main menu is the last window of the program: closing it ends it.
    emit terminateProgram();
}

void frmmain::releaseMovieFiles()
{
    if (movieFilesReleased_)
        return;
    movieFilesReleased_ = true;
    flash_->setPlaying(false);
    flash_->setMovie(QString());
    movieFiles_.removeWritten();
}

void frmmain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Shape1->setGeometry(rect());
}

void frmmain::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, art::mainMenuBackground());
    const auto focused = std::find(pictures_.begin(), pictures_.end(), focusWidget());
    if (focused != pictures_.end() && (*focused)->hasFocus()) {
        const int out = FocusGap + FocusBand;
        const QRect r = (*focused)->geometry().adjusted(-out, -out, out, out);
        const QRect inner = r.adjusted(FocusBand, FocusBand, -FocusBand, -FocusBand);
        painter.fillRect(QRect(r.left(), r.top(), r.width(), FocusBand), FocusBlue);
        painter.fillRect(QRect(r.left(), inner.bottom() + 1, r.width(), FocusBand), FocusBlue);
        painter.fillRect(QRect(r.left(), inner.top(), FocusBand, inner.height()), FocusBlue);
        painter.fillRect(QRect(inner.right() + 1, inner.top(), FocusBand, inner.height()), FocusBlue);
    }
    if (!painted_) {
        painted_ = true;
        bench::benchMark("main-painted");
        emit firstPainted();
        // Runs after this paint has been flushed to the screen.
        QMetaObject::invokeMethod(this, &frmmain::Form_Load, Qt::QueuedConnection);
    }
}
