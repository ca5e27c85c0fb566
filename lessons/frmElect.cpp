/*
 * Supplies the design table for the electrical-circuit movie lesson: one exit button, one movie
 * that plays at load, no strip picture and no playback buttons.
 */
#include "frmElect.h"

namespace lessons {

namespace {

constexpr LessonButton Buttons[] = {
    {"cmdExit", {10860, 150, 1005, 465}, u"退出(&X)", ButtonAction::Exit, -1, u"退出到上一级界面"},
};

constexpr LessonMovie Movies[] = {
    {115, u"\\flash\\电路.swf"},
};

} // namespace

const MovieLessonDesign &frmElectDesign()
{
    static const MovieLessonDesign design{
        "frmElect", u"别克4T65E自动变速箱--<电路原理>",
        {20, 20, 11925, 8865},
        false, {},
        Buttons, Movies, 0, false,
    };
    return design;
}

} // namespace lessons
