#pragma once

// The start folder of the running program, as the main window knows it, and
// making it current again (file dialogs and folder lists may change it).

#include <QString>

namespace backup {

QString StartMap();
void NaarStartMap();
// The data location ("" = the start folder).
QString DataLocatie();

}  // namespace backup
