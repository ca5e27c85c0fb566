#pragma once
// Where the main menu's controls stand, in twips as designed (15 to a pixel). The
// window puts its controls there and the art draws the background around them
// (a calm panel behind the buttons, frames round the movie and the web address),
// so both read this one table.
#include <array>

namespace art {

struct MainMenuPlace {
    int left, top, width, height;   // twips
};

// The five menu buttons Image1(0) … Image1(4): the three lessons, 考核管理, 考核.
inline constexpr std::array<MainMenuPlace, 5> MainMenuButtonPlaces{{
    {480, 2655, 1740, 465},
    {480, 3255, 1740, 465},
    {480, 3855, 1740, 465},
    {480, 5835, 1740, 465},
    {480, 5115, 1740, 465},
}};
// Their words and pictures: button i shows bitmap MainMenuButtonPlainBitmap + i, and
// MainMenuButtonHighlightedBitmap + i under the pointer.
inline constexpr std::array<const char16_t *, 5> MainMenuButtonWords{u"基本结构", u"原理介绍", u"总成装配",
                                                                      u"考核管理", u"考核"};
inline constexpr int MainMenuButtonPlainBitmap = 376;
inline constexpr int MainMenuButtonHighlightedBitmap = 386;
inline constexpr MainMenuPlace MainMenuExitPlace{10950, 330, 525, 510};      // Image2
inline constexpr MainMenuPlace MainMenuReplayPlace{3210, 8040, 525, 510};    // Image4
inline constexpr MainMenuPlace MainMenuAboutPlace{10290, 330, 525, 510};     // imgAbout
inline constexpr MainMenuPlace MainMenuAddressPlace{8360, 8400, 2715, 390};  // imgHttp
inline constexpr MainMenuPlace MainMenuMoviePlace{3270, 2850, 7605, 5070};   // ShockwaveFlash1

} // namespace art
