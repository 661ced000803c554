/*
 * Passes the pigeon forms' requests on to the main window and the help, and scales widths to the
 * font. Each call to the main window tests fmHoofdScherm first: without it, reads give null, empty
 * text or 0, and writes are dropped.
 */
#include "pigeons/forms/DuivBestHoofd.h"

#include "core/forms/hoofmenu.h"

#include "core/forms/Help.h"

namespace pigeons {

TSettingsFile* Instellingen() { return fmHoofdScherm ? fmHoofdScherm->SettingsFile() : nullptr; }
QString GetPigeonWindowState() { return fmHoofdScherm ? fmHoofdScherm->GetPigeonWindowState() : QString(); }
int GetPigeonWindowWidth() { return fmHoofdScherm ? fmHoofdScherm->GetPigeonWindowWidth() : 0; }
int GetPigeonWindowHeight() { return fmHoofdScherm ? fmHoofdScherm->GetPigeonWindowHeight() : 0; }

void SetPigeonWindowState(const QString& state) {
    if (fmHoofdScherm) fmHoofdScherm->SetPigeonWindowState(state);
}
void SetPigeonWindowWidth(int width) {
    if (fmHoofdScherm) fmHoofdScherm->SetPigeonWindowWidth(width);
}
void SetPigeonWindowHeight(int height) {
    if (fmHoofdScherm) fmHoofdScherm->SetPigeonWindowHeight(height);
}

}  // namespace pigeons

#include "platform/shell/Shell.h"
#include "platform/ui/Dialogs.h"

namespace pigeons {

void ToonHelp(int helpContext) { core::ToonHelp(helpContext); }

}  // namespace pigeons

#include <QFontMetrics>
#include <QWidget>
#include <cmath>

namespace pigeons {

// The factor never drops below 1, so a small font does not shrink the design. With an average
// character of 7 pixels, a width of 100 becomes 140; with 4 it stays 100.
int Breedte(int ontwerp, const QWidget* widget) {
    const double factor = std::max(1.0, widget->fontMetrics().averageCharWidth() / 5.0);
    return int(std::lround(ontwerp * factor));
}

}  // namespace pigeons
