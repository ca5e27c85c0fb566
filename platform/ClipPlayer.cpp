#include "ClipPlayer.h"

#include "FfmpegLibrary.h"
#include "Seams.h"
#include "VideoDecoder.h"

#include <QEvent>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>
#include <thread>

namespace platform {

namespace {

constexpr double FallbackFrameRate = 15.0;   // frames a second, for a stream that does not say

// The ErrorMessage of an "open" that found nothing to play.
QString openFailureMessage(const QString &path, const VideoDecoder::Failure &failure)
{
    using Cause = VideoDecoder::Failure::Cause;
    if (failure.cause == Cause::File && failure.fileKind == FileKind::Missing)
        return QStringLiteral("找不到视频文件：%1").arg(path);
    if (failure.cause == Cause::File)
        return QStringLiteral("无法播放视频文件：%1（%2）").arg(path, describeFileKind(failure.fileKind));
    if (failure.cause == Cause::Library)
        return QStringLiteral("无法加载视频解码器：%1").arg(failure.library);
    return QStringLiteral("无法播放视频文件：%1").arg(path);
}

enum class Glyph { Back, Play, Pause, Stop };

// The transport bar's symbols, drawn at twice their size so they stay crisp scaled up.
QIcon glyphIcon(Glyph glyph)
{
    constexpr int size = 16;
    constexpr qreal ratio = 2.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(28, 32, 40));
    QPainterPath path;
    switch (glyph) {
    case Glyph::Back:
        p.drawRect(QRectF(3, 3, 2, 10));
        path.moveTo(13, 3);
        path.lineTo(5.5, 8);
        path.lineTo(13, 13);
        break;
    case Glyph::Play:
        path.moveTo(4, 2.5);
        path.lineTo(13.5, 8);
        path.lineTo(4, 13.5);
        break;
    case Glyph::Pause:
        p.drawRect(QRectF(4, 3, 3, 10));
        p.drawRect(QRectF(9, 3, 3, 10));
        break;
    case Glyph::Stop:
        p.drawRect(QRectF(3.5, 3.5, 9, 9));
        break;
    }
    path.closeSubpath();
    p.drawPath(path);
    return QIcon(pixmap);
}

} // namespace

struct ClipPlayer::Private {
    std::unique_ptr<VideoDecoder> decoder;
    QString openPath;
    double frameRate = 0;
    int frameCount = 0;       // from the container; learned at the end when it does not say
    int current = -1;         // index of the frame shown
    bool atEnd = false;       // the last frame has had its time on screen
    qint64 clockStartMs = 0;  // the monotonic clock (the clock seam) when playing (re)started
    int clockFrame = 0;       // the frame shown then
    QTimer timer;
    QStringList pending;      // commands sent with Wait off, not yet carried out
};

ClipPlayer::ClipPlayer(QWidget *parent) : QWidget(parent), d(std::make_unique<Private>())
{
    d->timer.setSingleShot(true);
    d->timer.setTimerType(Qt::PreciseTimer);
    connect(&d->timer, &QTimer::timeout, this, [this] { tick(); });

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto addButton = [this, layout](Glyph glyph, const QString &name, const QString &tip, auto action) {
        auto *button = new QToolButton(this);
        button->setObjectName(name);
        button->setIcon(glyphIcon(glyph));
        button->setToolTip(tip);
        button->setAutoRaise(false);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, action);
        layout->addWidget(button);
        return button;
    };
    // A clip still waiting to open starts from its first frame anyway: its buttons
    // only say whether it will play or hold that frame.
    backButton_ = addButton(Glyph::Back, QStringLiteral("back"), QStringLiteral("回到开头"), [this] {
        if (playPending_)
            return;
        const bool wasPlaying = mode_ == Mode::Playing;
        rewind();
        if (wasPlaying)
            play();
    });
    playButton_ = addButton(Glyph::Play, QStringLiteral("play"), QStringLiteral("播放"), [this] {
        if (playPending_)
            setPendingMode(Mode::Playing);
        else
            play();
    });
    pauseButton_ = addButton(Glyph::Pause, QStringLiteral("pause"), QStringLiteral("暂停"), [this] {
        if (playPending_ && pendingMode_ == Mode::Playing)
            setPendingMode(Mode::Paused);
        else if (mode_ == Mode::Playing)
            togglePause();
    });
    stopButton_ = addButton(Glyph::Stop, QStringLiteral("stop"), QStringLiteral("停止"), [this] {
        if (playPending_)
            setPendingMode(Mode::Stopped);
        else
            stopAndRewind();
    });
    refreshButtons();
}

ClipPlayer::~ClipPlayer()
{
    if (display_)
        display_->removeEventFilter(this);
}

void ClipPlayer::setDisplay(QWidget *display)
{
    if (display_)
        display_->removeEventFilter(this);
    display_ = display;
    if (display_) {
        display_->installEventFilter(this);
        display_->update();
    }
}

void ClipPlayer::setCommand(const QString &command)
{
    if (playPending_ && command.trimmed().compare(QLatin1String("pause"), Qt::CaseInsensitive) == 0) {
        // A click on the video before the clip is open pauses (or resumes) the clip
        // to come, as it would the open clip; a stopped one stays stopped.
        if (pendingMode_ != Mode::Stopped)
            setPendingMode(pendingMode_ == Mode::Playing ? Mode::Paused : Mode::Playing);
        return;
    }
    if (std::exchange(playPending_, false)) {
        dropPoster();
        refreshButtons();
    }
    if (!wait_) {
        d->pending.append(command);
        if (d->pending.size() == 1)
            QTimer::singleShot(0, this, [this] {
                const QStringList commands = std::exchange(d->pending, {});
                for (const QString &c : commands)
                    run(c);
            });
        return;
    }
    // A command that waits comes after every one sent before it.
    const QStringList earlier = std::exchange(d->pending, {});
    for (const QString &c : earlier)
        run(c);
    run(command);
}

void ClipPlayer::playOnceShown()
{
    playPending_ = true;
    pendingMode_ = Mode::Playing;
    refreshButtons();
    if (display_)
        display_->update();   // a display already on the screen is painted again, and the clip follows
    else
        startPendingPlay();
}

void ClipPlayer::setPoster(const QImage &poster)
{
    setPoster(std::make_shared<PosterReading>(poster));
}

void ClipPlayer::setPoster(std::shared_ptr<PosterReading> poster)
{
    poster_ = std::move(poster);
    if (display_)
        display_->update();
}

QImage ClipPlayer::poster() const
{
    return poster_ ? poster_->image() : QImage();
}

void ClipPlayer::dropPoster()
{
    if (!poster_)
        return;
    poster_.reset();
    if (display_ && image_.isNull())
        display_->update();
}

void ClipPlayer::setPendingMode(Mode mode)
{
    pendingMode_ = mode;
    refreshButtons();
}

void ClipPlayer::startPendingPlay()
{
    if (!playPending_ || (display_ && !display_->isVisible()))
        return;
    const QFuture<void> loaded = loadFfmpegInBackground();
    if (!loaded.isFinished()) {
        if (!ffmpegLoading_) {
            ffmpegLoading_ = new QFutureWatcher<void>(this);
            connect(ffmpegLoading_, &QFutureWatcherBase::finished, this, [this] { startPendingPlay(); });
            ffmpegLoading_->setFuture(loaded);
        }
        return;
    }
    playPending_ = false;
    run(QStringLiteral("open"));
    // The clip's own first frame has replaced the poster; a clip that failed to open
    // leaves the display empty, as a missing clip does.
    dropPoster();
    // Only an open clip is played: a failed open keeps its own message.
    if (mode_ == Mode::NotOpen)
        return;
    if (pendingMode_ == Mode::Playing)
        run(QStringLiteral("play"));
    else if (pendingMode_ == Mode::Paused) {
        mode_ = Mode::Paused;   // on its first frame, resumed by play or pause
        refreshButtons();
    }
}

void ClipPlayer::run(const QString &command)
{
    errorMessage_.clear();
    const QString verb = command.trimmed().toLower();
    if (verb == QLatin1String("open"))
        openClip();
    else if (verb == QLatin1String("close"))
        closeClip();
    else if (verb == QLatin1String("play"))
        play();
    else if (verb == QLatin1String("pause"))
        togglePause();
    else if (verb == QLatin1String("prev"))
        rewind();
    else
        errorMessage_ = QStringLiteral("不支持的命令：%1").arg(command);
    if (notify_)
        emit done();
}

void ClipPlayer::openClip()
{
    closeClip();
    if (!deviceType_.isEmpty() && deviceType_.compare(QLatin1String("avivideo"), Qt::CaseInsensitive) != 0) {
        errorMessage_ = QStringLiteral("不支持的设备类型：%1").arg(deviceType_);
        return;
    }
    VideoDecoder::Failure failure;
    d->decoder = VideoDecoder::open(fileName_, "avi", &failure);
    QImage first;
    if (!d->decoder || !d->decoder->nextFrame(first)) {
        errorMessage_ = openFailureMessage(fileName_, failure);
        d->decoder.reset();
        return;
    }
    d->openPath = fileName_;
    d->frameRate = d->decoder->streamFrameRate() > 0 ? d->decoder->streamFrameRate() : FallbackFrameRate;
    d->frameCount = d->decoder->streamFrameCount();
    d->current = 0;
    d->atEnd = false;
    image_ = first;
    mode_ = Mode::Stopped;
    if (display_)
        display_->update();
    refreshButtons();
    emit frameShown(0);
}

void ClipPlayer::closeClip()
{
    d->timer.stop();
    d->decoder.reset();
    d->openPath.clear();
    d->frameRate = 0;
    d->frameCount = 0;
    d->current = -1;
    d->atEnd = false;
    image_ = QImage();
    mode_ = Mode::NotOpen;
    if (display_)
        display_->update();
    refreshButtons();
}

void ClipPlayer::play()
{
    if (mode_ == Mode::NotOpen) {
        errorMessage_ = QStringLiteral("没有打开的视频");
        return;
    }
    if (mode_ == Mode::Playing)
        return;
    if (d->atEnd)
        rewind();   // a clip that has ended plays again from its start
    if (mode_ == Mode::NotOpen)
        return;
    mode_ = Mode::Playing;
    d->clockFrame = d->current;
    d->clockStartMs = seams().monotonicMs();
    scheduleNext();
    refreshButtons();
}

void ClipPlayer::togglePause()
{
    if (mode_ == Mode::Playing) {
        d->timer.stop();
        mode_ = Mode::Paused;
        refreshButtons();
    } else if (mode_ == Mode::Paused) {
        play();
    }
}

// Back to the first frame, stopped. The clip is opened again: it is read from
// the start, which every demuxer can do.
void ClipPlayer::rewind()
{
    if (mode_ == Mode::NotOpen)
        return;
    const QString path = d->openPath;
    const QString wanted = fileName_;
    fileName_ = path;
    openClip();
    fileName_ = wanted;
}

void ClipPlayer::stopAndRewind()
{
    rewind();
}

qint64 ClipPlayer::msUntilNextFrame() const
{
    // Frame k after the clock started is due at k / rate, whatever the earlier
    // frames cost: the clip keeps its length over its whole run.
    const double due = (d->current + 1 - d->clockFrame) * 1000.0 / d->frameRate;
    return qint64(due + 0.5) - (seams().monotonicMs() - d->clockStartMs);
}

void ClipPlayer::scheduleNext()
{
    d->timer.start(int(qMax<qint64>(0, msUntilNextFrame())));
}

void ClipPlayer::tick()
{
    if (mode_ != Mode::Playing)
        return;
    // The clock decides, not the timer: a tick before the next frame is due (the
    // last frame's time included) only waits on.
    if (msUntilNextFrame() > 0) {
        scheduleNext();
        return;
    }
    if (showNextFrame())
        scheduleNext();
    else
        finishAtEnd();
}

bool ClipPlayer::showNextFrame()
{
    if (d->frameCount > 0 && d->current + 1 >= d->frameCount)
        return false;
    QImage next;
    if (!d->decoder || !d->decoder->nextFrame(next))
        return false;
    image_ = std::move(next);
    ++d->current;
    if (display_)
        display_->update();
    emit frameShown(d->current);
    return true;
}

void ClipPlayer::finishAtEnd()
{
    // The last frame stays on screen; the clip's length is known now if the file did not say.
    d->frameCount = d->current + 1;
    d->atEnd = true;
    mode_ = Mode::Stopped;
    refreshButtons();
}

int ClipPlayer::position() const
{
    if (mode_ == Mode::NotOpen)
        return 0;
    return d->atEnd ? length() : d->current;
}

int ClipPlayer::length() const
{
    if (mode_ == Mode::NotOpen)
        return 0;
    // Until a clip that does not give its length has ended, it is at least one frame longer than shown.
    return d->frameCount > 0 ? d->frameCount : d->current + 1;
}

double ClipPlayer::frameRate() const { return d->frameRate; }

void ClipPlayer::refreshButtons()
{
    // A clip waiting to open shows the buttons it will have once open.
    const Mode shown = playPending_ ? pendingMode_ : mode_;
    const bool open = shown != Mode::NotOpen;
    backButton_->setEnabled(open);
    playButton_->setEnabled(open && shown != Mode::Playing);
    pauseButton_->setEnabled(shown == Mode::Playing);
    stopButton_->setEnabled(open);
}

bool ClipPlayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == display_ && event->type() == QEvent::Paint && playPending_) {
        // After this paint has reached the screen: the next turn of the event loop.
        QTimer::singleShot(0, this, [this] { startPendingPlay(); });
    }
    if (watched == display_ && event->type() == QEvent::Paint) {
        const QImage shown = !image_.isNull() ? image_ : playPending_ ? poster() : image_;
        if (!shown.isNull()) {
            QPainter painter(display_);
            drawVideoFrame(painter, display_->rect(), shown);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

PosterReading::PosterReading(const QString &path, QSize fit) : path_(path), fit_(fit) {}

PosterReading::PosterReading(const QImage &image) : state_(State::Read), image_(image) {}

void PosterReading::start(const std::shared_ptr<PosterReading> &reading)
{
    std::thread([reading] { reading->readIfWaiting(); }).detach();
}

bool PosterReading::readIfWaiting()
{
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Waiting)
            return false;
        state_ = State::Reading;
    }
    QImageReader reader(path_);
    const QSize full = reader.size();
    if (full.isValid() && fit_.isValid() && (full.width() > fit_.width() || full.height() > fit_.height()))
        reader.setScaledSize(full.scaled(fit_, Qt::KeepAspectRatio));
    QImage image = reader.read();
    std::lock_guard lock(mutex_);
    image_ = std::move(image);
    state_ = State::Read;
    read_.notify_all();
    return true;
}

QImage PosterReading::image()
{
    readIfWaiting();
    std::unique_lock lock(mutex_);
    read_.wait(lock, [this] { return state_ == State::Read; });
    return image_;
}

std::shared_ptr<PosterReading> readPosterInBackground(const QString &path, QSize fit)
{
    auto reading = std::make_shared<PosterReading>(path, fit);
    PosterReading::start(reading);
    return reading;
}

} // namespace platform
