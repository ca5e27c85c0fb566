/*
 * Builds the exam's seven assembly-test pages as one table and derives, for any page, the exercise
 * definition and the run settings its exam window uses. examDefinition copies the practice
 * definition found by the page's exercise name, then overwrites the tray layout, the score texts
 * and, on one page, a part's tool tip. examRunSettings starts from the practice rules and replaces
 * the side rule (page 1 only), the score texts and the time limit. The two functions read the same
 * page entry and neither depends on the other having run.
 */
#include "AssemblyTestPages.h"

namespace exam {

using catalogue::ApproachSide;

const std::vector<AssemblyTestPage> &assemblyTestPages()
{
    // Built once on the first call and returned by reference. Fields an entry leaves out keep the
    // header's defaults, so pages 2 to 7 keep ownSideRule false and every page but 6 keeps
    // changedToolTipPart at -1.
    static const std::vector<AssemblyTestPage> pages{
        {.page = 1, .window = QStringLiteral("frmzpxgear_test"), .exercise = QStringLiteral("frmzpxgear"),
         .sectionTitle = QStringLiteral("第一部分:行星齿轮总成装配"), .titleLabelName = QStringLiteral("Label1"),
         .scoreHead = QStringLiteral("行星齿轮装配成绩："), .scoreTail = QStringLiteral("分/60分."),
         .columnLeft = {540}, .partWidth = 1155, .partHeight = 1395, .firstTop = 1170, .rowSpacing = 1800,
         .ownSideRule = true, .approachSide = ApproachSide::FromLeft, .directionTolerance = 100.0f,
         .studentNameWidth = 960, .buttonsTop = 8385, .score = &ExamSessionState::PlanetaryScore},
        {.page = 2, .window = QStringLiteral("frmzpc2_test"), .exercise = QStringLiteral("frmzpc2"),
         .sectionTitle = QStringLiteral("第二部分:C2总成装配"), .titleLabelName = QStringLiteral("Label1"),
         .scoreHead = QStringLiteral("二档齿轮装配成绩： "), .scoreTail = QStringLiteral("分/120分."),
         .columnLeft = {570, 10470}, .partWidth = 1035, .partHeight = 1335, .firstTop = 1170, .rowSpacing = 1840,
         .studentNameWidth = 960, .buttonsTop = 8378, .score = &ExamSessionState::C2Score},
        {.page = 3, .window = QStringLiteral("frmzpcsq_test"), .exercise = QStringLiteral("frmzpcsq"),
         .sectionTitle = QStringLiteral("第三部分:差速器总成装配"), .titleLabelName = QStringLiteral("Label1"),
         .scoreHead = QStringLiteral("差速器的装配成绩："), .scoreTail = QStringLiteral("分/120分."),
         .columnLeft = {570, 10410}, .partWidth = 1140, .partHeight = 1380, .firstTop = 1222, .rowSpacing = 1810,
         .studentNameWidth = 720, .buttonsTop = 8378, .score = &ExamSessionState::DifferentialScore},
        {.page = 4, .window = QStringLiteral("frmzpc4_test"), .exercise = QStringLiteral("frmzpc4"),
         .sectionTitle = QStringLiteral("第四部分:C4总成装配"), .titleLabelName = QStringLiteral("Label1"),
         .scoreHead = QStringLiteral("四档离合器装配成绩："), .scoreTail = QStringLiteral("分/75分."),
         .columnLeft = {520}, .partWidth = 1065, .partHeight = 1065, .firstTop = 1200, .rowSpacing = 1353,
         .studentNameWidth = 720, .buttonsTop = 8378, .score = &ExamSessionState::C4Score},
        {.page = 5, .window = QStringLiteral("frmzpc1c3_test"), .exercise = QStringLiteral("frmzpc1c3"),
         .sectionTitle = QStringLiteral("第五部分:C1C3总成装配"), .titleLabelName = QStringLiteral("Label1"),
         .scoreHead = QStringLiteral("一当三档离合器的装配成绩："), .scoreTail = QStringLiteral("分/225分."),
         .columnLeft = {150, 1470, 10500}, .partWidth = 1095, .partHeight = 1185, .firstTop = 1110, .rowSpacing = 1455,
         .studentNameWidth = 720, .buttonsTop = 8378, .score = &ExamSessionState::C1C3Score},
        // The practice tray as it is; one part's tool tip reads differently.
        {.page = 6, .window = QStringLiteral("frmzc_wk_test"), .exercise = QStringLiteral("frmzc_wk"),
         .sectionTitle = QStringLiteral("第六部分:总成装配"), .titleLabelName = QStringLiteral("Label7"),
         .scoreHead = QStringLiteral("总成装配成绩："), .scoreTail = QStringLiteral("分/180分."),
         .firstTop = 1110, .rowSpacing = 1900,
         .studentNameWidth = 720, .buttonsTop = 8378, .changedToolTipPart = 5,
         .changedToolTip = QStringLiteral("C1+C3+（C1—C3）单向离合器"), .score = &ExamSessionState::TransaxleScore},
        {.page = 7, .window = QStringLiteral("frmZPBianJuQi_test"), .exercise = QStringLiteral("frmzpBianjuqi"),
         .sectionTitle = QStringLiteral("第七部分:变矩器总成装配"), .titleLabelName = QStringLiteral("Label7"),
         .scoreHead = QStringLiteral("变矩器的装配成绩："), .scoreTail = QStringLiteral("分/75分."),
         .columnLeft = {510}, .partWidth = 1125, .partHeight = 1155, .firstTop = 1080, .rowSpacing = 1455,
         .studentNameWidth = 720, .buttonsTop = 8378, .score = &ExamSessionState::TorqueConverterScore},
    };
    return pages;
}

catalogue::ExerciseDefinition examDefinition(const AssemblyTestPage &page)
{
    catalogue::ExerciseDefinition d = *catalogue::exerciseDefinition(page.exercise);
    // Only page 6 leaves columnLeft empty, so its tray keeps the practice columns.
    if (!page.columnLeft.empty())
        d.columnLeft = page.columnLeft;
    // Width and height are replaced together for every part. For example, page 1 gives all four
    // planetary parts 1155 by 1395 twips, while page 6 (partWidth 0) keeps the practice picture
    // sizes.
    if (page.partWidth > 0) {
        for (catalogue::PartDefinition &part : d.parts) {
            part.width = page.partWidth;
            part.height = page.partHeight;
        }
    }
    // These two are overwritten unconditionally; every entry in the table sets them.
    d.firstTop = page.firstTop;
    d.rowSpacing = page.rowSpacing;
    // The index counts from zero: page 6's value 5 renames the sixth part's tool tip.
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
    // The rules come from the unmodified catalogue definition, not from the examDefinition copy.
    assembly::RunSettings settings = assembly::RunSettings::practice(*catalogue::exerciseDefinition(page.exercise));
    // Page 1 turns the planetary set's practice FromRight rule into FromLeft with a tolerance of
    // 100 twips; other pages keep their practice exercise's side and tolerance.
    if (page.ownSideRule) {
        settings.approachSide = page.approachSide;
        settings.directionTolerance = page.directionTolerance;
    }
    settings.scoreHead = page.scoreHead;
    settings.scoreTail = page.scoreTail;
    // Every page gets the same 240-second limit, whatever the practice exercise used.
    settings.timeLimitSeconds = AssemblyTestSeconds;
    return settings;
}

} // namespace exam
