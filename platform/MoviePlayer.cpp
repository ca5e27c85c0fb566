#include "MoviePlayer.h"

#include "FfmpegLibrary.h"
#include "FileSafety.h"
#include "SwfHeader.h"

#include <QFile>
#include <QPainter>
#include <QTimer>

#include <cstring>

namespace platform {

namespace {

constexpr double FallbackFrameRate = 12.0;   // frames a second, for a header that gives 0
constexpr int DestinationAlignment = 64;      // bytes; the scaler writes whole vectors past the row end

// Memory ceiling of one movie. The decoder refuses a frame above MaxDecodedPixels
// before it allocates it (16 megapixels: 24 MB of YUV), and a frame larger than
// MaxShownSize is scaled down while it is converted, so a movie made far larger
// than any window costs at most a few tens of megabytes instead of gigabytes.
constexpr int64_t MaxDecodedPixels = 4096 * 4096;
constexpr int MaxShownWidth = 2048;     // pixels; twice the design screen and more
constexpr int MaxShownHeight = 1536;
constexpr qint64 MaxMovieFileBytes = qint64(512) << 20;
// Packets read while looking for the video stream before a file is given up.
constexpr int MaxPacketsBeforeVideo = 256;

// The yuvj formats are yuv with full-range samples. Handing them to the scaler as
// they are makes it rebuild itself on every frame, so they are mapped once here.
AVPixelFormat withoutFullRangeAlias(AVPixelFormat format, bool &fullRange)
{
    fullRange = true;
    switch (format) {
    case AV_PIX_FMT_YUVJ420P: return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P: return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P: return AV_PIX_FMT_YUV411P;
    default: fullRange = false; return format;
    }
}

// A frame's size, or the largest size of its shape that fits the ceiling.
QSize shownSize(QSize frame)
{
    if (frame.width() <= MaxShownWidth && frame.height() <= MaxShownHeight)
        return frame;
    return frame.scaled(MaxShownWidth, MaxShownHeight, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// One open movie file: demuxer, decoder and scaler. Destroying it closes the file.
class MovieDecoder {
public:
    // Nothing when FFmpeg cannot be loaded or the file cannot be decoded. The
    // decoder calls through `av`, which must outlive it.
    static std::unique_ptr<MovieDecoder> open(const FfmpegLibrary &av, const QString &path)
    {
        if (!av.isLoaded())
            return nullptr;
        // A damaged movie is expected input; it leaves the player empty without noise.
        av.av_log_set_level(AV_LOG_FATAL);

        std::unique_ptr<MovieDecoder> movie(new MovieDecoder(av));
        movie->frame_ = av.av_frame_alloc();
        movie->packet_ = av.av_packet_alloc();
        if (!movie->frame_ || !movie->packet_)
            return nullptr;
        const AVInputFormat *swf = av.av_find_input_format("swf");
        if (!swf || av.avformat_open_input(&movie->format_, QFile::encodeName(path).constData(), swf, nullptr) < 0)
            return nullptr;
        // The SWF demuxer makes its video stream when it meets the stream's tag.
        // The stream is found by reading up to its first packet here rather than
        // by avformat_find_stream_info, which would decode frames with a decoder
        // of its own, one without the pixel ceiling below.
        for (int read = 0; movie->stream_ < 0; ++read) {
            if (read >= MaxPacketsBeforeVideo || av.av_read_frame(movie->format_, movie->packet_) < 0)
                return nullptr;
            const AVStream *stream = movie->format_->streams[movie->packet_->stream_index];
            if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
                movie->stream_ = movie->packet_->stream_index;
            else
                av.av_packet_unref(movie->packet_);
        }
        const AVCodec *decoder = nullptr;
        if (av.av_find_best_stream(movie->format_, AVMEDIA_TYPE_VIDEO, movie->stream_, -1, &decoder, 0) != movie->stream_
            || !decoder)
            return nullptr;
        movie->codec_ = av.avcodec_alloc_context3(decoder);
        if (!movie->codec_
            || av.avcodec_parameters_to_context(movie->codec_, movie->format_->streams[movie->stream_]->codecpar) < 0)
            return nullptr;
        movie->codec_->max_pixels = MaxDecodedPixels;
        if (av.avcodec_open2(movie->codec_, decoder, nullptr) < 0)
            return nullptr;
        av.avcodec_send_packet(movie->codec_, movie->packet_);   // the packet that found the stream
        av.av_packet_unref(movie->packet_);
        return movie;
    }

    ~MovieDecoder()
    {
        av_.av_free(buffer_);
        av_.sws_freeContext(scaler_);
        av_.av_packet_free(&packet_);
        av_.av_frame_free(&frame_);
        av_.avcodec_free_context(&codec_);
        av_.avformat_close_input(&format_);
    }

    // The next frame of the movie. False at its end, or when the rest cannot be read.
    bool nextFrame(QImage &image)
    {
        for (;;) {
            const int received = av_.avcodec_receive_frame(codec_, frame_);
            if (received == 0) {
                const bool converted = convert(image);
                av_.av_frame_unref(frame_);
                if (converted)
                    return true;
                continue;   // a frame the scaler cannot take: try the next one
            }
            if (received != AVERROR(EAGAIN) || draining_)
                return false;
            if (av_.av_read_frame(format_, packet_) < 0) {
                draining_ = true;
                av_.avcodec_send_packet(codec_, nullptr);
                continue;
            }
            if (packet_->stream_index == stream_)
                av_.avcodec_send_packet(codec_, packet_);   // a damaged packet is skipped
            av_.av_packet_unref(packet_);
        }
    }

private:
    explicit MovieDecoder(const FfmpegLibrary &av) : av_(av) {}

    bool convert(QImage &image)
    {
        const int width = frame_->width;
        const int height = frame_->height;
        if (width <= 0 || height <= 0 || av_.av_image_check_size(unsigned(width), unsigned(height), 0, nullptr) < 0)
            return false;
        bool fullRange = false;
        const AVPixelFormat source = withoutFullRangeAlias(AVPixelFormat(frame_->format), fullRange);
        if (!scaler_ || width != scalerWidth_ || height != scalerHeight_ || source != scalerFormat_) {
            av_.sws_freeContext(scaler_);
            const QSize shown = shownSize(QSize(width, height));
            shownWidth_ = shown.width();
            shownHeight_ = shown.height();
            scaler_ = av_.sws_getContext(width, height, source, shownWidth_, shownHeight_, AV_PIX_FMT_RGB32,
                                     SWS_BILINEAR, nullptr, nullptr, nullptr);
            if (!scaler_)
                return false;
            if (fullRange) {
                const int *coefficients = av_.sws_getCoefficients(SWS_CS_DEFAULT);
                av_.sws_setColorspaceDetails(scaler_, coefficients, 1, coefficients, 1, 0, 1 << 16, 1 << 16);
            }
            scalerWidth_ = width;
            scalerHeight_ = height;
            scalerFormat_ = source;
            // The scaler may write past the end of each row; a row length rounded
            // up to 64 bytes and a spare row give it that room.
            av_.av_free(buffer_);
            stride_ = FFALIGN(shownWidth_ * 4, DestinationAlignment);
            buffer_ = static_cast<uint8_t *>(
                av_.av_malloc(size_t(stride_) * size_t(shownHeight_ + 1) + DestinationAlignment));
            if (!buffer_) {
                av_.sws_freeContext(scaler_);
                scaler_ = nullptr;
                return false;
            }
        }
        uint8_t *destination[4] = {buffer_, nullptr, nullptr, nullptr};
        int destinationStride[4] = {stride_, 0, 0, 0};
        if (av_.sws_scale(scaler_, frame_->data, frame_->linesize, 0, height, destination, destinationStride)
            != shownHeight_)
            return false;
        QImage copy(shownWidth_, shownHeight_, QImage::Format_RGB32);
        if (copy.isNull())
            return false;
        for (int y = 0; y < shownHeight_; ++y)
            std::memcpy(copy.scanLine(y), buffer_ + size_t(y) * size_t(stride_), size_t(shownWidth_) * 4);
        image = std::move(copy);
        return true;
    }

    const FfmpegLibrary &av_;
    AVFormatContext *format_ = nullptr;
    AVCodecContext *codec_ = nullptr;
    AVFrame *frame_ = nullptr;
    AVPacket *packet_ = nullptr;
    int stream_ = -1;
    bool draining_ = false;

    SwsContext *scaler_ = nullptr;
    int scalerWidth_ = 0;
    int scalerHeight_ = 0;
    AVPixelFormat scalerFormat_ = AV_PIX_FMT_NONE;
    int shownWidth_ = 0;    // the frame as converted: its own size, or scaled into MaxShownSize
    int shownHeight_ = 0;
    uint8_t *buffer_ = nullptr;
    int stride_ = 0;   // bytes a row of buffer_
};

} // namespace

struct MoviePlayer::Private {
    QString movie;
    std::unique_ptr<MovieDecoder> decoder;
    SwfHeader header;
    QImage image;
    int current = -1;
    bool playing = true;    // a movie starts playing when it is loaded
    bool loop = true;       // and repeats, unless told otherwise
    bool atEnd = false;     // stopped on the last frame with Loop off
    QTimer timer;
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

bool MoviePlayer::isEmpty() const { return !d->decoder; }

int MoviePlayer::frameCount() const { return d->decoder ? d->header.frameCount : 0; }

double MoviePlayer::frameRate() const
{
    if (!d->decoder)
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
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize shown = d->image.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
    painter.drawImage(target, d->image);
}

// Closes whatever is open and, when a movie is set, opens it from its first
// frame. The SWF demuxer cannot seek, so this is also how the player rewinds.
void MoviePlayer::reopen()
{
    d->decoder.reset();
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
    d->decoder.reset();
    updateTimer();
}

bool MoviePlayer::openMovie()
{
    // A FIFO or a device would block the decoder's read for good: only a regular
    // file of bounded size is handed to it.
    const std::optional<QByteArray> start = readFileStart(d->movie, MaxMovieFileBytes, 64);
    if (!start)
        return false;
    const std::optional<SwfHeader> header = parseSwfHeader(*start);
    if (!header)
        return false;
    d->decoder = MovieDecoder::open(ffmpeg(), d->movie);
    QImage first;
    if (!d->decoder || !d->decoder->nextFrame(first))
        return false;
    d->header = *header;
    d->image = first;
    d->current = 0;
    return true;
}

void MoviePlayer::updateTimer()
{
    if (d->decoder && d->playing && !d->atEnd) {
        const int interval = qMax(1, int(1000.0 / frameRate() + 0.5));
        if (!d->timer.isActive() || d->timer.interval() != interval)
            d->timer.start(interval);
    } else {
        d->timer.stop();
    }
}

void MoviePlayer::advance()
{
    if (!d->decoder) {
        d->timer.stop();
        return;
    }
    const bool pastLastByHeader = d->header.frameCount > 0 && d->current + 1 >= d->header.frameCount;
    QImage next;
    if (!pastLastByHeader && d->decoder->nextFrame(next)) {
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
