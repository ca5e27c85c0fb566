#include "AssemblyTestPages.h"

namespace exam {

using assembly::ApproachSide;

const std::vector<AssemblyTestPage> &assemblyTestPages()
{
    static const std::vector<AssemblyTestPage> pages = [] {
        std::vector<AssemblyTestPage> p(7);
        p[0] = {1, QStringLiteral("frmzpxgear_test"), QStringLiteral("frmzpxgear"),
                QStringLiteral("第一部分:行星齿轮总成装配"), QStringLiteral("Label1"),
                QStringLiteral("行星齿轮装配成绩："), QStringLiteral("分/60分."),
                {540}, 1155, 1395, 1170, 1800,
                true, ApproachSide::FromLeft, 100.0f, 960, 8385, -1, {}, &ExamSessionState::PlanetaryScore};
        p[1] = {2, QStringLiteral("frmzpc2_test"), QStringLiteral("frmzpc2"),
                QStringLiteral("第二部分:C2总成装配"), QStringLiteral("Label1"),
                QStringLiteral("二档齿轮装配成绩： "), QStringLiteral("分/120分."),
                {570, 10470}, 1035, 1335, 1170, 1840,
                false, ApproachSide::FromRight, 0, 960, 8378, -1, {}, &ExamSessionState::C2Score};
        p[2] = {3, QStringLiteral("frmzpcsq_test"), QStringLiteral("frmzpcsq"),
                QStringLiteral("第三部分:差速器总成装配"), QStringLiteral("Label1"),
                QStringLiteral("差速器的装配成绩："), QStringLiteral("分/120分."),
                {570, 10410}, 1140, 1380, 1222, 1810,
                false, ApproachSide::FromRight, 0, 720, 8378, -1, {}, &ExamSessionState::DifferentialScore};
        p[3] = {4, QStringLiteral("frmzpc4_test"), QStringLiteral("frmzpc4"),
                QStringLiteral("第四部分:C4总成装配"), QStringLiteral("Label1"),
                QStringLiteral("四档离合器装配成绩："), QStringLiteral("分/75分."),
                {520}, 1065, 1065, 1200, 1353,
                false, ApproachSide::FromRight, 0, 720, 8378, -1, {}, &ExamSessionState::C4Score};
        p[4] = {5, QStringLiteral("frmzpc1c3_test"), QStringLiteral("frmzpc1c3"),
                QStringLiteral("第五部分:C1C3总成装配"), QStringLiteral("Label1"),
                QStringLiteral("一当三档离合器的装配成绩："), QStringLiteral("分/225分."),
                {150, 1470, 10500}, 1095, 1185, 1110, 1455,
                false, ApproachSide::FromRight, 0, 720, 8378, -1, {}, &ExamSessionState::C1C3Score};
        p[5] = {6, QStringLiteral("frmzc_wk_test"), QStringLiteral("frmzc_wk"),
                QStringLiteral("第六部分:总成装配"), QStringLiteral("Label7"),
                QStringLiteral("总成装配成绩："), QStringLiteral("分/180分."),
                {}, 0, 0, 1110, 1900,
                false, ApproachSide::FromLeft, 0, 720, 8378, 5, QStringLiteral("C1+C3+（C1—C3）单向离合器"),
                &ExamSessionState::TransaxleScore};
        p[6] = {7, QStringLiteral("frmZPBianJuQi_test"), QStringLiteral("frmzpBianjuqi"),
                QStringLiteral("第七部分:变矩器总成装配"), QStringLiteral("Label7"),
                QStringLiteral("变矩器的装配成绩："), QStringLiteral("分/75分."),
                {510}, 1125, 1155, 1080, 1455,
                false, ApproachSide::FromRight, 0, 720, 8378, -1, {}, &ExamSessionState::TorqueConverterScore};
        return p;
    }();
    return pages;
}

assembly::ExerciseDefinition examDefinition(const AssemblyTestPage &page)
{
    assembly::ExerciseDefinition d = *assembly::exerciseDefinition(page.exercise);
    if (!page.columnLeft.empty())
        d.columnLeft = page.columnLeft;
    if (page.partWidth > 0) {
        for (assembly::PartDefinition &part : d.parts) {
            part.width = page.partWidth;
            part.height = page.partHeight;
        }
    }
    d.firstTop = page.firstTop;
    d.rowSpacing = page.rowSpacing;
    if (page.changedToolTipPart >= 0)
        d.parts.at(page.changedToolTipPart).partName = page.changedToolTip;
    d.scoreHead = page.scoreHead;
    d.scoreTail = page.scoreTail;
    // Every exam page completes in one order: the score message while the clock still
    // runs, then the score written, the clock stopped and the next page (the practice
    // differential stops its clock before its message).
    d.scoreAfterStop = false;
    return d;
}

assembly::RunSettings examRunSettings(const AssemblyTestPage &page)
{
    assembly::RunSettings settings = assembly::RunSettings::practice(*assembly::exerciseDefinition(page.exercise));
    if (page.ownSideRule) {
        settings.approachSide = page.approachSide;
        settings.directionTolerance = page.directionTolerance;
    }
    settings.scoreHead = page.scoreHead;
    settings.scoreTail = page.scoreTail;
    settings.timeLimitSeconds = AssemblyTestSeconds;
    return settings;
}

} // namespace exam
