// The complete transaxle, clutches first: twelve parts approached from the left,
// the right-hand column exempt from the side rule.
#include "catalogue/Catalogue.h"

namespace catalogue {

const ExerciseDefinition &frmzpassemble()
{
    static const ExerciseDefinition definition = [] {
        ExerciseDefinition d;
        d.window = QStringLiteral("frmzpassemble");
        d.title = QStringLiteral("总成装配");
        d.trayRows = 4;
        d.trayColumns = 3;
        d.columnLeft = {240, 1530, 10560};
        d.firstTop = 1110;
        d.rowSpacing = 1900;
        // part name (tool tip), name in the progress text, target {Left, Top, Width, Height},
        // side rule applies, picture width, picture height
        d.parts = {
            {QStringLiteral("四档离合器"), QStringLiteral("四档离合器"), {6630, 3150, 1095, 2835}, true, 945, 1155},
            {QStringLiteral("二档离合器"), QStringLiteral("二档离合器"), {5640, 3150, 1095, 2835}, true, 945, 1215},
            {QStringLiteral("一档--三档离合器"), QStringLiteral("一档--三档离合器"), {5490, 3150, 1095, 2835}, true, 945, 1215},
            {QStringLiteral("三档单向离合器"), QStringLiteral("三档单向离合器"), {5400, 3150, 1095, 2835}, true, 945, 1215},
            {QStringLiteral("一档单向离合器"), QStringLiteral("一档单向离合器"), {5490, 3150, 1095, 2835}, true, 945, 1155},
            {QStringLiteral("外壳"), QStringLiteral("外壳"), {5370, 3150, 1095, 2835}, true, 945, 1155},
            {QStringLiteral("行星齿轮机构总成"), QStringLiteral("行星齿轮机构总成"), {4920, 3150, 1095, 2835}, true, 945, 1155},
            {QStringLiteral("差速器总成"), QStringLiteral("差速器总成"), {4020, 3150, 1095, 2835}, true, 945, 1155},
            {QStringLiteral("倒档制动带"), QStringLiteral("倒档制动带"), {5220, 3150, 1095, 2835}, false, 945, 1155},
            {QStringLiteral("前进档制动带"), QStringLiteral("前进档制动带"), {5880, 3150, 1095, 2835}, false, 945, 1155},
            {QStringLiteral("2\\1档制动带"), QStringLiteral("2\\1档制动带"), {5430, 3150, 1095, 2835}, false, 945, 1155},
            {QStringLiteral("链传动总成"), QStringLiteral("链传动总成"), {6870, 3030, 1095, 2835}, false, 945, 1155},
        };
        d.closingMark = false;
        d.requirementHead = QStringLiteral("总成装配要求:<1>装配顺序.<2>装配方向.");
        d.initialPicture = 277;
        d.fittedPicture = {278, 279, 280, 281, 282, 283, 284, 285, 286, 287,
                           288, 289};
        // views after v parts: {A, B, C}
        d.views = {{291, 305, 277}, {292, 306, 278}, {293, 307, 279}, {294, 308, 280},
                   {295, 309, 281}, {296, 310, 282}, {297, 311, 283}, {298, 312, 284},
                   {299, 313, 285}, {300, 314, 286}, {301, 315, 287}, {302, 316, 288},
                   {303, 317, 289}};
        d.initialViewMarker = '0';
        d.pressViewMarker = '2';
        d.approachSide = ApproachSide::FromLeft;
        d.scoreHead = QStringLiteral("总成装配的成绩：");
        d.scoreTail = QStringLiteral("分/180分.");
        // ViewStep after completion: fitted by the student / by the system on its own
        // target / by the system after any other drop
        d.viewStepAfterCompletion = {12, 12, 12};
        d.frameColourWhileDragging = true;
        d.label1 = {7000, 540, 1365, 330};
        d.label2Left = 2895;
        d.label2Top = 990;
        d.label3 = {2940, 6630, 6765, 1245};
        d.shape2 = {2850, 2010, 6915, 4605};
        d.shape5 = {2850, 6600, 6915, 1335};
        d.shape3Lefts = {120, 1380, 10440};
        d.shape3Tops = {1050, 2910, 4770, 6630};
        d.shape3Width = 1155;
        d.shape3Height = 1395;
        return d;
    }();
    return definition;
}

} // namespace catalogue
