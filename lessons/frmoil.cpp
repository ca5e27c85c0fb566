#include "frmoil.h"

namespace lessons {

namespace {

constexpr int ButtonWidth = 930, ButtonHeight = 360;   // twips

// One row along the bottom strip; the reverse caption begins with two spaces and
// has no access key.
constexpr LessonButton Buttons[] = {
    {"cmdOne", {480, 8580, ButtonWidth, ButtonHeight}, u"一档(&O)", ButtonAction::PlayMovie, 0},
    {"cmdTow", {1477, 8580, ButtonWidth, ButtonHeight}, u"二档(&T)", ButtonAction::PlayMovie, 1},
    {"cmdThree", {2474, 8580, ButtonWidth, ButtonHeight}, u"三档(&R)", ButtonAction::PlayMovie, 2},
    {"cmdFour", {3471, 8580, ButtonWidth, ButtonHeight}, u"四档(&F)", ButtonAction::PlayMovie, 3},
    {"cmdFive", {4470, 8580, ButtonWidth, ButtonHeight}, u"  倒档(B)", ButtonAction::PlayMovie, 4},
    {"cmdReset", {6150, 8580, ButtonWidth, ButtonHeight}, u"复位(&E)", ButtonAction::Reset, -1},
    {"cmdPause", {7110, 8580, ButtonWidth, ButtonHeight}, u"暂停(&P)", ButtonAction::Pause, -1},
    {"cmdResume", {8070, 8580, ButtonWidth, ButtonHeight}, u"继续(&M)", ButtonAction::Resume, -1},
    {"cmdExit", {10020, 8580, ButtonWidth, ButtonHeight}, u"退出(&X)", ButtonAction::Exit, -1},
};

// Written at load and deleted at close in this order; the first plays at load.
constexpr LessonMovie Movies[] = {
    {105, u"\\flash\\一档.swf"},
    {106, u"\\flash\\二档.swf"},
    {107, u"\\flash\\三档.swf"},
    {108, u"\\flash\\四档.swf"},
    {109, u"\\flash\\倒档.swf"},
};

} // namespace

const MovieLessonDesign &frmoilDesign()
{
    static const MovieLessonDesign design{
        "frmoil", u"别克4T65E自动变速箱--<油路原理>",
        {15, -420, 11955, 8940},   // the player's top 420 twips lie above the window
        true, {0, 8520, 12000, 690},
        Buttons, Movies, 0, true,
    };
    return design;
}

} // namespace lessons
