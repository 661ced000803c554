#include "platform/print/Printer.h"

#include <stdexcept>

namespace print {

namespace {
Canvas*& Override() {
    static Canvas* canvas = nullptr;
    return canvas;
}
Canvas& (*&SystemPrinterFunction())() {
    static Canvas& (*function)() = nullptr;
    return function;
}
}  // namespace

Canvas& Printer() {
    if (Canvas* c = Override()) return *c;
    if (auto systemPrinter = SystemPrinterFunction()) return systemPrinter();
    throw std::logic_error("no printer: the program does not link the printer canvas");
}

void InstallSystemPrinter(Canvas& (*systemPrinter)()) { SystemPrinterFunction() = systemPrinter; }

// The canvas replaced here is put back on destruction, so nested scopes must end in reverse order.
ScopedPrinter::ScopedPrinter(Canvas& canvas) : previous_(Override()) { Override() = &canvas; }
ScopedPrinter::~ScopedPrinter() { Override() = previous_; }

}  // namespace print
