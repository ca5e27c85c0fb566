// The differential: eight parts; the first five may come from any side. Its tray
// pictures are bitmaps 251 to 258, and the clock stops before the score message.
#include "catalogue/Catalogue.h"

namespace catalogue {

const ExerciseDefinition &frmzpcsq()
{
    static const ExerciseDefinition definition = [] {
        ExerciseDefinition d;
        d.window = QStringLiteral("frmzpcsq");
        d.title = QStringLiteral("差速器总成装配");
        d.trayRows = 4;
        d.trayColumns = 2;
        d.columnLeft = {480, 10320};
        d.firstTop = 1207;
        d.rowSpacing = 1820;
        // part name (tool tip), name in the progress text, target {Left, Top, Width, Height},
        // side rule applies, picture width, picture height
        d.parts = {
            {QStringLiteral("差速器行星齿轮"), QStringLiteral("差速器行星齿轮"), {5550, 3510, 1095, 2025}, false, 1110, 1290},
            {QStringLiteral("差速器太阳轮"), QStringLiteral("差速器太阳轮"), {5550, 3600, 1095, 1905}, false, 1110, 1290},
            {QStringLiteral("差速器侧齿轮"), QStringLiteral("差速器侧齿轮"), {3930, 3990, 1545, 1035}, false, 1110, 1290},
            {QStringLiteral("差速器小齿轮"), QStringLiteral("差速器小齿轮"), {4290, 3390, 1215, 2205}, false, 1110, 1290},
            {QStringLiteral("差速器小齿轮轴"), QStringLiteral("差速器小齿轮轴"), {4290, 3420, 1215, 2145}, false, 1110, 1290},
            {QStringLiteral("驻车齿轮"), QStringLiteral("驻车齿轮"), {6150, 3060, 1095, 2835}, true, 1110, 1290},
            {QStringLiteral("驻车"), QStringLiteral("驻车"), {6390, 3060, 2385, 2835}, true, 1110, 1290},
            {QStringLiteral("单向离合器"), QStringLiteral("单向离合器"), {7440, 3060, 1995, 2835}, true, 1110, 1290},
        };
        d.closingMark = true;
        d.requirementHead = QStringLiteral("差速器总成装配要求:<1>装配顺序.<2>装配方向.");
        d.initialPicture = 233;
        d.fittedPicture = {234, 235, 236, 237, 238, 239, 240, 241};
        // views after v parts: {A, B, C}
        d.views = {{233, 224, 242}, {234, 225, 243}, {235, 226, 244}, {236, 227, 245},
                   {237, 228, 246}, {238, 229, 247}, {239, 230, 248}, {240, 231, 249},
                   {241, 232, 250}};
        d.initialViewMarker = '0';
        d.pressViewMarker = '0';
        d.approachSide = ApproachSide::FromRight;
        d.scoreHead = QStringLiteral("差速器的装配成绩：");
        d.scoreTail = QStringLiteral("分/120分.");
        // ViewStep after completion: fitted by the student / by the system on its own
        // target / by the system after any other drop
        d.viewStepAfterCompletion = {8, 0, 0};
        d.partPictureBase = 251;             // part k shows bitmap 251 + k in the tray
        d.scoreAfterStop = true;
        d.label1 = {7000, 540, 2355, 330};
        d.label2Left = 2805;
        d.label2Top = 1020;
        d.label3 = {2910, 6630, 6825, 1275};
        d.shape2 = {2820, 2010, 6975, 4605};
        d.shape5 = {2820, 6600, 6975, 1335};
        d.desktopFrameColour = true;
        d.shape3Lefts = {450, 10290};
        d.shape3Tops = {1140, 2960, 4780, 6600};
        d.shape3Width = 1185;
        d.shape3Height = 1425;
        return d;
    }();
    return definition;
}

} // namespace catalogue
