#pragma once
// Fixed words of the assembly screens.
#include <QString>

namespace assembly::texts {

inline const QString ReturnToolTip = QStringLiteral("返回");   // imgExit(6), Image1(6) of the menu

} // namespace assembly::texts
