// The torque converter: five parts, approached from the right.
#include "catalogue/Catalogue.h"

namespace catalogue {

const ExerciseDefinition &frmzpBianjuqi()
{
    static const ExerciseDefinition definition = [] {
        ExerciseDefinition d;
        d.window = QStringLiteral("frmzpBianjuqi");
        d.title = QStringLiteral("变矩器总成装配");
        d.trayRows = 5;
        d.trayColumns = 1;
        d.columnLeft = {450};
        d.firstTop = 1110;
        d.rowSpacing = 1440;
        // part name (tool tip), name in the progress text, target {Left, Top, Width, Height},
        // side rule applies, picture width, picture height
        d.parts = {
            {QStringLiteral("锁止离合器压盘"), QStringLiteral("锁止离合器压盘"), {5880, 2820, 1095, 2835}, true, 1125, 1215},
            {QStringLiteral("涡轮"), QStringLiteral("涡轮"), {5910, 2820, 1095, 2835}, true, 1125, 1215},
            {QStringLiteral("导轮"), QStringLiteral("导轮"), {5940, 2820, 1095, 2835}, true, 1125, 1215},
            {QStringLiteral("单向离合器"), QStringLiteral("单向离合器"), {5970, 2820, 1095, 2835}, true, 1125, 1215},
            {QStringLiteral("泵轮"), QStringLiteral("泵轮"), {6000, 2820, 1095, 2835}, true, 1125, 1215},
        };
        d.closingMark = false;
        d.requirementHead = QStringLiteral("变矩器总成装配要求:<1>装配顺序.<2>装配方向.");
        d.initialPicture = 271;
        d.fittedPicture = {272, 273, 274, 275, 276};
        // views after v parts: {A, B, C}
        d.views = {{265, 259, 271}, {266, 260, 272}, {267, 261, 273}, {268, 262, 274},
                   {269, 263, 275}, {270, 264, 276}};
        d.initialViewMarker = '1';
        d.pressViewMarker = '2';
        d.approachSide = ApproachSide::FromRight;
        d.scoreHead = QStringLiteral("变矩器装配成绩：");
        d.scoreTail = QStringLiteral("分/75分.");
        // ViewStep after completion: fitted by the student / by the system on its own
        // target / by the system after any other drop
        d.viewStepAfterCompletion = {5, 5, 5};
        d.label1 = {7000, 540, 2355, 330};
        d.label2Left = 2805;
        d.label2Top = 960;
        d.label3 = {2940, 6690, 6765, 1275};
        d.shape2 = {2850, 2010, 6915, 4665};
        d.shape5 = {2850, 6660, 6915, 1335};
        d.shape3Lefts = {420};
        d.shape3Tops = {1050, 2490, 3945, 5385, 6840};
        d.shape3Width = 1185;
        d.shape3Height = 1335;
        return d;
    }();
    return definition;
}

} // namespace catalogue
