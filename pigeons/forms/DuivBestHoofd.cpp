#include "pigeons/forms/DuivBestHoofd.h"

namespace pigeons {

namespace {
TSettingsFile* settings = nullptr;
QString state;
int width = 0, height = 0;
}  // namespace

TSettingsFile* Instellingen() { return settings; }
void SetInstellingen(TSettingsFile* s) { settings = s; }
QString GetPigeonWindowState() { return state; }
void SetPigeonWindowState(const QString& s) { state = s; }
int GetPigeonWindowWidth() { return width; }
void SetPigeonWindowWidth(int w) { width = w; }
int GetPigeonWindowHeight() { return height; }
void SetPigeonWindowHeight(int h) { height = h; }

}  // namespace pigeons

#include "platform/shell/Shell.h"
#include "platform/ui/Dialogs.h"

namespace pigeons {

void ToonHelp(int helpContext) {
    const QString pad = QStringLiteral("html\\hs") + QString::number(helpContext) + QStringLiteral(".htm");
    if (shell::OpenDocument(pad) == shell::OpenResult::NotFound)
        ui::ShowMessage(QStringLiteral("Bestand niet gevonden") + QStringLiteral("\n\n") + pad);
}

}  // namespace pigeons

#include <QApplication>

namespace pigeons {

Zandloper::Zandloper() { QApplication::setOverrideCursor(Qt::WaitCursor); }
Zandloper::~Zandloper() { QApplication::restoreOverrideCursor(); }

}  // namespace pigeons

#include <QFontMetrics>
#include <QWidget>
#include <cmath>

namespace pigeons {

int Breedte(int ontwerp, const QWidget* widget) {
    const double factor = std::max(1.0, widget->fontMetrics().averageCharWidth() / 5.0);
    return int(std::lround(ontwerp * factor));
}

}  // namespace pigeons
