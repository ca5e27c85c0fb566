#pragma once
// Where the borderless 800 x 600 screens appear. Without a window manager (and
// with some) Qt's own guess for a frameless dialog is off by a frame it does not
// have, so screens place themselves.
class QWidget;

namespace platform {

// Centres a top-level window on its screen (the primary screen for a window not
// yet shown), inside the screen's free area; a window larger than the screen
// keeps its top-left corner on it.
void centreOnScreen(QWidget *window);

// Centres a window over the top-level window of its parent; a full-screen child of
// a full-screen menu then covers it exactly. Without a parent: centreOnScreen.
void centreOnParent(QWidget *window);

// Centres a window over the top-level window of `other` (a window with no parent
// of its own opened from a screen); without `other`: centreOnScreen.
void centreOver(QWidget *window, QWidget *other);

} // namespace platform
