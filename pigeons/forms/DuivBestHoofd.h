#pragma once

// What the pigeon forms ask of the main window: its settings store and its
// keeper of the pigeon window's state and size. Without a main window (a
// form on its own) there is no store and nothing is kept.

#include <QString>

class TSettingsFile;

namespace pigeons {

TSettingsFile* Instellingen();
QString GetPigeonWindowState();
void SetPigeonWindowState(const QString& state);
int GetPigeonWindowWidth();
void SetPigeonWindowWidth(int width);
int GetPigeonWindowHeight();
void SetPigeonWindowHeight(int height);

}  // namespace pigeons

namespace pigeons {

// F1: opens the help page "html\hs" + context + ".htm" through the desktop;
// a missing page is reported with its path.
void ToonHelp(int helpContext);

}  // namespace pigeons

class QWidget;

namespace pigeons {

// A width laid out for the small dialog font of the Windows editions (an
// average character of 5 pixels), grown with the widget's font so that the
// texts fit that the width was meant for.
int Breedte(int ontwerp, const QWidget* widget);

}  // namespace pigeons
