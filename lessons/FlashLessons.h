#pragma once
// Opens the movie lessons modally over `parent` (the principle menu) and returns
// when they are closed; each opening builds the screen afresh.
class QWidget;

namespace lessons {

void openHydraulicLesson(QWidget *parent);    // frmoil, 液压原理
void openPowerFlowLesson(QWidget *parent);    // frmTran, 传动原理
void openElectricalLesson(QWidget *parent);   // frmElect, 电路原理

} // namespace lessons
