#pragma once
// The start-up routine: refuses a second running copy, sets the exam subject,
// shows the splash modally and hands the program over to the main menu.
class QApplication;

namespace app {

// Exit code of a copy that was refused because another one runs.
inline constexpr int RefusedExitCode = 1;

// Runs the program in an existing QApplication; returns its exit code.
// A refused copy reports itself on standard error as well as in its message
// box; with the offscreen platform nobody could answer a box, so only the
// standard error line is given there.
int runProgram(QApplication &application);

} // namespace app
