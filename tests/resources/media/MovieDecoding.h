/*
 * Opens a movie with libavformat, picks its best video stream and decodes every packet of that
 * stream with libavcodec, filling a Decoded record with the codec, the stream's size, the counts
 * of packets and frames, and the first frame as an RGB QImage. toImage converts a decoded frame
 * through swscale, and meanDifference scores two pictures by their average per-byte difference.
 * When the file does not open, or has no stream info or no video stream, the record comes back
 * with opened false.
 */
#pragma once
// Decoding a movie file with FFmpeg's own demuxer and decoder, and comparing
// pictures, for the media tests.
#include <QFile>
#include <QImage>
#include <QString>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {

struct Decoded {
    bool opened = false;
    AVCodecID codec = AV_CODEC_ID_NONE;
    int width = 0, height = 0;
    int packets = 0;
    int frames = 0;
    QImage first;   // the first decoded frame as RGB
};

QImage toImage(const AVFrame *frame)
{
    QImage image(frame->width, frame->height, QImage::Format_RGB888);
    SwsContext *sws = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                     frame->height, AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    // Scale into a buffer with a padded stride, then copy the rows out.
    const int stride = (frame->width * 3 + 63) / 64 * 64 + 64;
    // Width 100 gives 300 bytes per row, rounded up to 320, then 64 more for a stride of 384; the
    // buffer also holds one row beyond the height.
    QByteArray buffer(stride * (frame->height + 1), Qt::Uninitialized);
    uint8_t *planes[4] = {reinterpret_cast<uint8_t *>(buffer.data()), nullptr, nullptr, nullptr};
    int strides[4] = {stride, 0, 0, 0};
    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
    sws_freeContext(sws);
    // Only width*3 bytes of each row are copied, so the stride's padding never reaches the image.
    for (int y = 0; y < frame->height; ++y)
        memcpy(image.scanLine(y), buffer.constData() + qsizetype(y) * stride, size_t(frame->width) * 3);
    return image;
}

// Opens the file with libavformat and decodes every video packet with libavcodec.
Decoded decodeAll(const QString &path)
{
    Decoded d;
    AVFormatContext *format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return d;
    d.opened = avformat_find_stream_info(format, nullptr) >= 0;
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // A file that opened but has no video stream also reports opened false.
    if (!d.opened || stream < 0) {
        avformat_close_input(&format);
        d.opened = false;
        return d;
    }
    const AVCodecParameters *par = format->streams[stream]->codecpar;
    d.codec = par->codec_id;
    d.width = par->width;
    d.height = par->height;
    const AVCodec *codec = avcodec_find_decoder(par->codec_id);
    AVCodecContext *ctx = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(ctx, par);
    avcodec_open2(ctx, codec, nullptr);
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    // Takes every frame the decoder has ready; the post-increment means only the first frame is
    // converted.
    auto drain = [&] {
        while (avcodec_receive_frame(ctx, frame) == 0) {
            if (d.frames++ == 0)
                d.first = toImage(frame);
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream) {
            ++d.packets;
            // A packet counts even when sending fails, but frames are drained only after a send
            // that succeeds.
            if (avcodec_send_packet(ctx, packet) == 0)
                drain();
        }
        av_packet_unref(packet);
    }
    // Sending a null packet flushes the decoder, so the frames it still buffers come out in the
    // last drain.
    avcodec_send_packet(ctx, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    avformat_close_input(&format);
    return d;
}

double meanDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB888), y = b.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const uchar *p = x.constScanLine(row), *q = y.constScanLine(row);
        for (int i = 0; i < x.width() * 3; ++i)
            sum += std::abs(int(p[i]) - int(q[i]));
    }
    // The sum is divided by every channel byte, giving 0 to 255: if every byte differs by 10, the
    // result is 10.
    return sum / (double(x.width()) * x.height() * 3);
}

} // namespace
