#pragma once
// The start-up routine: refuses a second running copy, sets the exam subject,
// shows the splash modally and hands the program over to the main menu.
class QApplication;

namespace app {

// Exit code of a copy that was refused because another one runs.
inline constexpr int RefusedExitCode = 1;

// What the program does once the main menu has painted for the first time: sets
// the program's font for the screens to come, opens the exam database on a thread
// of its own 1.5 s later, and loads FFmpeg on another 4 s later.
void afterMainMenuPainted();

// Runs the program in an existing QApplication; returns its exit code.
// A refused copy reports itself on standard error as well as in its message
// box; with the offscreen platform nobody could answer a box, so only the
// standard error line is given there.
int runProgram(QApplication &application);

} // namespace app
