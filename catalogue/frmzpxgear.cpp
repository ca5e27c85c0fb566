// The planetary gear set: four parts, approached from the right.
#include "catalogue/Catalogue.h"

namespace catalogue {

const ExerciseDefinition &frmzpxgear()
{
    static const ExerciseDefinition definition = [] {
        ExerciseDefinition d;
        d.window = QStringLiteral("frmzpxgear");
        d.title = QStringLiteral("行星齿轮总成装配");
        d.trayRows = 4;
        d.trayColumns = 1;
        d.columnLeft = {480};
        d.firstTop = 1185;
        d.rowSpacing = 1880;
        // part name (tool tip), name in the progress text, target {Left, Top, Width, Height},
        // side rule applies, picture width, picture height
        d.parts = {
            {QStringLiteral("输入行星轮架"), QStringLiteral("输入行星轮架"), {4800, 3030, 1095, 2835}, true, 1035, 1155},
            {QStringLiteral("反作用行星轮件总成"), QStringLiteral("反作用行星轮件总成"), {5070, 3030, 1095, 2835}, true, 1035, 1155},
            {QStringLiteral("反作用太阳轮及鼓总成"), QStringLiteral("反作用太阳轮及鼓总成"), {5280, 3030, 1095, 2835}, true, 1035, 1155},
            {QStringLiteral("终驱动太阳轮总成"), QStringLiteral("终驱动太阳轮总成"), {6150, 4050, 2385, 825}, true, 1035, 1155},
        };
        d.closingMark = true;
        d.requirementHead = QStringLiteral("行星齿轮总成装配要求:<1>装配顺序.<2>装配方向.");
        d.initialPicture = 115;
        d.fittedPicture = {116, 117, 118, 119};
        // views after v parts: {A, B, C}
        d.views = {{115, 125, 120}, {116, 126, 121}, {117, 127, 122}, {118, 128, 123},
                   {119, 129, 124}};
        d.initialViewMarker = '1';
        d.pressViewMarker = '0';
        d.approachSide = ApproachSide::FromRight;
        d.scoreHead = QStringLiteral("行星齿轮的装配成绩：");
        d.scoreTail = QStringLiteral("分/60分.");
        // ViewStep after completion: fitted by the student / by the system on its own
        // target / by the system after any other drop
        d.viewStepAfterCompletion = {4, 4, 4};
        d.label1 = {7000, 540, 2685, 330};
        d.label2Left = 2805;
        d.label2Top = 1050;
        d.label3 = {2910, 6630, 6825, 1275};
        d.shape2 = {2820, 2010, 6975, 4605};
        d.shape5 = {2820, 6600, 6975, 1335};
        d.shape3Lefts = {450};
        d.shape3Tops = {1140, 3020, 4900, 6780};
        d.shape3Width = 1125;
        d.shape3Height = 1245;
        return d;
    }();
    return definition;
}

} // namespace catalogue
