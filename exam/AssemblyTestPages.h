#pragma once
// The seven assembly tests of the exam paper (pages 1 to 7): which practice exercise
// each runs, and what the exam changes in it: the tray layout, the score texts, the
// side rule of page 1, the section title and the section score it writes.
#include "ExamSession.h"
#include "catalogue/ExerciseDefinition.h"
#include "assembly/ExerciseEngine.h"

#include <QString>
#include <vector>

namespace exam {

struct AssemblyTestPage {
    int page = 0;                 // 1 … 7
    QString window;               // "frmzpxgear_test"
    QString exercise;             // the practice exercise it runs, "frmzpxgear"
    QString sectionTitle;         // "第一部分:行星齿轮总成装配"
    QString titleLabelName;       // Label1, or Label7 on pages 6 and 7
    QString scoreHead;            // exam wording of the score message
    QString scoreTail;
    // Tray layout in twips; empty columnLeft or zero sizes keep the practice values.
    std::vector<int> columnLeft;
    int partWidth = 0, partHeight = 0;
    int firstTop = 0, rowSpacing = 0;
    // Side rule: page 1 has its own and forgives a last step of less than 100 twips to
    // the left; the other pages keep their practice exercise's.
    bool ownSideRule = false;
    catalogue::ApproachSide approachSide = catalogue::ApproachSide::FromRight;
    float directionTolerance = 0;
    int studentNameWidth = 960;   // lblStudentName, twips
    int buttonsTop = 8385;        // imgNext and imgSubmit, twips
    int changedToolTipPart = -1;  // a part whose tool tip reads differently in the exam
    QString changedToolTip;
    double ExamSessionState::*score = nullptr;   // the section score it writes
};

// Pages 1 … 7 in their order.
const std::vector<AssemblyTestPage> &assemblyTestPages();

// The practice exercise's definition with the page's changes. It keeps the practice
// window's name, which names its part pictures.
catalogue::ExerciseDefinition examDefinition(const AssemblyTestPage &page);
// The rules of a run of the page: the practice rules with the page's side rule and
// score texts, and the four-minute limit.
assembly::RunSettings examRunSettings(const AssemblyTestPage &page);

inline constexpr int AssemblyTestSeconds = 240;

} // namespace exam
