#pragma once
// The hourglass for as long as the guard lives: set on making it, taken back when it
// goes, whichever way the scope is left. Guards nest as Qt's override cursors do.
#include <QCursor>
#include <QGuiApplication>

namespace platform {

class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace platform
