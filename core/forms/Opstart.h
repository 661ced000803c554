#pragma once

// The start of the main program: the splash window, the application title,
// the data module, the main window and the long-lived forms in their fixed
// order; then the message loop until the main window closes.

#include <functional>

namespace core {

// Asks the program to end: the start goes on creating its forms but shows
// no main window, and a running message loop ends.
void Terminate();
bool TerminateRequested();

// Everything up to the message loop (a QApplication must exist). True when
// the main window is shown and the loop should run.
bool StartVuda();

// Destroys the long-lived forms, newest first, the data module and the
// splash window.
void StopVuda();

// The whole program: start, message loop, end. An error that escapes the
// start is shown with the standard error display. beforeLoop runs when the
// main window is shown, just before the loop. Result 0.
int RunVuda(const std::function<void()>& beforeLoop = {});

}  // namespace core
