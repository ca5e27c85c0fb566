#pragma once
// Plays our movies (SWF files) into a widget, with the vocabulary the screens
// use: Movie, Playing, Loop, Rewind, StopPlay. A movie of flv1 video is decoded
// by the shared core (VideoDecoder) over FFmpeg, loaded when the first such movie
// is opened (without it those movies leave the player empty); a movie of PNG
// pictures (SwfPictureMovie.h) by Qt alone. Frames are shown at the movie's own
// frame rate.
#include <QImage>
#include <QString>
#include <QWidget>
#include <memory>

namespace platform {

class MoviePlayer : public QWidget {
    Q_OBJECT
public:
    explicit MoviePlayer(QWidget *parent = nullptr);
    ~MoviePlayer() override;

    // Movie: the file played. Setting it opens the file and shows its first frame;
    // the empty text closes it and lets go of the file. A missing or unreadable
    // file leaves the player empty.
    void setMovie(const QString &path);
    QString movie() const;

    // Playing: whether frames advance. True at start, so a loaded movie plays at
    // once. Reaching the end with Loop off sets it to false; setting it to true
    // then plays the movie again from its first frame.
    void setPlaying(bool playing);
    bool isPlaying() const;

    // Loop: at the last frame, start again (true, the default) or stop on it (false).
    void setLoop(bool loop);
    bool loop() const;

    // Back to the first frame (the file is opened again: the format cannot seek).
    // Playing is left as it was.
    void Rewind();
    // Stops where it is.
    void StopPlay();

    bool isEmpty() const;          // no movie open
    int frameCount() const;        // from the SWF header; 0 when empty
    double frameRate() const;      // frames a second, from the SWF header
    int currentFrame() const;      // 0-based index of the frame shown, -1 when empty
    QImage currentImage() const;

signals:
    void frameShown(int index);
    void finished();               // the last frame was reached with Loop off

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void reopen();
    bool openMovie();
    void updateTimer();
    void advance();
    void stopAtEnd();

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace platform
