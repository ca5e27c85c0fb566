// The first/third-gear clutch pack (C1/C3): fifteen parts in three tray columns.
// It starts on picture 184, which belongs to no view triple; the main view of
// step 0 is 175.
#include "catalogue/Catalogue.h"

namespace catalogue {

const ExerciseDefinition &frmzpc1c3()
{
    static const ExerciseDefinition definition = [] {
        ExerciseDefinition d;
        d.window = QStringLiteral("frmzpc1c3");
        d.title = QStringLiteral("C1C3总成装配");
        d.trayRows = 5;
        d.trayColumns = 3;
        d.columnLeft = {150, 1440, 10530};
        d.firstTop = 1110;
        d.rowSpacing = 1455;
        // part name (tool tip), name in the progress text, target {Left, Top, Width, Height},
        // side rule applies, picture width, picture height
        d.parts = {
            {QStringLiteral("输入离合器活塞"), QStringLiteral("输入离合器活塞"), {5880, 2820, 1095, 2835}, true, 1035, 1155},
            {QStringLiteral("输入离合器弹簧"), QStringLiteral("输入离合器弹簧"), {5880, 2820, 1095, 2835}, true, 1035, 1155},
            {QStringLiteral("三档离合器活塞"), QStringLiteral("三档离合器活塞"), {5880, 2820, 1095, 2835}, true, 1035, 1155},
            {QStringLiteral("4——卡环"), QStringLiteral("4——卡环"), {5880, 2820, 1095, 2835}, true, 1035, 1155},
            {QStringLiteral("三档离合器活塞密封件"), QStringLiteral("三档离合器活塞密封件"), {5880, 2820, 1095, 2835}, true, 1035, 1155},
            {QStringLiteral("三档离合器弹簧"), QStringLiteral("三档离合器弹簧"), {5880, 2820, 1095, 2835}, true, 1035, 1155},
            {QStringLiteral("3——卡环"), QStringLiteral("3——卡环"), {6030, 2820, 1095, 2835}, true, 1035, 1155},
            {QStringLiteral("三档离合器压板"), QStringLiteral("三档离合器压板"), {5880, 2820, 1095, 2835}, true, 1035, 1155},
            {QStringLiteral("三档离合器刚片及摩擦片"), QStringLiteral("三档离合器刚片及摩擦片"), {7050, 2820, 1095, 2835}, true, 1035, 1155},
            {QStringLiteral("三档离合器制动盘"), QStringLiteral("三档离合器制动盘"), {6300, 2820, 1095, 2835}, true, 1035, 1155},
            {QStringLiteral("2——卡簧"), QStringLiteral("2——卡簧"), {7110, 2820, 1095, 2835}, true, 1035, 1155},
            {QStringLiteral("输入离合器压盘"), QStringLiteral("输入离合器压盘"), {7170, 2820, 1095, 2835}, true, 1035, 1155},
            {QStringLiteral("输入离合器刚片（4）"), QStringLiteral("输入离合器刚片（4）"), {6690, 2820, 1095, 2835}, true, 1035, 1155},
            {QStringLiteral("输入离合器复合盘"), QStringLiteral("输入离合器复合盘"), {7110, 2820, 1095, 2835}, true, 1035, 1155},
            {QStringLiteral("1——卡簧"), QStringLiteral("1——卡簧"), {6720, 2820, 1095, 2835}, true, 1035, 1155},
        };
        d.closingMark = true;
        d.requirementHead = QStringLiteral("C1C3总成装配要求:<1>装配顺序.<2>装配方向.");
        d.initialPicture = 184;
        d.fittedPicture = {176, 177, 178, 179, 180, 181, 182, 183, 185, 186,
                           187, 188, 189, 190, 191};
        // views after v parts: {A, B, C}
        d.views = {{159, 193, 175}, {160, 194, 176}, {161, 195, 177}, {162, 196, 178},
                   {163, 197, 179}, {164, 198, 180}, {165, 199, 181}, {166, 200, 182},
                   {167, 201, 183}, {168, 202, 185}, {169, 203, 186}, {170, 204, 187},
                   {171, 205, 188}, {172, 206, 189}, {173, 207, 190}, {174, 208, 191}};
        d.initialViewMarker = '1';
        d.pressViewMarker = '2';
        d.approachSide = ApproachSide::FromRight;
        d.scoreHead = QStringLiteral("一档三档离合器装配成绩：");
        d.scoreTail = QStringLiteral("分/225分.");
        // ViewStep after completion: fitted by the student / by the system on its own
        // target / by the system after any other drop
        d.viewStepAfterCompletion = {0, 15, 0};
        d.label1 = {7000, 540, 2295, 330};
        d.label2Left = 2895;
        d.label2Top = 990;
        d.label3 = {2940, 6630, 6765, 1245};
        d.shape2 = {2850, 2010, 6915, 4605};
        d.shape5 = {2850, 6600, 6915, 1335};
        d.shape3Lefts = {120, 1410, 10470};
        d.shape3Tops = {1050, 2505, 3960, 5415, 6870};
        d.shape3Width = 1095;
        d.shape3Height = 1275;
        return d;
    }();
    return definition;
}

} // namespace catalogue
