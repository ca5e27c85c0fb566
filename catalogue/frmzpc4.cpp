// The fourth-gear clutch (C4): five parts, approached from the right.
#include "catalogue/Catalogue.h"

namespace catalogue {

const ExerciseDefinition &frmzpc4()
{
    static const ExerciseDefinition definition = [] {
        ExerciseDefinition d;
        d.window = QStringLiteral("frmzpc4");
        d.title = QStringLiteral("C4总成装配");
        d.trayRows = 5;
        d.trayColumns = 1;
        d.columnLeft = {510};
        d.firstTop = 1140;
        d.rowSpacing = 1455;
        // part name (tool tip), name in the progress text, target {Left, Top, Width, Height},
        // side rule applies, picture width, picture height
        d.parts = {
            {QStringLiteral("4档离合器外密封件"), QStringLiteral("4档离合器外密封件"), {5760, 3120, 1095, 2835}, true, 1065, 1125},
            {QStringLiteral("4档离合器活塞"), QStringLiteral("4档离合器活塞"), {6120, 3120, 1095, 2835}, true, 1065, 1125},
            {QStringLiteral("4档离合器活塞回位弹簧总成"), QStringLiteral("4档离合器活塞回位弹簧总成"), {6000, 3120, 1095, 2835}, true, 1065, 1125},
            {QStringLiteral("卡簧"), QStringLiteral("卡簧"), {6240, 3120, 1095, 2835}, true, 1065, 1125},
            {QStringLiteral("摩擦片与压盘"), QStringLiteral("摩擦片与压盘"), {6480, 3120, 1095, 2835}, true, 1065, 1125},
        };
        d.closingMark = true;
        d.requirementHead = QStringLiteral("c4总成装配要求:<1>装配顺序.<2>装配方向.");
        d.initialPicture = 214;
        d.fittedPicture = {215, 216, 217, 218, 409};
        // views after v parts: {A, B, C}
        d.views = {{209, 219, 214}, {210, 220, 215}, {211, 221, 216}, {212, 222, 217},
                   {213, 223, 218}, {408, 410, 409}};
        d.initialViewMarker = '1';
        d.pressViewMarker = '2';
        d.approachSide = ApproachSide::FromRight;
        d.scoreHead = QStringLiteral("四档离合器的装配成绩：");
        d.scoreTail = QStringLiteral("分/75分.");
        // ViewStep after completion: fitted by the student / by the system on its own
        // target / by the system after any other drop
        d.viewStepAfterCompletion = {5, 0, 0};
        d.label1 = {7185, 540, 1815, 330};
        d.label2Left = 2805;
        d.label2Top = 1020;
        d.label3 = {2940, 6630, 6765, 1035};
        d.shape2 = {2850, 2010, 6915, 4605};
        d.shape5 = {2850, 6600, 6915, 1095};
        d.shape3Lefts = {480};
        d.shape3Tops = {1080, 2535, 3990, 5445, 6900};
        d.shape3Width = 1125;
        d.shape3Height = 1245;
        return d;
    }();
    return definition;
}

} // namespace catalogue
