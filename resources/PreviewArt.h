#pragma once
// The print preview's toolbar pictures (1201-1208), drawn for a light toolbar in the
// program's colours: Navy outlines, Steel fills and Amber marks.
#include "Bitmaps.h"

namespace art {

inline constexpr QSize PreviewToolSize{24, 24};

// One number per toolbar button, in the toolbar's order.
enum PreviewPicture : int {
    PreviewNavigation = 1201,
    PreviewPageUp = 1202,
    PreviewPageDown = 1203,
    PreviewZoomUp = 1204,
    PreviewZoomDown = 1205,
    PreviewZoomRatio = 1206,
    PreviewPrint = 1207,
    PreviewExit = 1208,
};

std::optional<BitmapArt> previewBitmapArt(int number);
std::vector<int> previewBitmapNumbers();

} // namespace art
