#pragma once
// The decoding core under both players: one open video file (demuxer, decoder and
// scaler) that hands out its frames in order as RGB images. The movie player
// reads SWF files through it, the clip player AVI files. FFmpeg is reached
// through the table loaded on first use (FfmpegLibrary).
#include <QImage>
#include <QString>
#include <memory>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace platform {

class FfmpegLibrary;

class VideoDecoder {
public:
    // Opens `path` with the demuxer named `format` ("swf", "avi"). Nothing when
    // FFmpeg is not loaded or the file cannot be decoded. The decoder calls
    // through `av`, which must outlive it.
    static std::unique_ptr<VideoDecoder> open(const FfmpegLibrary &av, const QString &path, const char *format);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder &) = delete;
    VideoDecoder &operator=(const VideoDecoder &) = delete;

    // The next frame of the file. False at its end, or when the rest cannot be read.
    bool nextFrame(QImage &image);

    // What the container says of the video stream: frames a second (0 when it
    // does not say) and the number of frames (0 when it does not say).
    double streamFrameRate() const;
    int streamFrameCount() const;

private:
    explicit VideoDecoder(const FfmpegLibrary &av) : av_(av) {}
    bool convert(QImage &image);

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
    int scalerFormat_ = -1;      // AVPixelFormat the scaler was made for
    unsigned char *buffer_ = nullptr;
    int stride_ = 0;             // bytes a row of buffer_
};

} // namespace platform
