#pragma once

// The programs' mode to stop after their start: the programs run so by the
// smoke tests, by the tests of a whole program and by the start-up
// benchmark. Each program has its own variable in the environment that
// asks for it (VUDA_QUIT_AFTER_START=1, LIJNTREK_QUIT_AFTER_START=1); the
// program then closes its main window once its first paint's work is done,
// and no window waits for a person.

namespace stopnastart {

// Whether the environment variable `variabele` asks for the mode ("1").
bool Gevraagd(const char* variabele);

// From now on every modal window is closed as a user closes it, unchanged
// (a message box then answers as when closed without a button: Cancel, No,
// Abort). A message box's caption and text, its details and its buttons
// are first written to standard output ("message=<caption>: <text>",
// "details=<lines>", "knoppen=<button>|<button>..."). A QApplication must
// exist.
void SluitModaleVensters();

}  // namespace stopnastart
