#pragma once
// The eight exercise definitions, one file each. The window names are those of
// the exercise windows.
#include "ExerciseDefinition.h"

namespace assembly::catalogue {

const ExerciseDefinition &frmzpxgear();      // 行星齿轮总成
const ExerciseDefinition &frmzpc4();         // C4总成
const ExerciseDefinition &frmzpBianjuqi();   // 变矩器总成
const ExerciseDefinition &frmzpc2();         // C2总成
const ExerciseDefinition &frmzpcsq();        // 差速器总成
const ExerciseDefinition &frmzpc1c3();       // C1C3总成
const ExerciseDefinition &frmzc_wk();        // 总成装配 (housing order)
const ExerciseDefinition &frmzpassemble();   // 总成装配 (clutches first)

} // namespace assembly::catalogue
