#pragma once
// Pictures of the movie lesson screens that are not bitmaps by number.
#include <QPixmap>
#include <QSize>

namespace art {

// The bottom strip of the hydraulic lesson, behind its row of buttons: a dark
// steel band under an amber rule, at the screen's pixel ratio.
QPixmap movieLessonStrip(QSize designSize);

} // namespace art
