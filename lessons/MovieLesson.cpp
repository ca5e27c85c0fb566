#include "MovieLesson.h"

#include "resources/lessons/MovieLessonArt.h"
#include "platform/MoviePlayer.h"
#include "platform/Paths.h"
#include "platform/ShapeOutline.h"
#include "resources/Theme.h"
#include "platform/Twips.h"
#include "platform/WindowPlacement.h"
#include "platform/XpButton.h"

#include <QKeyEvent>
#include <QLabel>

namespace lessons {

namespace {

constexpr int ScreenWidthTwips = 12000;
constexpr int ScreenHeightTwips = 9000;

QRect pixels(const TwipsRect &r) { return platform::twipsRect(r.left, r.top, r.width, r.height); }

} // namespace

MovieLesson::MovieLesson(const MovieLessonDesign &design, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), design_(design)
{
    setObjectName(QString::fromLatin1(design.objectName));
    setWindowTitle(QString::fromUtf16(design.caption));
    setFixedSize(platform::twipsSize(ScreenWidthTwips, ScreenHeightTwips));
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);
    setAutoFillBackground(true);

    swfl = new platform::MoviePlayer(this);
    swfl->setObjectName(QStringLiteral("swfl"));
    swfl->setGeometry(pixels(design.player));

    if (design.hasStrip) {
        Image1 = new QLabel(this);
        Image1->setObjectName(QStringLiteral("Image1"));
        Image1->setGeometry(pixels(design.strip));
        Image1->setPixmap(art::movieLessonStrip(Image1->size()));
    }

    for (const LessonButton &b : design.buttons) {
        auto *button = new platform::XpButton(QString::fromUtf16(b.caption), this);
        button->setObjectName(QString::fromLatin1(b.objectName));
        button->setGeometry(pixels(b.place));
        button->setFont(art::theme::font(12));
        button->setAutoDefault(false);
        if (b.tooltip)
            button->setToolTip(QString::fromUtf16(b.tooltip));
        connect(button, &QPushButton::clicked, this, [this, &b] { buttonClicked(b); });
        buttons_.push_back(button);
    }

    // Drawn last so it stays on top of the player along the window's edge.
    Shape1 = new platform::ShapeOutline(this, art::theme::Navy);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(rect());

    Form_Load();
    platform::centreOnParent(this);
}

MovieLesson::~MovieLesson()
{
    // However the window goes, its movie files do not outlive it.
    Form_Unload();
}

QPushButton *MovieLesson::button(const char *objectName) const
{
    for (QPushButton *b : buttons_)
        if (b->objectName() == QLatin1String(objectName))
            return b;
    return nullptr;
}

QStringList MovieLesson::moviePaths() const
{
    QStringList paths;
    for (const LessonMovie &m : design_.movies)
        paths << platform::mediaPath(QString::fromUtf16(m.path));
    return paths;
}

void MovieLesson::Form_Load()
{
    // A movie that cannot be written leaves the player empty; the buttons still work.
    const QStringList paths = moviePaths();
    for (std::size_t i = 0; i < design_.movies.size(); ++i)
        movieFiles_.write(design_.movies[i].resource, QStringLiteral("SWF"), paths[qsizetype(i)]);
    swfl->setLoop(true);
    swfl->setMovie(paths[design_.firstMovie]);
    swfl->setPlaying(true);
}

void MovieLesson::Form_Unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    swfl->setMovie(QString());   // the player lets go of the file before it is deleted
    movieFiles_.removeWritten();
}

void MovieLesson::done(int result)
{
    Form_Unload();
    QDialog::done(result);
}

void MovieLesson::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (Shape1)
        Shape1->setGeometry(rect());
}

void MovieLesson::keyPressEvent(QKeyEvent *event)
{
    // These screens leave only by 退出 (or the system): Esc, which a dialog
    // would take as "reject", does nothing.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MovieLesson::buttonClicked(const LessonButton &button)
{
    switch (button.action) {
    case ButtonAction::PlayMovie:
        // The new movie starts from its first frame and loops; the playback
        // buttons keep their states.
        swfl->setMovie(moviePaths()[button.movie]);
        swfl->setPlaying(true);
        break;
    case ButtonAction::Reset:
        swfl->Rewind();
        setPlaybackEnabled(false, false, true);
        break;
    case ButtonAction::Pause:
        swfl->StopPlay();
        setPlaybackEnabled(false, true, true);
        break;
    case ButtonAction::Resume:
        swfl->setPlaying(true);
        setPlaybackEnabled(true, true, false);
        break;
    case ButtonAction::Exit:
        close();
        break;
    }
}

QPushButton *MovieLesson::buttonFor(ButtonAction action) const
{
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (design_.buttons[i].action == action)
            return buttons_[i];
    return nullptr;
}

void MovieLesson::setPlaybackEnabled(bool pause, bool reset, bool resume)
{
    if (!design_.playbackButtonsToggle)
        return;
    QPushButton *pauseButton = buttonFor(ButtonAction::Pause);
    QPushButton *resetButton = buttonFor(ButtonAction::Reset);
    QPushButton *resumeButton = buttonFor(ButtonAction::Resume);
    const std::pair<QPushButton *, bool> states[] = {{pauseButton, pause}, {resetButton, reset}, {resumeButton, resume}};
    for (const auto &[button, enabled] : states)
        if (enabled)
            button->setEnabled(true);
    // A focused button that is disabled hands the focus down the tab chain, from
    // 继续 straight to 退出, where the next Space would leave the lesson. The
    // focus goes instead to the button that undoes the click: 继续 after a pause
    // or reset, 暂停 after 继续.
    QWidget *focused = focusWidget();
    for (const auto &[button, enabled] : states)
        if (!enabled && button == focused)
            (resume ? resumeButton : pauseButton)->setFocus(Qt::OtherFocusReason);
    for (const auto &[button, enabled] : states)
        if (!enabled)
            button->setEnabled(false);
}

} // namespace lessons
