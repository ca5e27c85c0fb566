#pragma once
// Pictures of the start-up screens that are stored with their windows rather
// than looked up by number: the splash, the main-menu background, the about
// box's banner and the hand pointer of every clickable picture. The bitmaps by
// number of these screens (376-380, 386-390, 382/392, 385/394, 706/707, 900/901,
// 326/346) come from art::bitmap() (Bitmaps.h).
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QSize>

namespace art {

// Design sizes in pixels.
inline constexpr QSize SplashSize{445, 298};
inline constexpr QSize MainMenuSize{800, 600};
inline constexpr QSize AboutBannerSize{402, 90};

// At the application's device pixel ratio. The splash's picture is read from the disk
// cache (or drawn) at each call and not kept: the splash holds it while it shows, and
// it goes with the splash (2 MiB at twice the size). The others are drawn once and cached.
QPixmap splashPicture();
QPixmap mainMenuBackground();
QPixmap aboutBanner();
// The pointing hand shown over every clickable picture (hot spot at the fingertip).
QCursor handCursor();

// Uncached renderings at any device pixel ratio (tests, screenshots, media generator).
QImage renderSplashPicture(qreal devicePixelRatio = 1.0);
QImage renderMainMenuBackground(qreal devicePixelRatio = 1.0);
QImage renderAboutBanner(qreal devicePixelRatio = 1.0);

} // namespace art
