#pragma once
// The hydraulic lesson 液压原理: one movie a gear showing which circuits carry oil,
// with pause, reset and resume buttons that enable and disable each other.
#include "MovieLesson.h"

namespace lessons {

const MovieLessonDesign &frmoilDesign();

} // namespace lessons
