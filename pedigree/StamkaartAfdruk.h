#pragma once

// The small rules of printing and saving a pedigree page: the printer's
// scale with the box-size corrections, the picture's scale, and the file
// name of a saved picture.

#include <QString>

#include "pedigree/StamkaartLayout.h"

namespace pedigree {

// The pedigree picture of the preview and of saved pictures.
constexpr int kStamkaartBreedte = 816;
constexpr int kStamkaartHoogte = 1172;

// Pixels per grid millimetre: on the printer page the correction (90 to
// 110 %) makes every grid length that much larger; a picture has none.
StamMaat PrinterMaat(int paginaBreedte, int paginaHoogte, double corPercX, double corPercY);
StamMaat AfbeeldingMaat(int breedte, int hoogte);

// The file name suffix of a layout ("_4gen" ...; none for the half page).
QString LayoutAchtervoegsel(StamLayout l);

// The name proposed in the save dialog: "Veldrinax_", the ring text and the suffix.
QString AfbeeldingNaamVoorstel(const QString& ringTekst, StamLayout l);

// The name with ".jpg" (soort 1) or ".bmp" (else) appended unless its last
// four characters already are that extension in any letter case; a name of
// four characters or fewer always gets it.
QString AddAfbeeldingExtensie(const QString& naam, int soort);

}  // namespace pedigree
