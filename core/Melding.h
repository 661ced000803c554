#pragma once

#include <QString>
#include <functional>

namespace core {

// The warning of the helper routines: a message box without owner, caption
// "Veldrinax", stop icon. The logic library holds no windows; the program
// installs the handler that shows the box, and tests install one that
// records the text. Without a handler the text goes to the log.
void ToonWaarschuwing(const QString& tekst);

// Installs a handler (an empty function restores the default) and returns
// the one that was in use.
using WaarschuwingHandler = std::function<void(const QString& tekst)>;
WaarschuwingHandler SetWaarschuwingHandler(WaarschuwingHandler handler);

}  // namespace core
