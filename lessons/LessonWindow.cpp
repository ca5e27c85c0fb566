/*
 * Implements the shared lesson screen. The constructor creates the optional video window, player,
 * title picture and label from the LessonLayout, then one QLabel per hotspot design, stored in
 * image1_ at its design index. Mouse events on the hotspots and the video window pass through
 * eventFilter: a move lights a hotspot through hotspotMoved and a background move puts it out in
 * mouseMoveEvent, while a release calls the subclass's hotspotClicked or pauses the clip. Clips go
 * through prepareClip, then either open and play at once or wait behind a poster until the window
 * has painted.
 */
#include "LessonWindow.h"

#include "resources/app/AppArt.h"
#include "resources/Bitmaps.h"
#include "platform/ClipPlayer.h"
#include "platform/FfmpegLibrary.h"
#include "resources/media/EmbeddedMedia.h"
#include "platform/Paths.h"
#include "resources/Theme.h"
#include "platform/Twips.h"
#include "platform/WindowPlacement.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace lessons {

namespace {

// The video window, twips: the same place on every lesson screen with a clip.
constexpr int VideoLeft = 120, VideoTop = 1000, VideoWidth = 9520, VideoHeight = 7200;
// These are the size of lblRemark in twips; only its corner comes from the layout.
constexpr int LabelWidth = 2055, LabelHeight = 3600;

// The return arrow is recognised by its normal bitmap, so it gets the arrow's size instead of the
// clip hotspot size.
bool isReturn(const HotspotDesign &design) { return design.normalBitmap == art::ReturnArrowBitmap; }

} // namespace

// For example, {"A", "B"} gives "A\r\n\r\nB", or "\r\nA\r\n\r\nB" with leadingBreak. An empty span
// gives an empty string, or a single break with leadingBreak.
QString joinPhrases(std::span<const char16_t *const> phrases, bool leadingBreak)
{
    const QString lineBreak = QStringLiteral("\r\n");
    QString text = leadingBreak ? lineBreak : QString();
    for (size_t i = 0; i < phrases.size(); ++i) {
        if (i > 0)
            text += lineBreak + lineBreak;
        text += QString::fromUtf16(phrases[i]);
    }
    return text;
}

QString joinPhrases(const QString &first, std::span<const char16_t *const> phrases)
{
    // An empty span returns `first` alone, so no blank line trails it; "X" with {"A"} gives
    // "X\r\n\r\nA".
    return phrases.empty() ? first : first + QStringLiteral("\r\n\r\n") + joinPhrases(phrases);
}

LessonWindow::LessonWindow(const LessonLayout &layout, std::span<const HotspotDesign> hotspots, QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), layout_(layout),
      designs_(hotspots.begin(), hotspots.end())
{
    setObjectName(QLatin1String(layout.objectName));
    setWindowTitle(layout.caption);
    setFixedSize(800, 600);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);   // background moves put out the highlighted hotspot

    if (layout.video) {
        Picture1 = new QWidget(this);
        Picture1->setObjectName(QStringLiteral("Picture1"));
        Picture1->setGeometry(platform::twipsRect(VideoLeft, VideoTop, VideoWidth, VideoHeight));
        Picture1->setAutoFillBackground(true);
        QPalette dark = Picture1->palette();
        dark.setColor(QPalette::Window, art::theme::Navy.darker(140));
        Picture1->setPalette(dark);
        Picture1->setMouseTracking(true);
        Picture1->installEventFilter(this);

        MMControl1 = new platform::ClipPlayer(this);
        MMControl1->setObjectName(QStringLiteral("MMControl1"));
        MMControl1->setGeometry(platform::twipsRect(layout.transportLeft, layout.transportTop,
                                                    layout.transportWidth, layout.transportHeight));
    }
    if (layout.remarkLeft >= 0) {
        imgRemark = new QLabel(this);
        imgRemark->setObjectName(QStringLiteral("imgRemark"));
        imgRemark->move(platform::twipsPoint(layout.remarkLeft, layout.remarkTop));
        imgRemark->resize(art::LessonTitleSize);
        // Starting the property at 0 lets remarkBitmap() report 0 until the first showRemark.
        imgRemark->setProperty("bitmap", 0);
    }
    if (layout.labelLeft >= 0) {
        lblRemark = new QLabel(this);
        lblRemark->setObjectName(QStringLiteral("lblRemark"));
        lblRemark->setGeometry(platform::twipsRect(layout.labelLeft, layout.labelTop, LabelWidth, LabelHeight));
        lblRemark->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        lblRemark->setWordWrap(true);
        lblRemark->setFont(art::theme::font(12));
        QPalette text = lblRemark->palette();
        text.setColor(QPalette::WindowText, layout.labelColour);
        lblRemark->setPalette(text);
        lblRemark->setMouseTracking(true);
        // Mouse events pass through the label to the dialog beneath it, so moving over the
        // explanation counts as a background move and puts out the highlight.
        lblRemark->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    const QCursor hand = art::handCursor();
    for (const HotspotDesign &d : designs_) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("Image1(%1)").arg(d.index));
        label->move(platform::twipsPoint(d.left, d.top));
        const QSize twips = hotspotSizeTwips(d);
        label->resize(platform::twipsSize(twips.width(), twips.height()));
        label->setMouseTracking(true);
        label->setCursor(hand);
        label->setFrameShape(QFrame::NoFrame);
        label->setAlignment(Qt::AlignCenter);
        label->installEventFilter(this);
        // image1_ grows to the largest design index and the gaps stay null: indexes 0 and 3 give
        // four slots, with 1 and 2 null. hotspot() and eventFilter both allow for these nulls.
        if (int(image1_.size()) <= d.index)
            image1_.resize(size_t(d.index) + 1, nullptr);
        image1_[size_t(d.index)] = label;
        // Each hotspot starts on its normal bitmap, and the bitmap number it shows is recorded.
        showHotspot(d.index, false);
    }
    platform::centreOnParent(this);
}

const HotspotDesign *LessonWindow::design(int index) const
{
    // The search is by design index, not by position in the table, because callers pass Image1
    // numbers.
    for (const HotspotDesign &d : designs_)
        if (d.index == index)
            return &d;
    return nullptr;
}

QSize LessonWindow::hotspotSizeTwips(const HotspotDesign &design) const
{
    return isReturn(design) ? QSize(art::ReturnArrowWidth, art::ReturnArrowHeight) : QSize(ClipHotspotWidth, ClipHotspotHeight);
}

QLabel *LessonWindow::hotspot(int index) const
{
    return index >= 0 && index < int(image1_.size()) ? image1_[size_t(index)] : nullptr;
}

int LessonWindow::hotspotBitmap(int index) const
{
    const QLabel *label = hotspot(index);
    return label ? label->property("bitmap").toInt() : 0;
}

bool LessonWindow::hasFrame(int index) const
{
    const QLabel *label = hotspot(index);
    return label && label->frameShape() != QFrame::NoFrame;
}

int LessonWindow::remarkBitmap() const
{
    return imgRemark ? imgRemark->property("bitmap").toInt() : 0;
}

QString LessonWindow::remarkText() const
{
    return lblRemark ? lblRemark->text() : QString();
}

void LessonWindow::showHotspot(int index, bool highlighted)
{
    const HotspotDesign *d = design(index);
    QLabel *label = hotspot(index);
    // An index without a design or a label is ignored.
    if (!d || !label)
        return;
    const int number = highlighted ? d->highlightedBitmap : d->normalBitmap;
    label->setPixmap(art::bitmap(number));
    label->setProperty("bitmap", number);
}

void LessonWindow::showRemark(int titleBitmap)
{
    if (!imgRemark)
        return;
    imgRemark->setPixmap(art::bitmap(titleBitmap));
    imgRemark->setProperty("bitmap", titleBitmap);
}

void LessonWindow::setRemarkText(const QString &text)
{
    if (lblRemark)
        lblRemark->setText(text);
}

void LessonWindow::moveFrame(std::span<const int> framed, int index)
{
    // Only the hotspots listed in `framed` lose their frame. With index -1, hotspot() returns null
    // and no hotspot gets the frame.
    for (int i : framed)
        if (QLabel *label = hotspot(i))
            label->setFrameShape(QFrame::NoFrame);
    if (QLabel *label = hotspot(index)) {
        // A single black line, as an image control with a fixed single border shows.
        label->setFrameShape(QFrame::Box);
        label->setFrameShadow(QFrame::Plain);
        label->setLineWidth(1);
        QPalette black = label->palette();
        black.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(black);
    }
}

void LessonWindow::clipHotspotClicked(int index, std::span<const ClipRow> rows, std::span<const QString> texts,
                                      std::span<const int> framed, bool wait, bool emptyLabelOnReturn,
                                      bool onceShown)
{
    // `rows` and `texts` are read at the hotspot index, so a screen's table must list its hotspots
    // at their own index positions.
    const ClipRow &row = rows[size_t(index)];
    const bool returnArrow = row.clip == nullptr;
    // The return arrow passes -1, which takes the frame off every framed hotspot and gives it to
    // none.
    moveFrame(framed, returnArrow ? -1 : index);
    if (returnArrow) {
        if (emptyLabelOnReturn)
            setRemarkText(QString());
        close();
        return;
    }
    if (onceShown)
        playClipOnceShown(QString::fromUtf16(row.clip), wait);
    else
        playClip(QString::fromUtf16(row.clip), wait);
    setRemarkText(texts[size_t(index)]);
    showRemark(row.titleBitmap);
}

void LessonWindow::playClip(const QString &clip, bool wait, bool setDevice)
{
    // The previous clip is closed first, so the player releases it before the file name changes.
    MMControl1->setCommand(QStringLiteral("close"));
    prepareClip(clip, wait, setDevice);
    MMControl1->setCommand(QStringLiteral("open"));
    MMControl1->setCommand(QStringLiteral("play"));
}

void LessonWindow::playClipOnceShown(const QString &clip, bool wait, bool setDevice)
{
    prepareClip(clip, wait, setDevice);
    // The clip's first frame, stored by the build, stands in its place until the
    // clip is open (FFmpeg may still be loading): the screen is whole from its first paint.
    const QString name = clip.endsWith(QLatin1String(".avi"), Qt::CaseInsensitive) ? clip.chopped(4) : clip;
    MMControl1->setPoster(platform::readPosterInBackground(
        media::clipPosterPath(name), Picture1->size() * Picture1->devicePixelRatioF()));
    MMControl1->playOnceShown();
}

void LessonWindow::prepareClip(const QString &clip, bool wait, bool setDevice)
{
    // Without setDevice, the device type and display set by an earlier call stay in force.
    MMControl1->setNotify(false);
    MMControl1->setWait(wait);
    MMControl1->setShareable(false);
    if (setDevice) {
        MMControl1->setDeviceType(QStringLiteral("avivideo"));
        MMControl1->setDisplay(Picture1);
    }
    MMControl1->setFileName(platform::mediaPath(QStringLiteral("\\avi\\") + clip));
}

void LessonWindow::hotspotMoved(int index, QPoint local)
{
    // With the simple highlight, any move over the label lights it, with no bounds test and no
    // flag; a background move puts every hotspot out.
    if (layout_.simpleHighlight) {
        showHotspot(index, true);
        return;
    }
    const HotspotDesign *d = design(index);
    if (!d)
        return;
    // Strictly inside the hotspot, in twips: its outermost pixels do not light it.
    const QSize size = hotspotSizeTwips(*d);
    const int x = platform::pixelsToTwips(local.x());
    const int y = platform::pixelsToTwips(local.y());
    // A move whose twip value is 0, or equals the width or height, fails this test and lights
    // nothing.
    if (!(0 < x && x < size.width() && 0 < y && y < size.height()))
        return;
    // The flag keeps repeated moves from redrawing the bitmap, and hoverIndex_ records which
    // hotspot the next background move must put out.
    if (!isHighlighted_) {
        hoverIndex_ = qint16(index);
        showHotspot(index, true);
    }
    isHighlighted_ = true;
}

void LessonWindow::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (layout_.simpleHighlight) {
        for (const HotspotDesign &d : designs_)
            showHotspot(d.index, false);
        return;
    }
    // hoverIndex_ is 0 until a hotspot lights, so the design of index 0 is looked up here even
    // before any highlight.
    const HotspotDesign *d = design(hoverIndex_);
    if (!d)
        return;
    // Within the last highlighted hotspot's rectangle, edges included, the highlight stays.
    const QSize size = hotspotSizeTwips(*d);
    const QPoint pos = event->position().toPoint();
    const int x = platform::pixelsToTwips(pos.x());
    const int y = platform::pixelsToTwips(pos.y());
    // The test is in dialog twips against the design's corner with the edges included, looser than
    // the strict test that lights the hotspot, so the highlight does not flicker at the border.
    if (d->left <= x && x <= d->left + size.width() && d->top <= y && y <= d->top + size.height())
        return;
    if (isHighlighted_)
        showHotspot(hoverIndex_, false);
    isHighlighted_ = false;
}

bool LessonWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Picture1) {
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // A release outside the video window (a press that was dragged out) does nothing.
            // Every release on the window is swallowed.
            if (mouse->button() == Qt::LeftButton && Picture1->rect().contains(mouse->position().toPoint()))
                MMControl1->setCommand(QStringLiteral("pause"));   // pauses, or resumes a paused clip
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            // The video window lies on the background: a move over it is a background move.
            auto *mouse = static_cast<QMouseEvent *>(event);
            // The position is mapped to dialog coordinates, because mouseMoveEvent compares it
            // with hotspot corners placed on the dialog.
            QMouseEvent moved(QEvent::MouseMove, Picture1->mapTo(this, mouse->position()), mouse->globalPosition(),
                              mouse->button(), mouse->buttons(), mouse->modifiers());
            mouseMoveEvent(&moved);
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    // The hotspot is found by pointer, and its slot in image1_ is its design index.
    const auto found = std::find(image1_.begin(), image1_.end(), watched);
    if (found == image1_.end() || !*found)
        return QDialog::eventFilter(watched, event);
    const int index = int(found - image1_.begin());
    switch (event->type()) {
    case QEvent::MouseMove:
        hotspotMoved(index, static_cast<QMouseEvent *>(event)->position().toPoint());
        return true;
    case QEvent::MouseButtonPress:
        // Presses are swallowed; a click acts only on a left release inside the label's own
        // rectangle.
        return true;
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && (*found)->rect().contains(mouse->position().toPoint()))
            hotspotClicked(index);
        return true;
    }
    default:
        return QDialog::eventFilter(watched, event);
    }
}

void LessonWindow::closeEvent(QCloseEvent *event)
{
    // The clip stops and lets go of its file when the screen goes.
    if (MMControl1)
        MMControl1->setCommand(QStringLiteral("close"));
    QDialog::closeEvent(event);
}

void LessonWindow::keyPressEvent(QKeyEvent *event)
{
    // Esc closes only the screens that say so; the others ignore every key.
    if (event->key() == Qt::Key_Escape && layout_.escapeCloses)
        close();
    // Every key is accepted, so none reaches the opener.
    event->accept();
}

void LessonWindow::paintEvent(QPaintEvent *)
{
    if (!painted_) {
        // The lesson screens play clips and movies: once this one is on the screen,
        // FFmpeg loads on a thread of its own, ready for its clip or the next screen's.
        painted_ = true;
        // The zero-delay timer starts the load after this paint returns, and painted_ makes it
        // happen once per window.
        QTimer::singleShot(0, this, [] { platform::loadFfmpegInBackground(); });
    }
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    // The window colour is filled first under any part the background picture leaves uncovered.
    p.drawPixmap(QPoint(0, 0), art::lessonBackground(layout_.look));
}

} // namespace lessons
