#pragma once
// The decoding core under both players: one open video file (demuxer, decoder and
// scaler) that hands out its frames in order as RGB images. The movie player
// reads SWF files through it, the clip player AVI files; each keeps only its own
// vocabulary. FFmpeg is reached through the table loaded on first use
// (FfmpegLibrary), and the file through the platform's file checks first, so a
// FIFO or device never reaches the demuxer.
//
// Memory is bounded whatever the file says: a file above MaxFileBytes is refused,
// a frame above 16 megapixels is refused before it is allocated, and a frame
// larger than 2048 x 1536 is scaled down into that size while it is converted.
#include "FileSafety.h"

#include <QImage>
#include <QString>
#include <memory>

class QPainter;
class QRect;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace platform {

class FfmpegLibrary;

class VideoDecoder {
public:
    static constexpr qint64 MaxFileBytes = qint64(512) << 20;

    // Why open() gave nothing, for the player to put into words.
    struct Failure {
        enum class Cause { File, Library, Content };
        Cause cause = Cause::Content;
        FileKind fileKind = FileKind::Regular;   // Cause::File: what the path is instead
        QString library;                          // Cause::Library: what could not be loaded
    };

    // Opens `path` with the demuxer named `format` ("swf", "avi"). Nothing, and
    // the reason in *failure, when the path is no regular file of a sane size,
    // FFmpeg cannot be loaded, or the file holds no video it can decode.
    static std::unique_ptr<VideoDecoder> open(const QString &path, const char *format, Failure *failure = nullptr);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder &) = delete;
    VideoDecoder &operator=(const VideoDecoder &) = delete;

    // The next frame of the file. False at its end, or when the rest cannot be read.
    // The image does not share its pixels with any other frame.
    bool nextFrame(QImage &image);

    // What the container says of the video stream: frames a second (0 when it
    // does not say) and the number of frames (0 when it does not say).
    double streamFrameRate() const;
    int streamFrameCount() const;

private:
    explicit VideoDecoder(const FfmpegLibrary &av) : av_(av) {}
    bool findVideoStream();
    bool convert(QImage &image);
    QImage writableTarget();

    const FfmpegLibrary &av_;
    AVFormatContext *format_ = nullptr;
    AVCodecContext *codec_ = nullptr;
    AVFrame *frame_ = nullptr;
    AVPacket *packet_ = nullptr;
    int stream_ = -1;
    bool draining_ = false;

    SwsContext *scaler_ = nullptr;
    int scalerWidth_ = 0;        // the decoded frame size and format the scaler was made for
    int scalerHeight_ = 0;
    int scalerFormat_ = -1;      // AVPixelFormat
    int shownWidth_ = 0;         // the frame as converted: its own size, or scaled into the ceiling
    int shownHeight_ = 0;
    // The last frames handed out. Once its receiver has let go of one, its buffer
    // takes the next frame: a fresh buffer a frame would fault in every page anew.
    QImage recent_[2];
    int nextRecent_ = 0;
};

// Draws a frame into `area` as both players show it: scaled to fit keeping its
// shape, centred, smoothly.
void drawVideoFrame(QPainter &painter, const QRect &area, const QImage &frame);

} // namespace platform
