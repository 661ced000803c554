#pragma once

// The start of the flight-line program: the edition from the markers of
// the current folder, then the windows and the data module in their order.

#include "flightlines/Editie.h"

#include <functional>

#include "core/Diensten.h"

namespace flightlines {

// Makes the main window, the calibration dialog, the data module, the two
// choosers, the analysis window and the four edit dialogs, in that order,
// and sets their global instances.
void MaakVensters(VlEditie editie);
// Frees them again (in reverse order) and empties the global instances.
void RuimVenstersOp();

// The whole program: the edition ("Version file not found" and the end when
// no marker is there), what waits of work cut off in the loft's folders
// (`afmaken`, the settling; asked about as the main program's start asks,
// and nothing opened when the user stops), the windows, the message loop.
// `voorDeLus` runs once the windows are made, before the main window shows.
// Returns the exit code.
int RunLijntrek(const std::function<core::Opruiming()>& afmaken = {}, const std::function<void()>& voorDeLus = {});

}  // namespace flightlines
