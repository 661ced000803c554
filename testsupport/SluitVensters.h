#pragma once

namespace testsupport {

// For smoke tests and tests of a whole program, which start the program
// itself to quit after its start: from now on every modal window is closed
// as a user closes it, unchanged (a message box then answers as when closed
// without a button: Cancel, No, Abort). A message box's caption and text,
// and its details, are first written to standard output ("message=<caption>:
// <text>", "details=<lines>"). A QApplication must exist.
void SluitModaleVensters();

}  // namespace testsupport
