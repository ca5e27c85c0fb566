#pragma once
// The pictures of the exercises, drawn from the catalogue (which number shows which
// state of which exercise, where each part's target lies) and from the assembly
// descriptions (what each part looks like).
#include "resources/Bitmaps.h"

#include <QString>

namespace art {

// Assembly pictures, their views and the part pictures loaded by number.
std::optional<BitmapArt> exerciseBitmapArt(int number);
std::vector<int> exerciseBitmapNumbers();

// Part k of an exercise as it lies in the tray, at its design size in pixels;
// nullopt for an unknown window or part.
std::optional<BitmapArt> partPictureArt(const QString &window, int k);

} // namespace art
