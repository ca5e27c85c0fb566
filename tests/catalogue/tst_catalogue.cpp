// The eight exercise definitions: their consistency (geometry inside the screen, the
// tray shape, one entry per part in every per-part table, views for 0 … N parts) and
// every design value, in one table per exercise, so that a mistyped number or text in
// a definition fails here rather than on a student's screen.
#include "catalogue/ExerciseDefinition.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QTest>

#include <array>

using namespace catalogue;

namespace {
// Every target, tray slot, frame and label rectangle below must lie wholly inside this 12000 ×
// 9000 area. QRect::contains with the default non-proper test accepts a rectangle whose edges
// touch the area's edges. For example, C1C3's third frame column at 10470 plus width 1095 ends at
// 11565.
const QRect workArea(0, 0, 12000, 9000);   // twips
// Turns a TwipsRect's left, top, width and height into a QRect with the same origin and size. The
// tests can then use QRect::contains, and QCOMPARE prints readable rectangles.
QRect rect(const TwipsRect &r) { return QRect(r.left, r.top, r.width, r.height); }

// One line of an exercise's parts table.
struct Part {
    QString name;       // tool tip
    QString progress;   // name in the progress text
    // The part's target rectangle in twips, compared through rect() against
    // PartDefinition::target.
    QRect target;
    // Filled from PartDefinition::directionApplies.
    bool sideRule;      // the direction rule applies
    // The defaulted comparison checks all four members in order. QCOMPARE on QList<Part> needs it
    // to compare the definition's parts element by element.
    friend bool operator==(const Part &, const Part &) = default;
};

// QTest finds this overload by argument-dependent lookup in the anonymous namespace. When a
// QList<Part> comparison fails, the message shows both differing entries in full. The returned
// buffer comes from QTest::toString, and QTest releases it.
char *toString(const Part &p)
{
    return QTest::toString(QStringLiteral("%1 / %2, target %3,%4 %5x%6, side rule %7")
                               .arg(p.name, p.progress)
                               .arg(p.target.left()).arg(p.target.top())
                               .arg(p.target.width()).arg(p.target.height())
                               .arg(p.sideRule ? QStringLiteral("yes") : QStringLiteral("no")));
}
}

// So that a list comparison of views names the state and the pictures that differ.
namespace catalogue {
// Defined in catalogue so that lookup finds it from QList<ViewTriple> comparisons in designValues.
// Two triples are equal only when all three picture numbers match position by position.
bool operator==(const ViewTriple &x, const ViewTriple &y)
{
    return x.a == y.a && x.b == y.b && x.c == y.c;
}

// Prints a triple as, for example, "(115, 125, 120)" in a failed view comparison.
char *toString(const ViewTriple &t)
{
    return QTest::toString(QStringLiteral("(%1, %2, %3)").arg(t.a).arg(t.b).arg(t.c));
}
}

namespace {

// One exercise as designed: every value its definition must carry.
struct Exercise {
    const char *row;   // the test row's name
    QString window;
    // Checked against ExerciseDefinition::partCount(). In every table below this equals trayRows ×
    // trayColumns, for example C1C3 with 5 × 3 = 15.
    int partCount;
    // Checked against maximumScore(), and "/maximum" must appear in the definition's score tail.
    // In each table it is 15 points per part, for example 4 parts giving 60.
    int maximum;
    // the exercise and its tray
    QString title;
    // The tray holds exactly one part per slot, so rows × columns must equal partCount.
    int trayRows;
    int trayColumns;
    // Compared with approachSide == ApproachSide::FromLeft. Only the two transaxle exercises set
    // it.
    bool fromLeft;   // else approached from the right
    // The left edge of each tray column, one entry per column.
    QList<int> columnLeft;
    // Slot s of a column has its top at firstTop + (s − 1) × rowSpacing. For Planetary, slot 4 is
    // at 1185 + 3 × 1880 = 6825, and a part 1155 high ends at 7980, inside the 9000-high area.
    int firstTop;
    int rowSpacing;
    // Each size must be positive, and at that size the part must fit every slot of its column on
    // screen.
    QList<QSize> partSizes;   // per part
    QList<Part> parts;        // in the required order
    // pictures
    QString requirementHead;
    // Must be positive.
    int initialPicture;
    // From one part on, views[v] must contain fittedPictures[v − 1] in one of its three positions.
    QList<int> fittedPictures;   // per part
    // Either partCount + 1 triples or none; only TransaxleHousing has none.
    QList<ViewTriple> views;     // after 0 … N parts; empty: no views
    // Like pressViewMarker, it must be one of the characters '0', '1' or '2'.
    char initialViewMarker;
    char pressViewMarker;
    // completion
    QString scoreHead;
    // Must contain "/" followed by maximum, for example "/60" in "分/60分.".
    QString scoreTail;
    bool closingMark;
    // the view step once complete: last part fitted by the student / by the system
    // after a drop on its own target / by the system after any other drop
    QList<int> viewStepsAfterCompletion;
    bool scoreAfterStop;
    // behaviours of single exercises
    int partPictureBase;   // 0: the part pictures stay as stored
    bool frameColourWhileDragging;
    QString resetToolTip;
    // layout of the texts and frames
    QRect label1;
    QPoint label2;
    QRect label3;
    QRect shape2;
    QRect shape5;
    bool desktopFrameColour;
    // One left edge per tray column; with shape3Tops it spans a grid of frames, each of
    // shape3Size.
    QList<int> shape3Lefts;   // per column
    // One top per tray row, so the count must equal trayRows.
    QList<int> shape3Tops;    // per slot
    QSize shape3Size;
};

// frmzpxgear: the planetary gear set.
const Exercise Planetary{
    .row = "planetary",
    .window = "frmzpxgear",
    .partCount = 4,
    .maximum = 60,
    .title = "行星齿轮总成装配",
    .trayRows = 4,
    .trayColumns = 1,
    .fromLeft = false,
    .columnLeft = {480},
    .firstTop = 1185,
    .rowSpacing = 1880,
    .partSizes = {{1035, 1155}, {1035, 1155}, {1035, 1155}, {1035, 1155}},
    .parts = {
        {"输入行星轮架", "输入行星轮架", {4800, 3030, 1095, 2835}, true},
        {"反作用行星轮件总成", "反作用行星轮件总成", {5070, 3030, 1095, 2835}, true},
        {"反作用太阳轮及鼓总成", "反作用太阳轮及鼓总成", {5280, 3030, 1095, 2835}, true},
        {"终驱动太阳轮总成", "终驱动太阳轮总成", {6150, 4050, 2385, 825}, true},
    },
    .requirementHead = "行星齿轮总成装配要求:<1>装配顺序.<2>装配方向.",
    .initialPicture = 115,
    .fittedPictures = {116, 117, 118, 119},
    .views = {
        {115, 125, 120}, {116, 126, 121}, {117, 127, 122}, {118, 128, 123}, {119, 129, 124},
    },
    .initialViewMarker = '1',
    .pressViewMarker = '0',
    .scoreHead = "行星齿轮的装配成绩：",
    .scoreTail = "分/60分.",
    .closingMark = true,
    .viewStepsAfterCompletion = {4, 4, 4},
    .scoreAfterStop = false,
    .partPictureBase = 0,
    .frameColourWhileDragging = false,
    .resetToolTip = "",
    .label1 = {7000, 540, 2685, 330},
    .label2 = {2805, 1050},
    .label3 = {2910, 6630, 6825, 1275},
    .shape2 = {2820, 2010, 6975, 4605},
    .shape5 = {2820, 6600, 6975, 1335},
    .desktopFrameColour = false,
    .shape3Lefts = {450},
    .shape3Tops = {1140, 3020, 4900, 6780},
    .shape3Size = {1125, 1245},
};

// frmzpc4: the fourth clutch (C4).
const Exercise C4{
    .row = "c4",
    .window = "frmzpc4",
    .partCount = 5,
    .maximum = 75,
    .title = "C4总成装配",
    .trayRows = 5,
    .trayColumns = 1,
    .fromLeft = false,
    .columnLeft = {510},
    .firstTop = 1140,
    .rowSpacing = 1455,
    .partSizes = {{1065, 1125}, {1065, 1125}, {1065, 1125}, {1065, 1125}, {1065, 1125}},
    .parts = {
        {"4档离合器外密封件", "4档离合器外密封件", {5760, 3120, 1095, 2835}, true},
        {"4档离合器活塞", "4档离合器活塞", {6120, 3120, 1095, 2835}, true},
        {"4档离合器活塞回位弹簧总成", "4档离合器活塞回位弹簧总成", {6000, 3120, 1095, 2835}, true},
        {"卡簧", "卡簧", {6240, 3120, 1095, 2835}, true},
        {"摩擦片与压盘", "摩擦片与压盘", {6480, 3120, 1095, 2835}, true},
    },
    .requirementHead = "c4总成装配要求:<1>装配顺序.<2>装配方向.",
    .initialPicture = 214,
    .fittedPictures = {215, 216, 217, 218, 409},
    .views = {
        {209, 219, 214}, {210, 220, 215}, {211, 221, 216}, {212, 222, 217}, {213, 223, 218},
        {408, 410, 409},
    },
    .initialViewMarker = '1',
    .pressViewMarker = '2',
    .scoreHead = "四档离合器的装配成绩：",
    .scoreTail = "分/75分.",
    .closingMark = true,
    .viewStepsAfterCompletion = {5, 0, 0},
    .scoreAfterStop = false,
    .partPictureBase = 0,
    .frameColourWhileDragging = false,
    .resetToolTip = "",
    .label1 = {7185, 540, 1815, 330},
    .label2 = {2805, 1020},
    .label3 = {2940, 6630, 6765, 1035},
    .shape2 = {2850, 2010, 6915, 4605},
    .shape5 = {2850, 6600, 6915, 1095},
    .desktopFrameColour = false,
    .shape3Lefts = {480},
    .shape3Tops = {1080, 2535, 3990, 5445, 6900},
    .shape3Size = {1125, 1245},
};

// frmzpBianjuqi: the torque converter.
const Exercise TorqueConverter{
    .row = "torque-converter",
    .window = "frmzpBianjuqi",
    .partCount = 5,
    .maximum = 75,
    .title = "变矩器总成装配",
    .trayRows = 5,
    .trayColumns = 1,
    .fromLeft = false,
    .columnLeft = {450},
    .firstTop = 1110,
    .rowSpacing = 1440,
    .partSizes = {{1125, 1215}, {1125, 1215}, {1125, 1215}, {1125, 1215}, {1125, 1215}},
    .parts = {
        {"锁止离合器压盘", "锁止离合器压盘", {5880, 2820, 1095, 2835}, true},
        {"涡轮", "涡轮", {5910, 2820, 1095, 2835}, true},
        {"导轮", "导轮", {5940, 2820, 1095, 2835}, true},
        {"单向离合器", "单向离合器", {5970, 2820, 1095, 2835}, true},
        {"泵轮", "泵轮", {6000, 2820, 1095, 2835}, true},
    },
    .requirementHead = "变矩器总成装配要求:<1>装配顺序.<2>装配方向.",
    .initialPicture = 271,
    .fittedPictures = {272, 273, 274, 275, 276},
    .views = {
        {265, 259, 271}, {266, 260, 272}, {267, 261, 273}, {268, 262, 274}, {269, 263, 275},
        {270, 264, 276},
    },
    .initialViewMarker = '1',
    .pressViewMarker = '2',
    .scoreHead = "变矩器装配成绩：",
    .scoreTail = "分/75分.",
    .closingMark = false,
    .viewStepsAfterCompletion = {5, 5, 5},
    .scoreAfterStop = false,
    .partPictureBase = 0,
    .frameColourWhileDragging = false,
    .resetToolTip = "",
    .label1 = {7000, 540, 2355, 330},
    .label2 = {2805, 960},
    .label3 = {2940, 6690, 6765, 1275},
    .shape2 = {2850, 2010, 6915, 4665},
    .shape5 = {2850, 6660, 6915, 1335},
    .desktopFrameColour = false,
    .shape3Lefts = {420},
    .shape3Tops = {1050, 2490, 3945, 5385, 6840},
    .shape3Size = {1185, 1335},
};

// frmzpc2: the second clutch (C2).
const Exercise C2{
    .row = "c2",
    .window = "frmzpc2",
    .partCount = 8,
    .maximum = 120,
    .title = "C2总成装配",
    .trayRows = 4,
    .trayColumns = 2,
    .fromLeft = false,
    .columnLeft = {480, 10350},
    .firstTop = 1170,
    .rowSpacing = 1860,
    .partSizes = {
        {1125, 1245}, {1125, 1245}, {1125, 1245}, {1125, 1245}, {1125, 1245}, {1125, 1245},
        {1125, 1245}, {1125, 1245},
    },
    .parts = {
        {"分离活塞", "分离活塞", {5880, 2820, 1095, 2835}, true},
        {"自动弹簧", "自动弹簧", {5910, 2820, 1095, 2835}, true},
        {"卡环", "卡环", {5940, 2820, 1095, 2835}, true},
        {"膜片弹簧", "膜片弹簧", {5970, 2820, 1095, 2835}, true},
        {"压板", "压板", {6000, 2820, 1095, 2835}, true},
        {"离合片", "离合片", {6030, 2820, 1095, 2835}, true},
        {"压板", "压板", {6060, 2820, 1095, 2835}, true},
        {"卡簧", "卡簧", {6090, 2820, 1095, 2835}, true},
    },
    .requirementHead = "C2总成装配要求:<1>装配顺序.<2>装配方向.",
    .initialPicture = 140,
    .fittedPictures = {141, 142, 143, 144, 145, 146, 147, 148},
    .views = {
        {131, 149, 140}, {132, 150, 141}, {133, 151, 142}, {134, 152, 143}, {135, 153, 144},
        {136, 154, 145}, {137, 155, 146}, {138, 156, 147}, {139, 157, 148},
    },
    .initialViewMarker = '1',
    .pressViewMarker = '2',
    .scoreHead = "二档离合器装配成绩：",
    .scoreTail = "分/120分.",
    .closingMark = true,
    .viewStepsAfterCompletion = {8, 8, 8},
    .scoreAfterStop = false,
    .partPictureBase = 0,
    .frameColourWhileDragging = false,
    .resetToolTip = "",
    .label1 = {7000, 540, 1815, 330},
    .label2 = {2895, 990},
    .label3 = {2940, 6630, 6765, 1275},
    .shape2 = {2850, 2010, 6915, 4605},
    .shape5 = {2850, 6600, 6915, 1335},
    .desktopFrameColour = true,
    .shape3Lefts = {450, 10290},
    .shape3Tops = {1140, 2990, 4840, 6690},
    .shape3Size = {1185, 1365},
};

// frmzpcsq: the differential.
const Exercise Differential{
    .row = "differential",
    .window = "frmzpcsq",
    .partCount = 8,
    .maximum = 120,
    .title = "差速器总成装配",
    .trayRows = 4,
    .trayColumns = 2,
    .fromLeft = false,
    .columnLeft = {480, 10320},
    .firstTop = 1207,
    .rowSpacing = 1820,
    .partSizes = {
        {1110, 1290}, {1110, 1290}, {1110, 1290}, {1110, 1290}, {1110, 1290}, {1110, 1290},
        {1110, 1290}, {1110, 1290},
    },
    .parts = {
        {"差速器行星齿轮", "差速器行星齿轮", {5550, 3510, 1095, 2025}, false},
        {"差速器太阳轮", "差速器太阳轮", {5550, 3600, 1095, 1905}, false},
        {"差速器侧齿轮", "差速器侧齿轮", {3930, 3990, 1545, 1035}, false},
        {"差速器小齿轮", "差速器小齿轮", {4290, 3390, 1215, 2205}, false},
        {"差速器小齿轮轴", "差速器小齿轮轴", {4290, 3420, 1215, 2145}, false},
        {"驻车齿轮", "驻车齿轮", {6150, 3060, 1095, 2835}, true},
        {"驻车", "驻车", {6390, 3060, 2385, 2835}, true},
        {"单向离合器", "单向离合器", {7440, 3060, 1995, 2835}, true},
    },
    .requirementHead = "差速器总成装配要求:<1>装配顺序.<2>装配方向.",
    .initialPicture = 233,
    .fittedPictures = {234, 235, 236, 237, 238, 239, 240, 241},
    .views = {
        {233, 224, 242}, {234, 225, 243}, {235, 226, 244}, {236, 227, 245}, {237, 228, 246},
        {238, 229, 247}, {239, 230, 248}, {240, 231, 249}, {241, 232, 250},
    },
    .initialViewMarker = '0',
    .pressViewMarker = '0',
    .scoreHead = "差速器的装配成绩：",
    .scoreTail = "分/120分.",
    .closingMark = true,
    .viewStepsAfterCompletion = {8, 0, 0},
    .scoreAfterStop = true,
    .partPictureBase = 251,
    .frameColourWhileDragging = false,
    .resetToolTip = "",
    .label1 = {7000, 540, 2355, 330},
    .label2 = {2805, 1020},
    .label3 = {2910, 6630, 6825, 1275},
    .shape2 = {2820, 2010, 6975, 4605},
    .shape5 = {2820, 6600, 6975, 1335},
    .desktopFrameColour = true,
    .shape3Lefts = {450, 10290},
    .shape3Tops = {1140, 2960, 4780, 6600},
    .shape3Size = {1185, 1425},
};

// frmzpc1c3: the first/third clutch pack (C1/C3).
const Exercise C1C3{
    .row = "c1c3",
    .window = "frmzpc1c3",
    .partCount = 15,
    .maximum = 225,
    .title = "C1C3总成装配",
    .trayRows = 5,
    .trayColumns = 3,
    .fromLeft = false,
    .columnLeft = {150, 1440, 10530},
    .firstTop = 1110,
    .rowSpacing = 1455,
    .partSizes = {
        {1035, 1155}, {1035, 1155}, {1035, 1155}, {1035, 1155}, {1035, 1155}, {1035, 1155},
        {1035, 1155}, {1035, 1155}, {1035, 1155}, {1035, 1155}, {1035, 1155}, {1035, 1155},
        {1035, 1155}, {1035, 1155}, {1035, 1155},
    },
    .parts = {
        {"输入离合器活塞", "输入离合器活塞", {5880, 2820, 1095, 2835}, true},
        {"输入离合器弹簧", "输入离合器弹簧", {5880, 2820, 1095, 2835}, true},
        {"三档离合器活塞", "三档离合器活塞", {5880, 2820, 1095, 2835}, true},
        {"4——卡环", "4——卡环", {5880, 2820, 1095, 2835}, true},
        {"三档离合器活塞密封件", "三档离合器活塞密封件", {5880, 2820, 1095, 2835}, true},
        {"三档离合器弹簧", "三档离合器弹簧", {5880, 2820, 1095, 2835}, true},
        {"3——卡环", "3——卡环", {6030, 2820, 1095, 2835}, true},
        {"三档离合器压板", "三档离合器压板", {5880, 2820, 1095, 2835}, true},
        {"三档离合器刚片及摩擦片", "三档离合器刚片及摩擦片", {7050, 2820, 1095, 2835}, true},
        {"三档离合器制动盘", "三档离合器制动盘", {6300, 2820, 1095, 2835}, true},
        {"2——卡簧", "2——卡簧", {7110, 2820, 1095, 2835}, true},
        {"输入离合器压盘", "输入离合器压盘", {7170, 2820, 1095, 2835}, true},
        {"输入离合器刚片（4）", "输入离合器刚片（4）", {6690, 2820, 1095, 2835}, true},
        {"输入离合器复合盘", "输入离合器复合盘", {7110, 2820, 1095, 2835}, true},
        {"1——卡簧", "1——卡簧", {6720, 2820, 1095, 2835}, true},
    },
    .requirementHead = "C1C3总成装配要求:<1>装配顺序.<2>装配方向.",
    .initialPicture = 184,
    .fittedPictures = {176, 177, 178, 179, 180, 181, 182, 183, 185, 186, 187, 188, 189, 190, 191},
    .views = {
        {159, 193, 175}, {160, 194, 176}, {161, 195, 177}, {162, 196, 178}, {163, 197, 179},
        {164, 198, 180}, {165, 199, 181}, {166, 200, 182}, {167, 201, 183}, {168, 202, 185},
        {169, 203, 186}, {170, 204, 187}, {171, 205, 188}, {172, 206, 189}, {173, 207, 190},
        {174, 208, 191},
    },
    .initialViewMarker = '1',
    .pressViewMarker = '2',
    .scoreHead = "一档三档离合器装配成绩：",
    .scoreTail = "分/225分.",
    .closingMark = true,
    .viewStepsAfterCompletion = {0, 15, 0},
    .scoreAfterStop = false,
    .partPictureBase = 0,
    .frameColourWhileDragging = false,
    .resetToolTip = "",
    .label1 = {7000, 540, 2295, 330},
    .label2 = {2895, 990},
    .label3 = {2940, 6630, 6765, 1245},
    .shape2 = {2850, 2010, 6915, 4605},
    .shape5 = {2850, 6600, 6915, 1335},
    .desktopFrameColour = false,
    .shape3Lefts = {120, 1410, 10470},
    .shape3Tops = {1050, 2505, 3960, 5415, 6870},
    .shape3Size = {1095, 1275},
};

// frmzc_wk: the complete transaxle, housing order.
const Exercise TransaxleHousing{
    .row = "transaxle-housing",
    .window = "frmzc_wk",
    .partCount = 12,
    .maximum = 180,
    .title = "总成装配",
    .trayRows = 4,
    .trayColumns = 3,
    .fromLeft = true,
    .columnLeft = {240, 1530, 10560},
    .firstTop = 1110,
    .rowSpacing = 1900,
    .partSizes = {
        {945, 1185}, {945, 1185}, {945, 1185}, {945, 1185}, {945, 1185}, {945, 1185},
        {945, 1185}, {945, 1185}, {945, 1185}, {945, 1185}, {945, 1185}, {945, 1185},
    },
    .parts = {
        {"前进档制动带", "前进档制动带", {7320, 3150, 1095, 2835}, true},
        {"单向离合器", "单向离合器", {7050, 3150, 1095, 2835}, true},
        {"2/1档制动带", "2/1制动带", {6690, 3150, 1095, 2835}, true},
        {"行星齿轮机构", "行星齿轮机构", {6690, 3150, 1095, 2835}, true},
        {"倒档制动带", "倒档制动带", {5790, 3150, 1095, 2835}, true},
        {"C1+C3+C1-C3单向离合器", "C1+C3+（C1—C3）单向离合器", {5790, 3150, 1095, 2835}, true},
        {"C2离合器", "C2离合器", {4950, 3150, 1095, 2835}, true},
        {"C4离合器", "C4离合器", {3840, 3150, 1095, 2835}, true},
        {"链传动总成", "链传动总成", {3810, 3150, 1095, 2835}, false},
        {"差速器总成", "差速器总成", {8700, 3150, 1095, 2835}, false},
        {"长轴", "长轴", {3810, 3150, 1095, 2835}, false},
        {"4档传动轴", "4档传动轴", {3810, 3150, 1095, 2835}, false},
    },
    .requirementHead = "总成装配要求:<1>装配顺序.<2>装配方向.",
    .initialPicture = 101,
    .fittedPictures = {106, 107, 108, 109, 110, 111, 112, 113, 102, 103, 104, 105},
    .views = {},
    .initialViewMarker = '0',
    .pressViewMarker = '2',
    .scoreHead = "总成装配的成绩：",
    .scoreTail = "分/180分.",
    .closingMark = false,
    .viewStepsAfterCompletion = {12, 12, 12},
    .scoreAfterStop = false,
    .partPictureBase = 0,
    .frameColourWhileDragging = true,
    .resetToolTip = "零件随机重新进行排列.",
    .label1 = {7140, 540, 1365, 330},
    .label2 = {2805, 990},
    .label3 = {2790, 6630, 7185, 1305},
    .shape2 = {2700, 2010, 7335, 4605},
    .shape5 = {2700, 6600, 7335, 1335},
    .desktopFrameColour = false,
    .shape3Lefts = {120, 1380, 10440},
    .shape3Tops = {1050, 2910, 4770, 6630},
    .shape3Size = {1155, 1395},
};

// frmzpassemble: the complete transaxle, clutches first.
const Exercise TransaxleClutches{
    .row = "transaxle-clutches",
    .window = "frmzpassemble",
    .partCount = 12,
    .maximum = 180,
    .title = "总成装配",
    .trayRows = 4,
    .trayColumns = 3,
    .fromLeft = true,
    .columnLeft = {240, 1530, 10560},
    .firstTop = 1110,
    .rowSpacing = 1900,
    .partSizes = {
        {945, 1155}, {945, 1215}, {945, 1215}, {945, 1215}, {945, 1155}, {945, 1155},
        {945, 1155}, {945, 1155}, {945, 1155}, {945, 1155}, {945, 1155}, {945, 1155},
    },
    .parts = {
        {"四档离合器", "四档离合器", {6630, 3150, 1095, 2835}, true},
        {"二档离合器", "二档离合器", {5640, 3150, 1095, 2835}, true},
        {"一档--三档离合器", "一档--三档离合器", {5490, 3150, 1095, 2835}, true},
        {"三档单向离合器", "三档单向离合器", {5400, 3150, 1095, 2835}, true},
        {"一档单向离合器", "一档单向离合器", {5490, 3150, 1095, 2835}, true},
        {"外壳", "外壳", {5370, 3150, 1095, 2835}, true},
        {"行星齿轮机构总成", "行星齿轮机构总成", {4920, 3150, 1095, 2835}, true},
        {"差速器总成", "差速器总成", {4020, 3150, 1095, 2835}, true},
        {"倒档制动带", "倒档制动带", {5220, 3150, 1095, 2835}, false},
        {"前进档制动带", "前进档制动带", {5880, 3150, 1095, 2835}, false},
        {"2\\1档制动带", "2\\1档制动带", {5430, 3150, 1095, 2835}, false},
        {"链传动总成", "链传动总成", {6870, 3030, 1095, 2835}, false},
    },
    .requirementHead = "总成装配要求:<1>装配顺序.<2>装配方向.",
    .initialPicture = 277,
    .fittedPictures = {278, 279, 280, 281, 282, 283, 284, 285, 286, 287, 288, 289},
    .views = {
        {291, 305, 277}, {292, 306, 278}, {293, 307, 279}, {294, 308, 280}, {295, 309, 281},
        {296, 310, 282}, {297, 311, 283}, {298, 312, 284}, {299, 313, 285}, {300, 314, 286},
        {301, 315, 287}, {302, 316, 288}, {303, 317, 289},
    },
    .initialViewMarker = '0',
    .pressViewMarker = '2',
    .scoreHead = "总成装配的成绩：",
    .scoreTail = "分/180分.",
    .closingMark = false,
    .viewStepsAfterCompletion = {12, 12, 12},
    .scoreAfterStop = false,
    .partPictureBase = 0,
    .frameColourWhileDragging = true,
    .resetToolTip = "",
    .label1 = {7000, 540, 1365, 330},
    .label2 = {2895, 990},
    .label3 = {2940, 6630, 6765, 1245},
    .shape2 = {2850, 2010, 6915, 4605},
    .shape5 = {2850, 6600, 6915, 1335},
    .desktopFrameColour = false,
    .shape3Lefts = {120, 1380, 10440},
    .shape3Tops = {1050, 2910, 4770, 6630},
    .shape3Size = {1155, 1395},
};

// In the order of the catalogue.
const std::array<const Exercise *, 8> Exercises{&Planetary,    &C4,   &TorqueConverter,  &C2,
                                                &Differential, &C1C3, &TransaxleHousing, &TransaxleClutches};

} // namespace

// A QtTest class: each private slot is a test function. A slot named with _data fills the data
// table for the slot of the same name without the suffix.
class CatalogueTest : public QObject {
    Q_OBJECT
private slots:
    // Checks the catalogue's order and its lookup by window name.
    void eightExercisesByName();
    // Both data functions share exercises(), so definition and designValues each run once per
    // exercise, in rows such as "planetary" and "c4".
    void definition_data() { exercises(); }
    void definition();
    void designValues_data() { exercises(); }
    void designValues();

private:
    // One row per exercise, named after it, carrying its index in Exercises.
    static void exercises()
    {
        // Each row carries an index into Exercises; the tests fetch it with QFETCH and dereference
        // Exercises[index].
        QTest::addColumn<int>("exercise");
        for (std::size_t i = 0; i < Exercises.size(); ++i)
            QTest::newRow(Exercises[i]->row) << int(i);
    }
};

// allExercises() must list the eight windows in exactly this order. exerciseDefinition must find
// each one by its window name, and it returns null for unknown names.
void CatalogueTest::eightExercisesByName()
{
    // Same order as the Exercises array, so a reordering of the catalogue fails both here and in
    // the row-to-definition match.
    const QStringList expected = {"frmzpxgear", "frmzpc4", "frmzpBianjuqi", "frmzpc2",
                                  "frmzpcsq", "frmzpc1c3", "frmzc_wk", "frmzpassemble"};
    QStringList names;
    // The names are collected in catalogue order. A failing QCOMPARE on the lists then reports the
    // first index that differs.
    for (const ExerciseDefinition *d : allExercises())
        names << d->window;
    // A missing, extra or reordered window fails here.
    QCOMPARE(names, expected);
    for (const QString &name : expected)
        QCOMPARE(exerciseDefinition(name)->window, name);
    // A name that merely begins with a valid window name must not match, so lookup has to compare
    // whole names.
    QVERIFY(exerciseDefinition(QStringLiteral("frmzpxgear_test")) == nullptr);
    // An empty name must not resolve to any definition either.
    QVERIFY(exerciseDefinition(QString()) == nullptr);
}

// Checks rules every definition must keep whatever its design values are: counts that agree,
// geometry inside workArea, and consistent picture and marker tables.
void CatalogueTest::definition()
{
    QFETCH(int, exercise);
    const Exercise &e = *Exercises[std::size_t(exercise)];
    // The definition is looked up by the same window name as the table row. QVERIFY returns from
    // the test on a null result before anything is dereferenced.
    const ExerciseDefinition *d = exerciseDefinition(e.window);
    QVERIFY(d);
    const int n = d->partCount();
    QCOMPARE(n, e.partCount);
    QCOMPARE(d->maximumScore(), e.maximum);
    // For a maximum of 75, the tail "分/75分." passes because it contains "/75".
    QVERIFY(d->scoreTail.contains(QStringLiteral("/%1").arg(e.maximum)));

    // The tray: R x C = N, one Left per column, one frame per column and slot.
    QCOMPARE(d->trayRows * d->trayColumns, n);
    // Tray column lefts and frame column lefts must each have one entry per column, and frame tops
    // one per row.
    QCOMPARE(int(d->columnLeft.size()), d->trayColumns);
    QCOMPARE(int(d->shape3Lefts.size()), d->trayColumns);
    QCOMPARE(int(d->shape3Tops.size()), d->trayRows);
    // Every part needs both names, a positive size and a target inside workArea. The failure
    // message names the part's index.
    for (int k = 0; k < n; ++k) {
        const PartDefinition &p = d->parts[k];
        QVERIFY2(!p.partName.isEmpty() && !p.progressName.isEmpty(), qPrintable(QString::number(k)));
        QVERIFY(p.width > 0 && p.height > 0);
        QVERIFY2(workArea.contains(rect(p.target)), qPrintable(QStringLiteral("target %1").arg(k)));
        // Parts fill the tray column by column: part k sits in column k / trayRows. In C1C3, with
        // 5 rows, part 7 falls in column 1, whose left edge is 1440.
        const int column = k / d->trayRows;
        // The part is checked at every slot of its column, not only at slot k % trayRows + 1. For
        // C2, part 5 in slot 4 starts at left 10350 and top 1170 + 3 × 1860 = 6750, and ends at
        // 11475, 7995.
        for (int slot = 1; slot <= d->trayRows; ++slot) {
            const QRect inTray(d->columnLeft[column], d->firstTop + (slot - 1) * d->rowSpacing,
                               p.width, p.height);
            QVERIFY2(workArea.contains(inTray), qPrintable(QStringLiteral("part %1 slot %2").arg(k).arg(slot)));
        }
    }
    // Every frame in the column × row grid must fit, for example 3 × 5 = 15 frames for C1C3.
    for (int left : d->shape3Lefts)
        for (int top : d->shape3Tops)
            QVERIFY(workArea.contains(QRect(left, top, d->shape3Width, d->shape3Height)));
    // label2 is only a position, so it has no rectangle to test here.
    for (const TwipsRect &r : {d->label1, d->label3, d->shape2, d->shape5})
        QVERIFY(workArea.contains(rect(r)));

    // Pictures: one fitted picture per part, views for 0 … N parts or none at all;
    // from one part on, the main view of a state is the picture of that state.
    QCOMPARE(int(d->fittedPicture.size()), n);
    // The picture shown before any part is fitted must be a positive number.
    QVERIFY(d->initialPicture > 0);
    // A definition without views, like frmzc_wk, skips the loop below entirely.
    QVERIFY(d->views.empty() || int(d->views.size()) == n + 1);
    // The loop starts at 1 because views[0] is the state before any part and has no fitted picture
    // to match. The picture may sit in any of the three places. For Planetary, views[1] (116, 126,
    // 121) holds fittedPicture[0] = 116; for C4, views[5] (408, 410, 409) holds 409 as its third
    // entry.
    for (int v = 1; v < int(d->views.size()); ++v) {
        const ViewTriple &t = d->views[v];
        const int fitted = d->fittedPicture[v - 1];
        QVERIFY2(t.a == fitted || t.b == fitted || t.c == fitted, qPrintable(QString::number(v)));
    }
    // Both markers must be '0', '1' or '2'.
    for (char marker : {d->initialViewMarker, d->pressViewMarker})
        QVERIFY(marker == '0' || marker == '1' || marker == '2');
    // A step of 0 is allowed, as in C1C3's {0, 15, 0}. The upper bound is the part count, so a
    // step beyond the last fitted state fails.
    for (int step : d->viewStepAfterCompletion)
        QVERIFY(step >= 0 && step <= n);
    // The check only applies when the part pictures are renumbered, which means a positive base.
    if (d->partPictureBase > 0)
        QVERIFY(d->partPictureBase + n - 1 < 1000);

    // Every requirement head has the planetary exercise's form: the title, then the rules.
    const ExerciseDefinition *planetary = exerciseDefinition(QStringLiteral("frmzpxgear"));
    const QString rules = planetary->requirementHead.mid(planetary->title.size());
    QVERIFY(d->requirementHead.endsWith(rules));
    // U+FF1A is the full-width colon that ends each score head, such as "变矩器装配成绩：".
    QVERIFY(d->scoreHead.endsWith(QChar(0xFF1A)));
    QVERIFY(!d->title.isEmpty());
}

// Compares every field of the definition with its table row, grouped as in Exercise. Containers
// are copied into QList, so a failure names the first differing index and both values.
void CatalogueTest::designValues()
{
    QFETCH(int, exercise);
    const Exercise &e = *Exercises[std::size_t(exercise)];
    const ExerciseDefinition *d = exerciseDefinition(e.window);
    QVERIFY(d);

    QCOMPARE(d->title, e.title);
    QCOMPARE(d->trayRows, e.trayRows);
    QCOMPARE(d->trayColumns, e.trayColumns);
    // The enumeration is reduced to a bool so it can be compared with fromLeft.
    QCOMPARE(d->approachSide == ApproachSide::FromLeft, e.fromLeft);
    // A QList is built from the column-left iterator range, whatever container the definition
    // uses, so it compares with the table's QList<int>.
    QCOMPARE(QList<int>(d->columnLeft.begin(), d->columnLeft.end()), e.columnLeft);
    QCOMPARE(d->firstTop, e.firstTop);
    QCOMPARE(d->rowSpacing, e.rowSpacing);
    QList<QSize> sizes;
    QList<Part> parts;
    // Sizes and parts are collected in definition order. Two parts swapped in the required order
    // therefore fail, even when each entry is correct on its own.
    for (const PartDefinition &p : d->parts) {
        sizes << QSize(p.width, p.height);
        parts << Part{p.partName, p.progressName, rect(p.target), p.directionApplies};
    }
    QCOMPARE(sizes, e.partSizes);
    QCOMPARE(parts, e.parts);

    QCOMPARE(d->requirementHead, e.requirementHead);
    QCOMPARE(d->initialPicture, e.initialPicture);
    QCOMPARE(QList<int>(d->fittedPicture.begin(), d->fittedPicture.end()), e.fittedPictures);
    QCOMPARE(QList<ViewTriple>(d->views.begin(), d->views.end()), e.views);
    // Each marker is wrapped in a one-character QString, so a failure prints both markers as text
    // rather than as raw char values.
    QCOMPARE(QString(QLatin1Char(d->initialViewMarker)), QString(QLatin1Char(e.initialViewMarker)));
    QCOMPARE(QString(QLatin1Char(d->pressViewMarker)), QString(QLatin1Char(e.pressViewMarker)));

    QCOMPARE(d->scoreHead, e.scoreHead);
    QCOMPARE(d->scoreTail, e.scoreTail);
    QCOMPARE(d->closingMark, e.closingMark);
    const auto &steps = d->viewStepAfterCompletion;
    QCOMPARE(QList<int>(steps.begin(), steps.end()), e.viewStepsAfterCompletion);
    QCOMPARE(d->scoreAfterStop, e.scoreAfterStop);

    QCOMPARE(d->partPictureBase, e.partPictureBase);
    QCOMPARE(d->frameColourWhileDragging, e.frameColourWhileDragging);
    QCOMPARE(d->resetToolTip, e.resetToolTip);

    QCOMPARE(rect(d->label1), e.label1);
    // label2 has only a position, stored as separate left and top values.
    QCOMPARE(QPoint(d->label2Left, d->label2Top), e.label2);
    QCOMPARE(rect(d->label3), e.label3);
    QCOMPARE(rect(d->shape2), e.shape2);
    QCOMPARE(rect(d->shape5), e.shape5);
    QCOMPARE(d->desktopFrameColour, e.desktopFrameColour);
    QCOMPARE(QList<int>(d->shape3Lefts.begin(), d->shape3Lefts.end()), e.shape3Lefts);
    QCOMPARE(QList<int>(d->shape3Tops.begin(), d->shape3Tops.end()), e.shape3Tops);
    // The single frame size shared by every slot of the frame grid.
    QCOMPARE(QSize(d->shape3Width, d->shape3Height), e.shape3Size);
}

// Generates main() without creating a QApplication; the tests only read definition data and create
// no widgets.
QTEST_APPLESS_MAIN(CatalogueTest)
#include "tst_catalogue.moc"
