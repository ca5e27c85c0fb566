#pragma once
// Movies made of pictures: an uncompressed SWF whose frames are PNG pictures. Each
// picture is a DefineBitsJPEG2 tag (which carries PNG since SWF 8) placed over the
// frames before it by a PlaceObject2 tag at the next depth; a ShowFrame tag ends
// each frame. A picture covers only the rectangle that changed since the frame
// before, so a frame where nothing changed is a ShowFrame alone.
//
// The main menu's introduction is such a movie: Qt's own PNG reader shows it, and
// playing it loads no video decoder (FFmpeg is some 135 shared libraries and 25 MiB
// resident). Pictures are kept losslessly at one pixel per stage pixel.
#include <QByteArray>
#include <QImage>
#include <QIODevice>
#include <QSize>
#include <memory>

namespace platform {

// Builds the file a frame at a time (the media generator uses it at build time).
class SwfPictureWriter {
public:
    // `stage`: the frame size in pixels; `framesPerSecond`: 1 to 255.
    SwfPictureWriter(QSize stage, int framesPerSecond);

    // Adds the next frame, an image of the stage's size; only what differs from
    // the frame before is stored. False (and nothing added) for an image of
    // another size or one that cannot be encoded.
    bool addFrame(const QImage &frame);
    int frameCount() const { return frames_; }

    // The whole file, its header stating the frames added and its own length.
    QByteArray finish() const;

private:
    QSize stage_;
    int framesPerSecond_;
    int frames_ = 0;
    QImage previous_;
    QByteArray tags_;
};

// Reads such a movie frame by frame, a tag at a time from its file (only the picture
// being decoded is held in memory), composing each frame's picture over the frames
// before. Anything malformed (a tag running past the end, a picture that
// is no PNG or falls outside the stage, a placement of a picture not defined
// just before) ends the movie there: nextFrame() returns false from then on.
class SwfPictureReader {
public:
    // Largest stage accepted, in pixels (the stage is allocated at this size).
    static constexpr int MaxStageSide = 4096;

    // True when `start` (the first bytes of a file, 64 are plenty) is an
    // uncompressed SWF whose first tag is a picture: a movie for this reader.
    static bool holdsPictures(const QByteArray &start);

    // Reads from `file`, open for reading at its start (a checked file, or a buffer).
    explicit SwfPictureReader(std::unique_ptr<QIODevice> file);
    explicit SwfPictureReader(const QByteArray &bytes);

    bool isValid() const { return valid_; }
    QSize stageSize() const { return stage_; }
    double frameRate() const { return frameRate_; }   // frames a second, as the header says
    int frameCount() const { return frameCount_; }     // as the header says

    // The next frame (its pixels not shared with any later frame). False at the
    // end or where the file stops making sense.
    bool nextFrame(QImage &image);

private:
    bool fail();

    std::unique_ptr<QIODevice> file_;
    bool valid_ = false;
    bool ended_ = false;
    QSize stage_;
    double frameRate_ = 0;
    int frameCount_ = 0;
    QImage canvas_;
    QImage defined_;       // the picture defined last, waiting for its placement
    int definedId_ = -1;
};

} // namespace platform
