#include "Bitmaps.h"

namespace art {

std::optional<BitmapArt> assemblyBitmapArt(int) { return std::nullopt; }
std::vector<int> assemblyBitmapNumbers() { return {}; }

} // namespace art
