#include "VideoDecoder.h"

#include "FfmpegLibrary.h"

#include <QFile>
#include <QPainter>

#include <cstdlib>

namespace platform {

namespace {

constexpr int RowAlignment = 64;   // bytes; the scaler writes whole vectors past the row end
constexpr int64_t MaxDecodedPixels = 4096 * 4096;
constexpr int MaxShownWidth = 2048;     // pixels; twice the design screen and more
constexpr int MaxShownHeight = 1536;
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

// An image the scaler can write into directly: rows padded to RowAlignment and a
// spare row, because the scaler may write past the end of a row. The image owns
// its buffer and frees it when its last copy goes.
QImage scalerTarget(int width, int height)
{
    const qsizetype stride = (qsizetype(width) * 4 + RowAlignment - 1) / RowAlignment * RowAlignment;
    const size_t bytes = size_t(stride) * size_t(height + 1);   // a multiple of RowAlignment
    void *pixels = std::aligned_alloc(RowAlignment, bytes);
    if (!pixels)
        return {};
    return QImage(static_cast<uchar *>(pixels), width, height, stride, QImage::Format_RGB32,
                  [](void *buffer) { std::free(buffer); }, pixels);
}

} // namespace

std::unique_ptr<VideoDecoder> VideoDecoder::open(const QString &path, const char *format, Failure *failure)
{
    Failure ignored;
    Failure &why = failure ? *failure : ignored;
    why = Failure();
    // Only a regular file of a sane size: a FIFO would block the demuxer's read
    // for good, a device would feed it without end.
    const FileCheck check = checkFile(path, MaxFileBytes);
    if (!check.ok()) {
        why.cause = Failure::Cause::File;
        why.fileKind = check.kind;
        return nullptr;
    }
    const FfmpegLibrary &av = ffmpeg();
    if (!av.isLoaded()) {
        why.cause = Failure::Cause::Library;
        why.library = av.errorString();
        return nullptr;
    }
    // A damaged file is expected input; it leaves the player empty without noise.
    av.av_log_set_level(AV_LOG_FATAL);

    std::unique_ptr<VideoDecoder> video(new VideoDecoder(av));
    video->frame_ = av.av_frame_alloc();
    video->packet_ = av.av_packet_alloc();
    if (!video->frame_ || !video->packet_)
        return nullptr;
    const AVInputFormat *demuxer = av.av_find_input_format(format);
    if (!demuxer || av.avformat_open_input(&video->format_, QFile::encodeName(path).constData(), demuxer, nullptr) < 0)
        return nullptr;
    if (!video->findVideoStream())
        return nullptr;
    const AVCodec *decoder = nullptr;
    if (av.av_find_best_stream(video->format_, AVMEDIA_TYPE_VIDEO, video->stream_, -1, &decoder, 0) != video->stream_
        || !decoder)
        return nullptr;
    video->codec_ = av.avcodec_alloc_context3(decoder);
    if (!video->codec_
        || av.avcodec_parameters_to_context(video->codec_, video->format_->streams[video->stream_]->codecpar) < 0)
        return nullptr;
    // A frame above 16 megapixels is refused before it is allocated: a damaged or
    // hostile header cannot make the decoder take gigabytes.
    video->codec_->max_pixels = MaxDecodedPixels;
    if (av.avcodec_open2(video->codec_, decoder, nullptr) < 0)
        return nullptr;
    av.avcodec_send_packet(video->codec_, video->packet_);   // the packet that found the stream
    av.av_packet_unref(video->packet_);
    return video;
}

// Reads up to the first packet of a video stream and keeps it in packet_. The SWF
// demuxer makes its streams only when it meets their tags, and reading is also
// what finds an AVI's video among its other streams. avformat_find_stream_info
// is not used: it would decode frames with a decoder of its own, one without
// the pixel ceiling.
bool VideoDecoder::findVideoStream()
{
    for (int read = 0; read < MaxPacketsBeforeVideo; ++read) {
        if (av_.av_read_frame(format_, packet_) < 0)
            return false;
        const AVStream *stream = format_->streams[packet_->stream_index];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            stream_ = packet_->stream_index;
            return true;
        }
        av_.av_packet_unref(packet_);
    }
    return false;
}

VideoDecoder::~VideoDecoder()
{
    av_.sws_freeContext(scaler_);
    av_.av_packet_free(&packet_);
    av_.av_frame_free(&frame_);
    av_.avcodec_free_context(&codec_);
    av_.avformat_close_input(&format_);
}

double VideoDecoder::streamFrameRate() const
{
    const AVStream *stream = format_->streams[stream_];
    for (const AVRational rate : {stream->avg_frame_rate, stream->r_frame_rate}) {
        if (rate.num > 0 && rate.den > 0)
            return av_q2d(rate);
    }
    // AVI and SWF count their video's time in frames: the time base is one frame.
    const AVRational base = stream->time_base;
    const double rate = base.num > 0 && base.den > 0 ? double(base.den) / base.num : 0.0;
    return rate >= 1.0 && rate <= 1000.0 ? rate : 0.0;
}

int VideoDecoder::streamFrameCount() const
{
    const int64_t frames = format_->streams[stream_]->nb_frames;
    return frames > 0 && frames < (1 << 30) ? int(frames) : 0;
}

bool VideoDecoder::nextFrame(QImage &image)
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

bool VideoDecoder::convert(QImage &image)
{
    const int width = frame_->width;
    const int height = frame_->height;
    if (width <= 0 || height <= 0 || av_.av_image_check_size(unsigned(width), unsigned(height), 0, nullptr) < 0)
        return false;
    bool fullRange = false;
    const AVPixelFormat source = withoutFullRangeAlias(AVPixelFormat(frame_->format), fullRange);
    if (!scaler_ || width != scalerWidth_ || height != scalerHeight_ || int(source) != scalerFormat_) {
        av_.sws_freeContext(scaler_);
        const QSize shown = shownSize(QSize(width, height));
        scaler_ = av_.sws_getContext(width, height, source, shown.width(), shown.height(), AV_PIX_FMT_RGB32,
                                     SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler_)
            return false;
        if (fullRange) {
            const int *coefficients = av_.sws_getCoefficients(SWS_CS_DEFAULT);
            av_.sws_setColorspaceDetails(scaler_, coefficients, 1, coefficients, 1, 0, 1 << 16, 1 << 16);
        }
        scalerWidth_ = width;
        scalerHeight_ = height;
        scalerFormat_ = int(source);
        shownWidth_ = shown.width();
        shownHeight_ = shown.height();
    }
    // Converted straight into the image handed out: no copy of the pixels.
    QImage converted = writableTarget();
    if (converted.isNull())
        return false;
    uint8_t *destination[4] = {converted.bits(), nullptr, nullptr, nullptr};
    int destinationStride[4] = {int(converted.bytesPerLine()), 0, 0, 0};
    if (av_.sws_scale(scaler_, frame_->data, frame_->linesize, 0, height, destination, destinationStride)
        != shownHeight_)
        return false;
    recent_[nextRecent_] = converted;
    nextRecent_ = (nextRecent_ + 1) % 2;
    image = std::move(converted);
    return true;
}

// A frame-sized image nobody else holds: a recent frame's buffer whose receiver
// has let go of it, else a new one.
QImage VideoDecoder::writableTarget()
{
    for (QImage &recent : recent_) {
        if (!recent.isNull() && recent.isDetached() && recent.size() == QSize(shownWidth_, shownHeight_))
            return std::exchange(recent, QImage());
    }
    return scalerTarget(shownWidth_, shownHeight_);
}

void drawVideoFrame(QPainter &painter, const QRect &area, const QImage &frame)
{
    if (frame.isNull())
        return;
    const QSize shown = frame.size().scaled(area.size(), Qt::KeepAspectRatio);
    const QRect target(area.topLeft() + QPoint((area.width() - shown.width()) / 2, (area.height() - shown.height()) / 2),
                       shown);
    // Unstretched, the hint costs nothing: the frame is copied as it is.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, frame);
}

} // namespace platform
