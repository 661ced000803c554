#pragma once

// The canvas every print goes to. Logic prints to Printer() without knowing
// what stands behind it: the system printer (the printer target installs it,
// see printer/PrinterCanvas.h) or the canvas a test put in its place.

#include "platform/print/Canvas.h"

namespace print {

// The canvas a test put in the printer's place, else the installed system
// printer. Throws when neither is there (a program that never links the
// printer target cannot print).
Canvas& Printer();

// Installs the function that gives the system printer (called once by the
// printer target when it is linked).
void InstallSystemPrinter(Canvas& (*systemPrinter)());

// Puts another canvas in the printer's place for its lifetime (tests).
class ScopedPrinter {
public:
    explicit ScopedPrinter(Canvas& canvas);
    ~ScopedPrinter();
    ScopedPrinter(const ScopedPrinter&) = delete;
    ScopedPrinter& operator=(const ScopedPrinter&) = delete;

private:
    Canvas* previous_;
};

}  // namespace print
