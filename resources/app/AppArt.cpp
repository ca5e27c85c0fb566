#include "Bitmaps.h"

namespace art {

std::optional<BitmapArt> appBitmapArt(int) { return std::nullopt; }
std::vector<int> appBitmapNumbers() { return {}; }

} // namespace art
