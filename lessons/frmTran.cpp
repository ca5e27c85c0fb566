/*
 * Describes the power-flow movie lesson for MovieLesson. It has five gear buttons that switch the
 * looping movie, reset, pause and resume buttons, an exit button, and five movies that are written
 * out of the program's resources when the window loads.
 */
#include "frmTran.h"

namespace lessons {

namespace {

constexpr int ButtonWidth = 930, ButtonHeight = 360;   // twips

// Gear buttons along the top, playback and exit along the bottom. The movie
// table begins with reverse, but the screen opens on first gear.
constexpr LessonButton Buttons[] = {
    {"cmdOne", {90, 60, ButtonWidth, ButtonHeight}, u"一档(&F)", ButtonAction::PlayMovie, 1},
    {"cmdSecond", {1065, 60, ButtonWidth, ButtonHeight}, u"二档(&S)", ButtonAction::PlayMovie, 2},
    {"cmdThird", {2040, 60, ButtonWidth, ButtonHeight}, u"三档(&T)", ButtonAction::PlayMovie, 3},
    {"cmdForth", {3015, 60, ButtonWidth, ButtonHeight}, u"四档(&H)", ButtonAction::PlayMovie, 4},
    {"cmdFifth", {3990, 60, ButtonWidth, ButtonHeight}, u"倒档(&R)", ButtonAction::PlayMovie, 0},
    {"cmdReset", {7290, 8550, ButtonWidth, ButtonHeight}, u"复位(&E)", ButtonAction::Reset, -1},
    {"cmdPause", {8250, 8550, ButtonWidth, ButtonHeight}, u"暂停(&P)", ButtonAction::Pause, -1},
    {"cmdResume", {9210, 8550, ButtonWidth, ButtonHeight}, u"继续(&M)", ButtonAction::Resume, -1},
    {"cmdExit", {10650, 8550, ButtonWidth, ButtonHeight}, u"退出(&X)", ButtonAction::Exit, -1},
};

// Row i is written from resource 110+i. Each gear button's movie field indexes this table, so
// cmdFifth (reverse) plays row 0 and cmdOne plays row 1.
constexpr LessonMovie Movies[] = {
    {110, u"\\flash\\assebleY0.swf"},
    {111, u"\\flash\\assebleY1.swf"},
    {112, u"\\flash\\assebleY2.swf"},
    {113, u"\\flash\\assebleY3.swf"},
    {114, u"\\flash\\assebleY4.swf"},
};

} // namespace

const MovieLessonDesign &frmTranDesign()
{
    // firstMovie 1 opens on assebleY1, the same row that cmdOne plays. Because
    // playbackButtonsToggle is false, setPlaybackEnabled returns at once, so reset, pause and
    // resume stay enabled throughout.
    static const MovieLessonDesign design{
        "frmTran", u"别克4T65E自动变速箱--<传动原理>",
        {30, 30, 11940, 8940},
        false, {},
        Buttons, Movies, 1, false,
    };
    return design;
}

} // namespace lessons
