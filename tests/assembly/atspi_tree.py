#!/usr/bin/python3
# Reads the running program over the desktop's accessibility bus (AT-SPI) as a
# screen reader such as Orca does.
#   atspi_tree.py <window name>   prints what a screen reader finds in the window: one
#                                 line per object, indented by depth,
#                                 "role | name | description | states"
#   atspi_tree.py --events        listens as a screen reader does (programs send their
#                                 events only while someone listens) and prints each
#                                 state change and new name or description:
#                                 "state checked 1", "property accessible-description <text>"
# Needs the session bus of the test (dbus-run-session) with the accessibility bus
# started, and the program run with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1.
import sys

import dbus

ACCESSIBLE = 'org.a11y.atspi.Accessible'
# Bits of the AT-SPI state set (atspi-constants.h) worth showing.
STATES = {8: 'enabled', 11: 'focusable', 12: 'focused', 20: 'pressed', 25: 'showing', 30: 'visible'}


def states(obj):
    words = []
    bits = obj.GetState(dbus_interface=ACCESSIBLE)
    for index, word in sorted(STATES.items()):
        if bits[index // 32] & (1 << (index % 32)):
            words.append(word)
    return ','.join(words)


def describe(bus, name, path):
    obj = bus.get_object(name, path)
    props = dbus.Interface(obj, 'org.freedesktop.DBus.Properties')
    return (obj, str(obj.GetRoleName(dbus_interface=ACCESSIBLE)),
            str(props.Get(ACCESSIBLE, 'Name')), str(props.Get(ACCESSIBLE, 'Description')))


def walk(bus, name, path, depth, out):
    obj, role, label, description = describe(bus, name, path)
    def line(text):
        return text.replace('\r\n', ' / ').replace('\n', ' / ')
    out.append('  ' * depth + ' | '.join([role, line(label), line(description), states(obj)]))
    for child_name, child_path in obj.GetChildren(dbus_interface=ACCESSIBLE):
        walk(bus, child_name, child_path, depth + 1, out)


def accessibility_bus():
    session = dbus.SessionBus()
    address = session.get_object('org.a11y.Bus', '/org/a11y/bus').GetAddress(dbus_interface='org.a11y.Bus')
    return dbus.bus.BusConnection(address)


def listen():
    import dbus.mainloop.glib
    from gi.repository import GLib
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = accessibility_bus()

    def heard(kind, detail1, detail2, data, *rest, member=None, sender=None, path=None):
        if member == 'StateChanged':
            print('state', kind, detail1, flush=True)
        elif member == 'PropertyChange' and kind in ('accessible-name', 'accessible-description'):
            # The event names the object; the new text is read from it, as Orca does.
            props = dbus.Interface(bus.get_object(sender, path), 'org.freedesktop.DBus.Properties')
            key = 'Name' if kind == 'accessible-name' else 'Description'
            print('property', kind, str(props.Get(ACCESSIBLE, key)).replace('\n', ' / '), flush=True)

    bus.add_signal_receiver(heard, dbus_interface='org.a11y.atspi.Event.Object', member_keyword='member',
                            sender_keyword='sender', path_keyword='path')
    registry = bus.get_object('org.a11y.atspi.Registry', '/org/a11y/atspi/registry')
    for event in ('object:state-changed', 'object:property-change', 'focus:'):
        registry.RegisterEvent(event, dbus.Array([], signature='s'), '', dbus_interface='org.a11y.atspi.Registry')
    print('listening', flush=True)
    GLib.MainLoop().run()


def main():
    if sys.argv[1] == '--events':
        listen()
        return 0
    window = sys.argv[1]
    bus = accessibility_bus()
    root = bus.get_object('org.a11y.atspi.Registry', '/org/a11y/atspi/accessible/root')
    for app_name, app_path in root.GetChildren(dbus_interface=ACCESSIBLE):
        app = bus.get_object(app_name, app_path)
        for child_name, child_path in app.GetChildren(dbus_interface=ACCESSIBLE):
            if describe(bus, child_name, child_path)[2] == window:
                out = []
                walk(bus, child_name, child_path, 0, out)
                print('\n'.join(out))
                return 0
    print(f'no window named {window}', file=sys.stderr)
    return 1


if __name__ == '__main__':
    sys.exit(main())
