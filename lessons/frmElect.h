#pragma once
// The electrical lesson 电路原理: one movie of the control circuit and an exit button.
#include "MovieLesson.h"

namespace lessons {

const MovieLessonDesign &frmElectDesign();

} // namespace lessons
