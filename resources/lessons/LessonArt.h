#pragma once
// Pictures of the lesson screens: the hotspot pictures of the structure lesson,
// the principle menu and the gear and one-way clutch lessons (319-325, 327-339,
// 340-345, 347, 363-375, 402-407), the title pictures naming the clip shown
// (501-508, 800-807), and the pictures stored with the windows (backgrounds,
// the fixed titles of the clutch and brake lessons). The return arrow 326/346
// and the hand pointer are the start-up screens' (AppArt.h).
#include "resources/Bitmaps.h"

#include <QImage>
#include <QPixmap>
#include <QString>

namespace art {

// The numbered pictures come through lessonBitmapArt() and lessonBitmapNumbers() (Bitmaps.h).

// The design size of the hotspot and title pictures, pixels.
inline constexpr QSize LessonHotspotSize{137, 24};
inline constexpr QSize LessonTitleSize{247, 24};

// The lesson screens that carry a background picture.
enum class LessonScreen { Structure, PrincipleMenu, Gears, OneWayClutch, ClutchPrinciple, BrakePrinciple };

// The 800 x 600 background of a lesson screen: banner with the screen's name, the
// framed video area (for screens with a clip) and the dark column on the right
// where the hotspots and the explanation stand. The one-way clutch lesson's column
// is left transparent, so the window's back colour shows there.
QPixmap lessonBackground(LessonScreen screen);
QImage renderLessonBackground(LessonScreen screen, qreal devicePixelRatio = 1.0);

// The fixed title picture (Image2) of the clutch and brake principle screens.
QPixmap lessonFixedTitle(LessonScreen screen);

} // namespace art
