#include "Accessibility.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace platform::access {

namespace {

const char *const RoleProperty = "pellinorAccessibleRole";
const char *const PressedProperty = "pellinorAccessiblePressed";

// A widget described by the role it was given: the rest (name, description, place,
// focus) is the widget's own, as Qt describes any widget.
class RoleInterface : public QAccessibleWidget {
public:
    explicit RoleInterface(QWidget *widget) : QAccessibleWidget(widget) {}

    QAccessible::Role role() const override
    {
        return QAccessible::Role(widget()->property(RoleProperty).toInt());
    }

    QAccessible::State state() const override
    {
        // A part being carried is a toggle button held down: pressed, and checked,
        // the state whose changes reach the desktop's accessibility bus.
        QAccessible::State state = QAccessibleWidget::state();
        if (widget()->property(PressedProperty).isValid()) {
            state.checkable = true;
            state.checked = state.pressed = isPressed(widget());
        }
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (role() == QAccessible::Button)
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &action) override
    {
        if (action != pressAction() || role() != QAccessible::Button) {
            QAccessibleWidget::doAction(action);
            return;
        }
        // The press of assistive technology is the Return key on the focused picture,
        // so that it does exactly what a student at the keyboard does.
        QWidget *target = widget();
        target->setFocus(Qt::OtherFocusReason);
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier));
    }

    QStringList keyBindingsForAction(const QString &action) const override
    {
        if (action == pressAction() && role() == QAccessible::Button)
            return {QStringLiteral("Return")};
        return QAccessibleWidget::keyBindingsForAction(action);
    }
};

QAccessibleInterface *roleFactory(const QString &, QObject *object)
{
    if (object && object->isWidgetType() && object->property(RoleProperty).isValid())
        return new RoleInterface(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

void setRole(QWidget *widget, QAccessible::Role role)
{
    // Once per process; installing it again changes nothing.
    QAccessible::installFactory(roleFactory);
    widget->setProperty(RoleProperty, int(role));
}

void setPressed(QWidget *widget, bool pressed)
{
    // The first call makes the widget a toggle button; a change is told.
    const bool changes = isPressed(widget) != pressed;
    widget->setProperty(PressedProperty, pressed);
    if (!changes)
        return;
    QAccessible::State changed;
    changed.pressed = changed.checked = true;
    QAccessibleStateChangeEvent event(widget, changed);
    QAccessible::updateAccessibility(&event);
}

bool isPressed(const QWidget *widget)
{
    return widget->property(PressedProperty).toBool();
}

void setDescription(QWidget *widget, const QString &description)
{
    // Qt tells assistive technology of the change itself.
    if (widget->accessibleDescription() != description)
        widget->setAccessibleDescription(description);
}

} // namespace platform::access
