/*
 * Passes questions about the program's folders to the main window, with a fallback for when
 * fmHoofdScherm is null.
 */
#include "backup/forms/StartMap.h"

#include <QDir>

#include "core/forms/hoofmenu.h"

namespace backup {

QString StartMap() { return fmHoofdScherm ? fmHoofdScherm->GetStartFolder() : QDir::currentPath(); }

void NaarStartMap() {
    if (fmHoofdScherm) fmHoofdScherm->RestoreStartFolder();
}

QString DataLocatie() { return fmHoofdScherm ? fmHoofdScherm->GetDatabaseLocation() : QString(); }

}  // namespace backup
