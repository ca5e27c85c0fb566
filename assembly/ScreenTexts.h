#pragma once
// Fixed words of the assembly screens, and what they tell assistive technology
// (a screen reader) and a student working by keyboard.
#include <QString>

namespace assembly::texts {

inline const QString ReturnToolTip = QStringLiteral("返回");   // imgExit(6), Image1(6) of the menu
inline const QString ResetName = QStringLiteral("重装");       // the word on imgReset

// The exercise window.
inline const QString KeyboardHelp = QStringLiteral(
    "Tab键在零件之间移动；Enter或空格键拿起零件，方向键移动（按住Shift微移），Enter或空格键放下，Esc放回零件盘。");
inline const QString AssemblyPictureName = QStringLiteral("装配图");
inline const QString AssemblyPictureHelp = QStringLiteral("按Enter或空格键切换装配视角");
inline const QString ClockName = QStringLiteral("用时");
inline const QString ClockWithLimit = QStringLiteral("用时，限时%1分钟");           // minutes
inline const QString TargetName = QStringLiteral("%1的安装位置");              // part name

// A part in the tray, and a part being carried (%1: where it is).
inline const QString PartInTray = QStringLiteral("在零件盘中，按Enter或空格键拿起");
inline const QString PartCarried = QStringLiteral(
    "已拿起，%1。方向键移动，Shift+方向键微移；Enter或空格键放下；Esc放回零件盘（与放在别处一样，记一次尝试）");
inline const QString OverOwnTarget = QStringLiteral("在安装位置上");
inline const QString InAssemblyArea = QStringLiteral("在装配区内");
inline const QString OutsideAssemblyArea = QStringLiteral("在装配区外");

// What happened at a drop; it comes first in the description of the part that then
// holds the focus.
inline const QString DropFitted = QStringLiteral("%1已装上。");                  // part name
inline const QString DropFailed = QStringLiteral("%1未装上，已放回零件盘，本步已失败%2次。");   // part, failures
inline const QString DropFittedBySystem = QStringLiteral("已失败三次，系统自动装上了%1。");      // part name

// The assembly menu.
inline const QString MenuName = QStringLiteral("总成装配");
inline const QString MenuKeyboardHelp = QStringLiteral("Tab键或上下方向键选择练习，Enter或空格键打开，Esc返回。");

} // namespace assembly::texts
