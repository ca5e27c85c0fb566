// The second-gear clutch (C2): eight parts in two tray columns, approached from the right.
// Parts 4 and 6 share a name (two pressure plates) and are still two steps of the order.
#include "catalogue/Catalogue.h"

namespace catalogue {

const ExerciseDefinition &frmzpc2()
{
    static const ExerciseDefinition definition = [] {
        ExerciseDefinition d;
        d.window = QStringLiteral("frmzpc2");
        d.title = QStringLiteral("C2总成装配");
        d.trayRows = 4;
        d.trayColumns = 2;
        d.columnLeft = {480, 10350};
        d.firstTop = 1170;
        d.rowSpacing = 1860;
        // part name (tool tip), name in the progress text, target {Left, Top, Width, Height},
        // side rule applies, picture width, picture height
        d.parts = {
            {QStringLiteral("分离活塞"), QStringLiteral("分离活塞"), {5880, 2820, 1095, 2835}, true, 1125, 1245},
            {QStringLiteral("自动弹簧"), QStringLiteral("自动弹簧"), {5910, 2820, 1095, 2835}, true, 1125, 1245},
            {QStringLiteral("卡环"), QStringLiteral("卡环"), {5940, 2820, 1095, 2835}, true, 1125, 1245},
            {QStringLiteral("膜片弹簧"), QStringLiteral("膜片弹簧"), {5970, 2820, 1095, 2835}, true, 1125, 1245},
            {QStringLiteral("压板"), QStringLiteral("压板"), {6000, 2820, 1095, 2835}, true, 1125, 1245},
            {QStringLiteral("离合片"), QStringLiteral("离合片"), {6030, 2820, 1095, 2835}, true, 1125, 1245},
            {QStringLiteral("压板"), QStringLiteral("压板"), {6060, 2820, 1095, 2835}, true, 1125, 1245},
            {QStringLiteral("卡簧"), QStringLiteral("卡簧"), {6090, 2820, 1095, 2835}, true, 1125, 1245},
        };
        d.closingMark = true;
        d.requirementHead = QStringLiteral("C2总成装配要求:<1>装配顺序.<2>装配方向.");
        d.initialPicture = 140;
        d.fittedPicture = {141, 142, 143, 144, 145, 146, 147, 148};
        // views after v parts: {A, B, C}
        d.views = {{131, 149, 140}, {132, 150, 141}, {133, 151, 142}, {134, 152, 143},
                   {135, 153, 144}, {136, 154, 145}, {137, 155, 146}, {138, 156, 147},
                   {139, 157, 148}};
        d.initialViewMarker = '1';
        d.pressViewMarker = '2';
        d.approachSide = ApproachSide::FromRight;
        d.scoreHead = QStringLiteral("二档离合器装配成绩：");
        d.scoreTail = QStringLiteral("分/120分.");
        // ViewStep after completion: fitted by the student / by the system on its own
        // target / by the system after any other drop
        d.viewStepAfterCompletion = {8, 8, 8};
        d.label1 = {7000, 540, 1815, 330};
        d.label2Left = 2895;
        d.label2Top = 990;
        d.label3 = {2940, 6630, 6765, 1275};
        d.shape2 = {2850, 2010, 6915, 4605};
        d.shape5 = {2850, 6600, 6915, 1335};
        d.desktopFrameColour = true;
        d.shape3Lefts = {450, 10290};
        d.shape3Tops = {1140, 2990, 4840, 6690};
        d.shape3Width = 1185;
        d.shape3Height = 1365;
        return d;
    }();
    return definition;
}

} // namespace catalogue
