#pragma once
// The power-flow lesson 传动原理: one movie a gear showing the torque path through
// the gear sets, gear buttons along the top and playback buttons along the bottom.
#include "MovieLesson.h"

namespace lessons {

const MovieLessonDesign &frmTranDesign();

} // namespace lessons
