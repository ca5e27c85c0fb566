/*
 * Builds the one-way clutch lesson on LessonWindow. Three hotspots each carry a clip, a title
 * picture and an explanation, and a fourth acts as the return hotspot. The constructor sets up the
 * AVI clip player in Picture1 and starts the lock clip once the window is shown. It also fills
 * texts_ from the phrase table and shows the first text, title and frame. Each click passes the
 * rows, texts and framed hotspots to clipHotspotClicked.
 */
#include "frmclutch.h"

#include "platform/ClipPlayer.h"

#include <initializer_list>

using lessons::HotspotDesign;

namespace {

constexpr int Left = 9840;
constexpr bool Wait = false;   // this screen does not wait for a clip to open

// Rows are indexed by hotspot number. Row 3 has no clip and no title, and it is the return hotspot
// that ReturnIndex names.
const std::array<frmclutch::Row, 4> Rows{{
    {{0, Left, 1410, 402, 405}, u"SingleClutch_Lock.avi", 805},
    {{1, Left, 2100, 403, 406}, u"SingleClutch_open.avi", 806},
    {{2, Left, 2805, 404, 407}, u"SingleClutch_Excess.avi", 807},
    {lessons::returnHotspot(3), nullptr, 0},
}};

// Each state's explanation, phrase by phrase; the label begins with an empty line.
const std::array<std::initializer_list<const char16_t *>, 3> Phrases{{
    {u"锁止:内圈正向旋转,", u"楔形推开滚珠,", u"使滚珠与外圈紧密结合,", u"从而一起转动."},
    {u"自由:内圈反向旋转,", u"楔形与滚珠配合,", u"使滚珠与内圈紧密结合,", u"从而使内圈旋转而外圈不转."},
    {u"超越:内圈与外圈一起", u"旋转,楔形与滚珠配合,", u"使滚珠与内圈紧密结合,", u"内圈与外圈旋转速度不同"},
}};

const std::array<HotspotDesign, 4> Hotspots = lessons::hotspotsOf(Rows);

constexpr std::array<int, 4> FramedHotspots{0, 1, 2, 3};

lessons::LessonLayout screenLayout()
{
    lessons::LessonLayout l;
    l.objectName = "frmclutch";
    l.caption = QStringLiteral("frmclutch");
    l.look = art::LessonScreen::OneWayClutch;
    l.video = true;
    l.remarkLeft = 7170;
    l.remarkTop = 510;
    l.labelLeft = 9840;
    l.labelTop = 5130;
    return l;
}

} // namespace

const std::array<frmclutch::Row, 4> &frmclutch::rows() { return Rows; }

QString frmclutch::stateText(int index)
{
    const auto &phrases = Phrases[size_t(index)];
    return lessons::joinPhrases(std::span(phrases.begin(), phrases.size()), true);
}

frmclutch::frmclutch(QWidget *parent) : LessonWindow(screenLayout(), Hotspots, parent)
{
    MMControl1->setDeviceType(QStringLiteral("avivideo"));
    MMControl1->setDisplay(Picture1);
    playClipOnceShown(QString::fromUtf16(Rows[0].clip), Wait, false);
    QPalette back = palette();
    back.setColor(QPalette::Window, BackColour);
    setPalette(back);
    // Phrases has three entries, so texts_ ends up with one text for each clip row, 0 to 2.
    // stateText indexes Phrases directly, so its index must be below 3.
    for (int i = 0; i < int(Phrases.size()); ++i)
        texts_.push_back(stateText(i));
    setRemarkText(texts_[0]);
    // The clip that plays at load is named from the start, as after a click.
    showRemark(Rows[0].titleBitmap);
    moveFrame(FramedHotspots, 0);
}

void frmclutch::hotspotClicked(int index)
{
    clipHotspotClicked(index, Rows, texts_, FramedHotspots, Wait, false);
}
