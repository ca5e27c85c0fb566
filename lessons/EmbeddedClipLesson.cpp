/*
 * Builds the principle screens whose clip is carried inside the program. The constructor writes
 * the clip resource to its file, places the fixed title picture Image2 and starts the clip once
 * the window has painted. The return hotspot closes the screen first and then deletes the written
 * file. frmlhqyl adds the explanation label and a one-second timer that restarts the clip at its
 * end. frmzdqyl takes the shared layout as it is.
 */
#include "EmbeddedClipLesson.h"

#include "platform/ClipPlayer.h"
#include "platform/Paths.h"
#include "platform/Twips.h"

#include <QLabel>
#include <QTimer>
#include <array>

namespace lessons {

namespace {

constexpr int TitleLeft = 7110, TitleTop = 510;   // Image2, twips

const std::array<HotspotDesign, 1> ReturnHotspot{{returnHotspot(0)}};

// Every embedded screen has the video window, no title picture imgRemark (remarkLeft -1) and the
// simple highlight, since its only hotspot is the return arrow; the caption is the object name.
LessonLayout embeddedLayout(const char *name, art::LessonScreen look)
{
    LessonLayout l;
    l.objectName = name;
    l.caption = QLatin1String(name);
    l.look = look;
    l.video = true;
    l.remarkLeft = -1;
    l.simpleHighlight = true;
    return l;
}

constexpr EmbeddedClip ClutchClip{117, u"\\avi\\theory_clutch.avi"};
constexpr EmbeddedClip BrakeClip{116, u"\\avi\\braker_theory.avi"};

// Text K, phrase by phrase.
constexpr std::array<const char16_t *, 7> ClutchPhrases{u"离合器锁止时,在离合器", u"从动盘的中心有一带花键", u"的毂,与离合器轴上花键", u"相啮合,压盘通过弹簧张", u"力保持与离合器从动盘的", u"后摩擦面相接触,从而一", u"起转动."};

} // namespace

EmbeddedClipLesson::EmbeddedClipLesson(const LessonLayout &layout, const EmbeddedClip &clip, QWidget *parent)
    : LessonWindow(layout, ReturnHotspot, parent), clip_(clip)
{
    hotspot(0)->setObjectName(QStringLiteral("Image1"));
    auto *title = new QLabel(this);
    title->setObjectName(QStringLiteral("Image2"));
    title->move(platform::twipsPoint(TitleLeft, TitleTop));
    title->setPixmap(art::lessonFixedTitle(layout.look));
    title->adjustSize();

    // The file is written before the clip is prepared, so it exists when the player opens it.
    clipFile_.write(quint16(clip.resource), QStringLiteral("AVI"), clipPath());
    const QString file = QString::fromUtf16(clip.file);
    // Only the name after the last backslash is passed, because prepareClip puts "\avi\" back in
    // front: "\avi\theory_clutch.avi" gives "theory_clutch.avi", which becomes the same path
    // clipPath() names.
    playClipOnceShown(file.mid(file.lastIndexOf(QLatin1Char('\\')) + 1), true);
}

QString EmbeddedClipLesson::clipPath() const
{
    return platform::mediaPath(QString::fromUtf16(clip_.file));
}

void EmbeddedClipLesson::hotspotClicked(int)
{
    // Closing first sends "close" to the player in closeEvent, so the player lets go of the file
    // before removeWritten deletes it.
    close();
    clipFile_.removeWritten();
}

} // namespace lessons

using lessons::EmbeddedClipLesson;

QString frmlhqyl::remark()
{
    return lessons::joinPhrases(lessons::ClutchPhrases);
}

frmlhqyl::frmlhqyl(QWidget *parent)
    : EmbeddedClipLesson(
          [] {
              lessons::LessonLayout l = lessons::embeddedLayout("frmlhqyl", art::LessonScreen::ClutchPrinciple);
              // The label is LabelWidth x LabelHeight twips at this corner, beside the video
              // window.
              l.labelLeft = 9840;
              l.labelTop = 5280;
              l.labelColour = QColor(224, 224, 224);
              return l;
          }(),
          lessons::ClutchClip, parent)
{
    setRemarkText(remark());
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The timer polls the player once a second, so a finished clip restarts within about a second.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &frmlhqyl::Timer1_Timer);
    Timer1->start();
}

void frmlhqyl::Timer1_Timer()
{
    // At the end of the clip, back to its start and on again: it loops. A paused
    // clip is not at its end, so it stays paused; with no clip open there is nothing to loop.
    const int position = MMControl1->position();
    const int length = MMControl1->length();
    if (length > 0 && position == length) {
        MMControl1->setCommand(QStringLiteral("prev"));
        MMControl1->setCommand(QStringLiteral("play"));
    }
}

// With no timer and no label (labelLeft stays -1), this screen plays its clip once and shows no
// explanation.
frmzdqyl::frmzdqyl(QWidget *parent)
    : EmbeddedClipLesson(lessons::embeddedLayout("frmzdqyl", art::LessonScreen::BrakePrinciple), lessons::BrakeClip,
                         parent)
{
}
