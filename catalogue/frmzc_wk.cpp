// The complete transaxle in housing order: twelve parts approached from the left,
// the right-hand column exempt from the side rule. It has no views.
#include "catalogue/Catalogue.h"

namespace catalogue {

const ExerciseDefinition &frmzc_wk()
{
    static const ExerciseDefinition definition = [] {
        ExerciseDefinition d;
        d.window = QStringLiteral("frmzc_wk");
        d.title = QStringLiteral("总成装配");
        d.trayRows = 4;
        d.trayColumns = 3;
        d.columnLeft = {240, 1530, 10560};
        d.firstTop = 1110;
        d.rowSpacing = 1900;
        // part name (tool tip), name in the progress text, target {Left, Top, Width, Height},
        // side rule applies, picture width, picture height
        d.parts = {
            {QStringLiteral("前进档制动带"), QStringLiteral("前进档制动带"), {7320, 3150, 1095, 2835}, true, 945, 1185},
            {QStringLiteral("单向离合器"), QStringLiteral("单向离合器"), {7050, 3150, 1095, 2835}, true, 945, 1185},
            {QStringLiteral("2/1档制动带"), QStringLiteral("2/1制动带"), {6690, 3150, 1095, 2835}, true, 945, 1185},
            {QStringLiteral("行星齿轮机构"), QStringLiteral("行星齿轮机构"), {6690, 3150, 1095, 2835}, true, 945, 1185},
            {QStringLiteral("倒档制动带"), QStringLiteral("倒档制动带"), {5790, 3150, 1095, 2835}, true, 945, 1185},
            {QStringLiteral("C1+C3+C1-C3单向离合器"), QStringLiteral("C1+C3+（C1—C3）单向离合器"), {5790, 3150, 1095, 2835}, true, 945, 1185},
            {QStringLiteral("C2离合器"), QStringLiteral("C2离合器"), {4950, 3150, 1095, 2835}, true, 945, 1185},
            {QStringLiteral("C4离合器"), QStringLiteral("C4离合器"), {3840, 3150, 1095, 2835}, true, 945, 1185},
            {QStringLiteral("链传动总成"), QStringLiteral("链传动总成"), {3810, 3150, 1095, 2835}, false, 945, 1185},
            {QStringLiteral("差速器总成"), QStringLiteral("差速器总成"), {8700, 3150, 1095, 2835}, false, 945, 1185},
            {QStringLiteral("长轴"), QStringLiteral("长轴"), {3810, 3150, 1095, 2835}, false, 945, 1185},
            {QStringLiteral("4档传动轴"), QStringLiteral("4档传动轴"), {3810, 3150, 1095, 2835}, false, 945, 1185},
        };
        d.closingMark = false;
        d.requirementHead = QStringLiteral("总成装配要求:<1>装配顺序.<2>装配方向.");
        d.initialPicture = 101;
        d.fittedPicture = {106, 107, 108, 109, 110, 111, 112, 113, 102, 103,
                           104, 105};
        // no views: a click on the work area shows nothing new
        d.initialViewMarker = '0';
        d.pressViewMarker = '2';
        d.approachSide = ApproachSide::FromLeft;
        d.scoreHead = QStringLiteral("总成装配的成绩：");
        d.scoreTail = QStringLiteral("分/180分.");
        // ViewStep after completion: fitted by the student / by the system on its own
        // target / by the system after any other drop
        d.viewStepAfterCompletion = {12, 12, 12};
        d.frameColourWhileDragging = true;
        d.resetToolTip = QStringLiteral("零件随机重新进行排列.");
        d.label1 = {7140, 540, 1365, 330};
        d.label2Left = 2805;
        d.label2Top = 990;
        d.label3 = {2790, 6630, 7185, 1305};
        d.shape2 = {2700, 2010, 7335, 4605};
        d.shape5 = {2700, 6600, 7335, 1335};
        d.shape3Lefts = {120, 1380, 10440};
        d.shape3Tops = {1050, 2910, 4770, 6630};
        d.shape3Width = 1155;
        d.shape3Height = 1395;
        return d;
    }();
    return definition;
}

} // namespace catalogue
