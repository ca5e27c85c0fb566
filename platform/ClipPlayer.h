#pragma once
// Plays our video clips (MPEG-4 video in AVI) with the vocabulary of a video
// player control: DeviceType, the display window, FileName, Notify, Wait,
// Shareable, Command ("open", "close", "play", "pause", "prev"), ErrorMessage,
// and the clip's position and length. The widget itself is the transport bar
// (back to start, play, pause, stop), which works without the screen's help;
// the frames are drawn into the display widget the screen gives it.
//
// Decoding is the shared core (VideoDecoder) over FFmpeg loaded on first use.
// A clip plays once and stops on its last frame; frames are shown on a clock
// started at "play", so a slow frame delays that frame only and never the clip.
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <condition_variable>
#include <memory>
#include <mutex>

class QToolButton;
template <typename T>
class QFutureWatcher;

namespace platform {

class PosterReading;

class ClipPlayer : public QWidget {
    Q_OBJECT
public:
    enum class Mode { NotOpen, Stopped, Playing, Paused };

    explicit ClipPlayer(QWidget *parent = nullptr);
    ~ClipPlayer() override;

    void setDeviceType(const QString &type) { deviceType_ = type; }
    QString deviceType() const { return deviceType_; }
    // The widget the frames are drawn into (the display window). Not owned; the
    // clip is scaled to it keeping its shape.
    void setDisplay(QWidget *display);
    QWidget *display() const { return display_; }
    void setFileName(const QString &path) { fileName_ = path; }
    QString fileName() const { return fileName_; }
    // Notify: emit done() when a command has been carried out.
    void setNotify(bool notify) { notify_ = notify; }
    bool notify() const { return notify_; }
    // Wait: carry out each command before the call returns (true), or queue it for
    // the event loop (false), in the order sent.
    void setWait(bool wait) { wait_ = wait; }
    bool wait() const { return wait_; }
    void setShareable(bool shareable) { shareable_ = shareable; }
    bool shareable() const { return shareable_; }

    // "open" the FileName and show its first frame; "close" it and empty the
    // display; "play" from the current frame (from the start once it has ended);
    // "pause" a playing clip, or resume a paused one; "prev" back to the first
    // frame, stopped. Anything else sets ErrorMessage.
    void setCommand(const QString &command);
    // "open" and "play", once the display has been painted for the first time and
    // FFmpeg is loaded: a screen that plays a clip as it opens shows complete first;
    // FFmpeg then loads on a thread of its own, and the clip's file is read and its
    // first frame decoded after that. Until then the display shows the poster
    // (setPoster), or its own background without one. A command sent before then
    // replaces it; a display hidden again before then waits for its next paint.
    void playOnceShown();
    // The picture the display shows while a clip waits in playOnceShown(): the
    // clip's first frame as the build drew it, drawn where and as the frame will be,
    // so the screen is whole from its first paint and the clip takes over without
    // a change. Until then the transport bar stands as it will once the clip plays,
    // and its buttons are kept for the clip (pause or stop it before it opens). Let
    // go once the clip opens, fails to open, or another command replaces the play.
    void setPoster(const QImage &poster);
    // The same with a picture still being read (readPosterInBackground): the first
    // paint takes it, reading it itself when its thread has not begun yet.
    void setPoster(std::shared_ptr<PosterReading> poster);
    QImage poster() const;
    // The last failure in words, empty after a command that worked.
    QString errorMessage() const { return errorMessage_; }

    Mode mode() const { return mode_; }
    // In frames: how many have been played, and how many the clip has. The two
    // are equal once the clip has played to its end. 0 when nothing is open.
    int position() const;
    int length() const;
    double frameRate() const;   // frames a second, 0 when nothing is open
    QImage currentImage() const { return image_; }

signals:
    void frameShown(int index);
    void done();                // a command finished, when Notify is on

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void run(const QString &command);
    void openClip();
    void closeClip();
    void play();
    void togglePause();
    void rewind();
    void stopAndRewind();
    qint64 msUntilNextFrame() const;   // on the clock seam; 0 or less: due now
    void scheduleNext();
    void tick();
    bool showNextFrame();
    void finishAtEnd();
    void refreshButtons();
    void startPendingPlay();
    void setPendingMode(Mode mode);
    void dropPoster();

    QString deviceType_;
    QPointer<QWidget> display_;
    QString fileName_;
    bool notify_ = false;
    bool wait_ = true;
    bool shareable_ = false;
    QString errorMessage_;
    bool playPending_ = false;   // playOnceShown() waits for the display's first paint
    Mode pendingMode_ = Mode::Playing;   // what the waiting clip does once open: plays, or holds its first frame
    std::shared_ptr<PosterReading> poster_;
    QFutureWatcher<void> *ffmpegLoading_ = nullptr;   // and then for FFmpeg

    struct Private;
    std::unique_ptr<Private> d;
    Mode mode_ = Mode::NotOpen;
    QImage image_;
    int shown_ = 0;   // frames shown since the start of the clip

    QToolButton *backButton_ = nullptr;
    QToolButton *playButton_ = nullptr;
    QToolButton *pauseButton_ = nullptr;
    QToolButton *stopButton_ = nullptr;
};

// The picture at `path` scaled down to fit `fit` (device pixels) keeping its shape;
// a JPEG picture is decoded straight at that size. A picture that cannot be read
// gives a null image. Read by whoever comes first: a thread of its own (start()),
// or the caller of image() when that thread has not begun (under load a new thread
// may wait its turn for longer than the reading takes), who otherwise waits for it.
class PosterReading {
public:
    PosterReading(const QString &path, QSize fit);
    // A picture already read.
    explicit PosterReading(const QImage &image);
    // Reads it on a thread of its own; the reading object lives as long as that thread needs it.
    static void start(const std::shared_ptr<PosterReading> &reading);
    QImage image();

private:
    enum class State { Waiting, Reading, Read };
    // Reads the picture unless another thread has begun: then false.
    bool readIfWaiting();

    QString path_;
    QSize fit_;
    std::mutex mutex_;
    std::condition_variable read_;
    State state_ = State::Waiting;
    QImage image_;
};

// A PosterReading started on its thread.
std::shared_ptr<PosterReading> readPosterInBackground(const QString &path, QSize fit);

} // namespace platform
