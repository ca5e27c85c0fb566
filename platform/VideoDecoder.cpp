#include "VideoDecoder.h"

#include "FfmpegLibrary.h"

#include <QFile>

#include <cstring>

namespace platform {

namespace {

constexpr int DestinationAlignment = 64;      // bytes; the scaler writes whole vectors past the row end
constexpr int64_t MaxDecodedPixels = 4096 * 4096;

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

} // namespace

std::unique_ptr<VideoDecoder> VideoDecoder::open(const FfmpegLibrary &av, const QString &path, const char *format)
{
    if (!av.isLoaded())
        return nullptr;
    // A damaged file is expected input; it leaves the player empty without noise.
    av.av_log_set_level(AV_LOG_FATAL);

    std::unique_ptr<VideoDecoder> video(new VideoDecoder(av));
    const AVInputFormat *demuxer = av.av_find_input_format(format);
    if (!demuxer || av.avformat_open_input(&video->format_, QFile::encodeName(path).constData(), demuxer, nullptr) < 0)
        return nullptr;
    if (av.avformat_find_stream_info(video->format_, nullptr) < 0)
        return nullptr;
    const AVCodec *decoder = nullptr;
    video->stream_ = av.av_find_best_stream(video->format_, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (video->stream_ < 0 || !decoder)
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
    video->frame_ = av.av_frame_alloc();
    video->packet_ = av.av_packet_alloc();
    if (!video->frame_ || !video->packet_)
        return nullptr;
    return video;
}

VideoDecoder::~VideoDecoder()
{
    av_.av_free(buffer_);
    av_.sws_freeContext(scaler_);
    av_.av_packet_free(&packet_);
    av_.av_frame_free(&frame_);
    av_.avcodec_free_context(&codec_);
    av_.avformat_close_input(&format_);
}

double VideoDecoder::streamFrameRate() const
{
    const AVStream *stream = format_->streams[stream_];
    const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    return rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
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
        scaler_ = av_.sws_getContext(width, height, source, width, height, AV_PIX_FMT_RGB32,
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
        // The scaler may write past the end of each row; a row length rounded
        // up to 64 bytes and a spare row give it that room.
        av_.av_free(buffer_);
        stride_ = FFALIGN(width * 4, DestinationAlignment);
        buffer_ = static_cast<unsigned char *>(av_.av_malloc(size_t(stride_) * size_t(height + 1) + DestinationAlignment));
        if (!buffer_) {
            av_.sws_freeContext(scaler_);
            scaler_ = nullptr;
            return false;
        }
    }
    uint8_t *destination[4] = {buffer_, nullptr, nullptr, nullptr};
    int destinationStride[4] = {stride_, 0, 0, 0};
    if (av_.sws_scale(scaler_, frame_->data, frame_->linesize, 0, height, destination, destinationStride) != height)
        return false;
    QImage copy(width, height, QImage::Format_RGB32);
    if (copy.isNull())
        return false;
    for (int y = 0; y < height; ++y)
        std::memcpy(copy.scanLine(y), buffer_ + size_t(y) * size_t(stride_), size_t(width) * 4);
    image = std::move(copy);
    return true;
}

} // namespace platform
