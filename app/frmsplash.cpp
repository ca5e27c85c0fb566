#include "frmsplash.h"

#include "resources/app/AppArt.h"
#include "BenchProbe.h"
#include "platform/Seams.h"
#include "platform/ShapeOutline.h"
#include "SplashRule.h"
#include "resources/Theme.h"
#include "platform/Twips.h"
#include "platform/WindowPlacement.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

namespace {

constexpr int SplashWidthTwips = 6675;
constexpr int SplashHeightTwips = 4470;
const QColor SplashBackColour(224, 224, 224);

} // namespace

frmsplash::frmsplash(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmsplash"));
    setWindowTitle(platform::applicationTitle());
    setFixedSize(platform::twipsSize(SplashWidthTwips, SplashHeightTwips));
    setModal(true);
    setAutoFillBackground(false);
    // paintEvent covers every pixel: no background fill of the window first.
    setAttribute(Qt::WA_OpaquePaintEvent);

    Shape1 = new platform::ShapeOutline(this, art::theme::Navy);
    Shape1->setObjectName(QStringLiteral("Shape1"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(app::SplashTimerIntervalMs);
    connect(Timer1, &QTimer::timeout, this, &frmsplash::Timer1_Timer);
    Timer1->start();

    // Load: the clock reading (whole seconds); the hourglass comes with the first paint.
    splashShownAt_ = app::wholeSeconds(platform::seams().now());

    platform::centreOnScreen(this);
}

frmsplash::~frmsplash() = default;

void frmsplash::Timer1_Timer()
{
    if (app::splashTimeIsUp(splashShownAt_, platform::seams().now()))
        handOver();
}

void frmsplash::handOver()
{
    if (outcome_ != Outcome::Showing)
        return;
    outcome_ = Outcome::HandedOver;
    Timer1->stop();
    bench::benchMark("splash-handover");
    emit showMainMenu();
    accept();
}

void frmsplash::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    handOver();
}

void frmsplash::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    switch (event->key()) {
    case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_Meta:
    case Qt::Key_AltGr: case Qt::Key_CapsLock: case Qt::Key_NumLock:
        return;   // a modifier alone is not a key press yet
    case Qt::Key_Escape:
        if (outcome_ != Outcome::Showing)
            return;
        outcome_ = Outcome::Terminated;
        Timer1->stop();
        reject();
        return;
    default:
        handOver();
    }
}

void frmsplash::done(int result)
{
    // A close by the system counts as Esc would: nothing is handed over.
    if (outcome_ == Outcome::Showing) {
        outcome_ = Outcome::Terminated;
        Timer1->stop();
    }
    hourglass_.reset();
    QDialog::done(result);
}

void frmsplash::showWaitPointer()
{
    if (outcome_ != Outcome::Showing || hourglass_)
        return;
    hourglass_.emplace();
}

void frmsplash::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Shape1->setGeometry(rect());
}

void frmsplash::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Shape1->setGeometry(rect());
}

void frmsplash::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), SplashBackColour);
    if (picture_.isNull())
        picture_ = art::splashPicture();
    painter.drawPixmap(0, 0, picture_);
    if (!painted_) {
        painted_ = true;
        bench::benchMark("splash-painted");
        emit firstPainted();
        // After what firstPainted() set going (queued before it): the main menu's
        // pictures come first, the pointer theme's reading after them.
        QTimer::singleShot(0, this, &frmsplash::showWaitPointer);
    }
}
