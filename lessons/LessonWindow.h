#pragma once
// What every lesson screen with picture hotspots shares: the borderless 800 x 600
// window over its opener with its background picture, the hotspot array Image1
// with the hand pointer, the highlight rule, the selection frame, and, for the
// screens with a clip, the video window Picture1, the player MMControl1 with its
// transport bar, the title picture imgRemark and the explanation lblRemark.
// Each screen adds its own table, load and click orders.
#include "resources/ReturnArrow.h"
#include "resources/lessons/LessonArt.h"

#include <QDialog>
#include <array>
#include <QString>
#include <span>
#include <vector>

class QLabel;

namespace platform {
class ClipPlayer;
}

namespace lessons {

// One picture hotspot as designed; left, top, width and height in twips.
struct HotspotDesign {
    int index;                 // Image1(index)
    int left, top;
    int normalBitmap, highlightedBitmap;
};

// A hotspot that plays a clip and names it with a title picture.
struct ClipRow {
    HotspotDesign hotspot;
    const char16_t *clip;   // under \avi\; nullptr: the return arrow
    int titleBitmap;
};

// The hotspot designs of a screen's table, in its order.
template <typename Row, std::size_t N>
constexpr std::array<HotspotDesign, N> hotspotsOf(const std::array<Row, N> &rows)
{
    std::array<HotspotDesign, N> designs{};
    for (std::size_t i = 0; i < N; ++i)
        designs[i] = rows[i].hotspot;
    return designs;
}

inline constexpr int ClipHotspotWidth = 2055, ClipHotspotHeight = 360;   // twips, the 137 x 24 pictures
// The return arrow as Image1(index) of a lesson screen.
constexpr HotspotDesign returnHotspot(int index)
{
    return {index, art::ReturnArrowLeft, art::ReturnArrowTop, art::ReturnArrowBitmap, art::ReturnArrowHighlightedBitmap};
}

// An explanation as the labels show it: one phrase a line with an empty line
// between phrases (CR LF line breaks), optionally after one leading break.
QString joinPhrases(std::span<const char16_t *const> phrases, bool leadingBreak = false);
// The same with a first phrase composed at run time.
QString joinPhrases(const QString &first, std::span<const char16_t *const> phrases);

// What a screen has beyond its hotspots.
struct LessonLayout {
    const char *objectName;
    QString caption;
    art::LessonScreen look;
    bool video = false;                  // Picture1 and MMControl1
    int transportLeft = 3270, transportTop = 8400, transportWidth = 3375, transportHeight = 435;
    int remarkLeft = 7230, remarkTop = 510;    // imgRemark, -1: none
    int labelLeft = -1, labelTop = -1;   // lblRemark, -1: none
    QColor labelColour = Qt::white;
    bool escapeCloses = false;
    bool simpleHighlight = false;        // one hotspot: no bounds test, no flag
};

class LessonWindow : public QDialog {
    Q_OBJECT
public:
    QLabel *hotspot(int index) const;
    // The bitmap a hotspot shows, by number.
    int hotspotBitmap(int index) const;
    // Whether the hotspot carries the selection frame.
    bool hasFrame(int index) const;
    bool isHighlighted() const { return isHighlighted_; }
    int hoverIndex() const { return hoverIndex_; }
    platform::ClipPlayer *player() const { return MMControl1; }
    QWidget *videoWindow() const { return Picture1; }
    // The title bitmap imgRemark shows, by number; 0 before the first.
    int remarkBitmap() const;
    QString remarkText() const;

protected:
    LessonWindow(const LessonLayout &layout, std::span<const HotspotDesign> hotspots, QWidget *parent);

    virtual void hotspotClicked(int index) = 0;

    // The play-clip sequence: close, the flags with this wait value, then (when
    // `setDevice`) the device and display, the file under \avi\, open and play.
    void playClip(const QString &clip, bool wait, bool setDevice = true);
    // The clip a screen plays as it opens: the same settings, but opened and played
    // once the window has painted (ClipPlayer::playOnceShown), so the screen appears
    // complete at once and the clip follows.
    void playClipOnceShown(const QString &clip, bool wait, bool setDevice = true);
    void showRemark(int titleBitmap);
    void setRemarkText(const QString &text);
    // Removes the frame from every hotspot in `framed` and gives it to `index` (-1: none).
    void moveFrame(std::span<const int> framed, int index);
    // The click order of a screen whose hotspots each play a clip with its
    // explanation. `rows` is the screen's table (the row without a clip is the
    // return arrow), `texts` the explanations in row order, `framed` the hotspots
    // that can carry the frame, `wait` as in playClip. A clip hotspot takes the
    // frame, plays its clip and shows its explanation and title; the return arrow
    // takes the frame off every hotspot (and empties the label when
    // `emptyLabelOnReturn`) and closes the screen. `onceShown`: the clip plays once
    // the window has painted (the row a screen opens on), as playClipOnceShown.
    void clipHotspotClicked(int index, std::span<const ClipRow> rows, std::span<const QString> texts,
                            std::span<const int> framed, bool wait, bool emptyLabelOnReturn, bool onceShown = false);

    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QWidget *Picture1 = nullptr;
    platform::ClipPlayer *MMControl1 = nullptr;
    QLabel *imgRemark = nullptr;
    QLabel *lblRemark = nullptr;

private:
    void prepareClip(const QString &clip, bool wait, bool setDevice);
    void hotspotMoved(int index, QPoint local);
    void showHotspot(int index, bool highlighted);
    const HotspotDesign *design(int index) const;
    QSize hotspotSizeTwips(const HotspotDesign &design) const;

    LessonLayout layout_;
    std::vector<HotspotDesign> designs_;
    std::vector<QLabel *> image1_;
    bool painted_ = false;
    bool isHighlighted_ = false;
    qint16 hoverIndex_ = 0;
};

} // namespace lessons
