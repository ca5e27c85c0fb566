#pragma once
// What assistive technology (a screen reader) is told about the picture controls
// of the menus and the assembly screens: the role a picture plays (a picture that
// works as a button is a Button), the pressed state of a part being carried, and
// changes of a description. Names and descriptions are the widgets' own
// accessibleName and accessibleDescription.
#include <QAccessible>
#include <QString>

class QWidget;

namespace platform::access {

// The role of `widget` for assistive technology. Set it before the widget's name:
// the first event about a widget fixes the interface that describes it. A Button
// answers the press action of assistive technology as the Return key does.
void setRole(QWidget *widget, QAccessible::Role role);

// The pressed state of a picture that can be held down (a part, carried by keyboard):
// from the first call on it is a toggle button, checked and pressed while held;
// assistive technology is told of each change.
void setPressed(QWidget *widget, bool pressed);
bool isPressed(const QWidget *widget);

// Sets the description and tells assistive technology that it changed, so that a
// screen reader reads it again. Nothing happens when it is already this text.
void setDescription(QWidget *widget, const QString &description);

} // namespace platform::access
