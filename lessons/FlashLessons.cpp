/*
 * Each opening builds a MovieLesson from its screen's design on the stack and runs exec, so the
 * call returns after the screen closes and the screen is destroyed.
 */
#include "FlashLessons.h"

#include "frmElect.h"
#include "frmTran.h"
#include "frmoil.h"

namespace lessons {

namespace {

void openModally(const MovieLessonDesign &design, QWidget *parent)
{
    MovieLesson screen(design, parent);
    screen.exec();
}

} // namespace

void openHydraulicLesson(QWidget *parent) { openModally(frmoilDesign(), parent); }
void openPowerFlowLesson(QWidget *parent) { openModally(frmTranDesign(), parent); }
void openElectricalLesson(QWidget *parent) { openModally(frmElectDesign(), parent); }

} // namespace lessons
