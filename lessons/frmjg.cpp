/*
 * Builds the structure lesson on LessonWindow: nine hotspot rows, eight with a sub-assembly clip
 * and title picture and one return hotspot at index 6. The constructor points the AVI device at
 * Picture1, starts the planetary gear clip once the window is shown and frames its hotspot. Each
 * click first closes the clip device, then either closes the window or opens and plays the chosen
 * row's clip from the avi folder.
 */
#include "frmjg.h"

#include "platform/ClipPlayer.h"
#include "platform/Paths.h"

using lessons::HotspotDesign;

namespace {

constexpr int Left = 9810;

// Index, place (twips), pictures, clip and title. On screen from top to bottom: 0, 3, 1, 4, 2, 7, 8, 5.
const std::array<frmjg::Row, 9> Rows{{
    {{0, Left, 1680, 319, 364}, u"PlanetGear_C.avi", 501},
    {{1, Left, 3015, 320, 365}, u"Clutch13_C.avi", 503},
    {{2, Left, 4350, 321, 366}, u"Clutch4_C.avi", 505},
    {{3, Left, 2355, 322, 367}, u"Diff_C.avi", 502},
    {{4, Left, 3690, 323, 368}, u"Clutch2_C.avi", 504},
    {{5, Left, 6360, 324, 369}, u"Assemble_C.avi", 508},
    {lessons::returnHotspot(6), nullptr, 0},
    {{7, Left, 5025, 325, 370}, u"Brake_C.avi", 506},
    {{8, Left, 5685, 327, 363}, u"TorqueConvert_C.avi", 507},
}};

const std::array<HotspotDesign, 9> Hotspots = lessons::hotspotsOf(Rows);

// Lists every hotspot except 6, the return row, which has no clip to frame.
constexpr std::array<int, 8> ClipHotspots{0, 1, 2, 3, 4, 5, 7, 8};

lessons::LessonLayout screenLayout()
{
    lessons::LessonLayout l;
    l.objectName = "frmjg";
    l.caption = QStringLiteral("Form1");
    l.look = art::LessonScreen::Structure;
    l.video = true;
    l.escapeCloses = true;
    return l;
}

} // namespace

const std::array<frmjg::Row, 9> &frmjg::rows() { return Rows; }

frmjg::frmjg(QWidget *parent) : LessonWindow(screenLayout(), Hotspots, parent)
{
    MMControl1->setDeviceType(QStringLiteral("avivideo"));
    MMControl1->setDisplay(Picture1);
    playClipOnceShown(QString::fromUtf16(Rows[0].clip), true, false);
    // The clip that plays at load is named from the start, as after a click.
    showRemark(Rows[0].titleBitmap);
    moveFrame(ClipHotspots, 0);
}

void frmjg::hotspotClicked(int index)
{
    // The close comes before the return check, so leaving the screen also closes the current clip.
    // The wait and sharing settings then apply to the open and play commands that follow.
    MMControl1->setCommand(QStringLiteral("close"));
    MMControl1->setNotify(false);
    MMControl1->setWait(true);
    MMControl1->setShareable(false);
    if (index == ReturnIndex) {
        close();
        return;
    }
    const Row &row = Rows[size_t(index)];
    MMControl1->setFileName(platform::mediaPath(QStringLiteral("\\avi\\") + QString::fromUtf16(row.clip)));
    showRemark(row.titleBitmap);
    MMControl1->setCommand(QStringLiteral("open"));
    MMControl1->setCommand(QStringLiteral("play"));
    moveFrame(ClipHotspots, index);
}
