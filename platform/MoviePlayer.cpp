#include "MoviePlayer.h"

#include "FileSafety.h"
#include "SwfHeader.h"
#include "SwfPictureMovie.h"
#include "VideoDecoder.h"

#include <QFile>
#include <QPainter>
#include <QTimer>
#include <unistd.h>

namespace platform {

namespace {

constexpr double FallbackFrameRate = 12.0;   // frames a second, for a header that gives 0

} // namespace

struct MoviePlayer::Private {
    QString movie;
    // One of the two, while a movie is open: FFmpeg's decoder for a movie of video,
    // Qt's PNG reader for a movie of pictures (the introduction).
    std::unique_ptr<VideoDecoder> decoder;
    std::unique_ptr<SwfPictureReader> pictures;
    SwfHeader header;
    QImage image;
    int current = -1;
    bool playing = true;    // a movie starts playing when it is loaded
    bool loop = true;       // and repeats, unless told otherwise
    bool atEnd = false;     // stopped on the last frame with Loop off
    QTimer timer;

    bool isOpen() const { return decoder || pictures; }
    bool nextFrame(QImage &next) { return pictures ? pictures->nextFrame(next) : decoder && decoder->nextFrame(next); }
    void close()
    {
        decoder.reset();
        pictures.reset();
    }
};

MoviePlayer::MoviePlayer(QWidget *parent) : QWidget(parent), d(std::make_unique<Private>())
{
    d->timer.setTimerType(Qt::PreciseTimer);
    connect(&d->timer, &QTimer::timeout, this, [this] { advance(); });
}

MoviePlayer::~MoviePlayer() = default;

void MoviePlayer::setMovie(const QString &path)
{
    d->movie = path;
    reopen();
}

QString MoviePlayer::movie() const { return d->movie; }

void MoviePlayer::setPlaying(bool playing)
{
    d->playing = playing;
    if (playing && d->atEnd) {
        reopen();   // playing a finished movie plays it again from the start
        return;
    }
    updateTimer();
}

bool MoviePlayer::isPlaying() const { return d->playing; }

void MoviePlayer::setLoop(bool loop) { d->loop = loop; }

bool MoviePlayer::loop() const { return d->loop; }

void MoviePlayer::Rewind()
{
    if (!d->movie.isEmpty())
        reopen();
}

void MoviePlayer::StopPlay()
{
    d->playing = false;
    updateTimer();
}

bool MoviePlayer::isEmpty() const { return !d->isOpen(); }

int MoviePlayer::frameCount() const { return d->isOpen() ? d->header.frameCount : 0; }

double MoviePlayer::frameRate() const
{
    if (!d->isOpen())
        return 0;
    return d->header.frameRate > 0 ? d->header.frameRate : FallbackFrameRate;
}

int MoviePlayer::currentFrame() const { return d->current; }

QImage MoviePlayer::currentImage() const { return d->image; }

void MoviePlayer::paintEvent(QPaintEvent *)
{
    if (d->image.isNull())
        return;
    QPainter painter(this);
    drawVideoFrame(painter, rect(), d->image);
}

// Closes whatever is open and, when a movie is set, opens it from its first
// frame. The SWF demuxer cannot seek, so this is also how the player rewinds.
void MoviePlayer::reopen()
{
    d->close();
    d->image = QImage();
    d->current = -1;
    d->atEnd = false;
    d->header = SwfHeader();
    update();
    if (!d->movie.isEmpty() && openMovie()) {
        updateTimer();
        emit frameShown(0);
        return;
    }
    d->close();
    updateTimer();
}

bool MoviePlayer::openMovie()
{
    // The header is read with the platform's file checks, so a FIFO or device is
    // refused here before the decoder checks the file again.
    const std::optional<QByteArray> start = readFileStart(d->movie, VideoDecoder::MaxFileBytes, 64);
    if (!start)
        return false;
    const std::optional<SwfHeader> header = parseSwfHeader(*start);
    if (!header)
        return false;
    if (SwfPictureReader::holdsPictures(*start)) {
        auto file = std::make_unique<QFile>();
        const int fd = openRegularFile(d->movie, VideoDecoder::MaxFileBytes);
        if (fd < 0 || !file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            if (fd >= 0)
                ::close(fd);
            return false;
        }
        d->pictures = std::make_unique<SwfPictureReader>(std::move(file));
    } else {
        d->decoder = VideoDecoder::open(d->movie, "swf");
    }
    QImage first;
    if (!d->nextFrame(first))
        return false;
    d->header = *header;
    d->image = first;
    d->current = 0;
    return true;
}

void MoviePlayer::updateTimer()
{
    if (d->isOpen() && d->playing && !d->atEnd) {
        const int interval = qMax(1, int(1000.0 / frameRate() + 0.5));
        if (!d->timer.isActive() || d->timer.interval() != interval)
            d->timer.start(interval);
    } else {
        d->timer.stop();
    }
}

void MoviePlayer::advance()
{
    if (!d->isOpen()) {
        d->timer.stop();
        return;
    }
    const bool pastLastByHeader = d->header.frameCount > 0 && d->current + 1 >= d->header.frameCount;
    QImage next;
    if (!pastLastByHeader && d->nextFrame(next)) {
        d->image = std::move(next);
        ++d->current;
        update();
        const bool last = d->header.frameCount > 0 && d->current + 1 >= d->header.frameCount;
        if (last && !d->loop)
            stopAtEnd();
        emit frameShown(d->current);
        if (last && !d->loop)
            emit finished();
        return;
    }
    // The movie is over (by its header, or because the file ended early).
    if (d->loop) {
        reopen();
        return;
    }
    stopAtEnd();
    emit finished();
}

void MoviePlayer::stopAtEnd()
{
    d->atEnd = true;
    d->playing = false;
    d->timer.stop();
}

} // namespace platform
