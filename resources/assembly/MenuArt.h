#pragma once
// The assembly menu's pictures and the furniture of the exercise windows: the
// menu buttons and 重装 by number, the menu background, the exercise banner
// (Image2) and bottom strip (Image3).
#include "resources/Bitmaps.h"

#include <QSize>

namespace art {

inline constexpr QSize ExerciseBannerSize{800, 61};   // Image2, 12000 x 915 twips
inline constexpr QSize ExerciseStripSize{800, 46};    // Image3, 12000 x 690 twips

std::optional<BitmapArt> menuBitmapArt(int number);
std::vector<int> menuBitmapNumbers();

// Painters in design pixels.
void paintAssemblyMenuBackground(QPainter &p);   // 800 x 600
void paintExerciseBanner(QPainter &p);
void paintExerciseStrip(QPainter &p);

} // namespace art
