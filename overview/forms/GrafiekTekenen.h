#pragma once

// The results graph of the bird on the current row of the data module's
// pigeon table, for the windows that show it: drawn into their picture, or
// shown in the print preview and printed on request.

#include <QImage>

namespace overview {

// Makes the picture 816 x 1172 pixels, white, and draws the graph of the
// bird at the level (1 to 16) into it.
void TekenDuifGrafiek(QImage& beeld, int niveau);

// The graph in the print preview; "Afdrukken" prints it after the print dialog.
void ToonDuifGrafiek(int niveau);

// Puts the graph into the windows that show it (the pigeon window's extra
// display, the top prizes' "Prestaties" pane, the results-per-pigeon
// window's "Diagram" button), and takes it out again.
void KoppelGrafiek();
void OntkoppelGrafiek();

}  // namespace overview
