#pragma once
// The eight exercise definitions, one file each. The window names are those of
// the exercise windows.
#include "ExerciseDefinition.h"

namespace catalogue {

const ExerciseDefinition &frmzpxgear();      // planetary gear set
const ExerciseDefinition &frmzpc4();         // fourth-gear clutch (C4)
const ExerciseDefinition &frmzpBianjuqi();   // torque converter
const ExerciseDefinition &frmzpc2();         // second-gear clutch (C2)
const ExerciseDefinition &frmzpcsq();        // differential
const ExerciseDefinition &frmzpc1c3();       // first/third-gear clutch pack (C1/C3)
const ExerciseDefinition &frmzc_wk();        // complete transaxle, housing order
const ExerciseDefinition &frmzpassemble();   // complete transaxle, clutches first

} // namespace catalogue

