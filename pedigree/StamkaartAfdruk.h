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

// The file types of a saved picture, in the order of the save dialog.
enum AfbeeldingSoort { kAfbeeldingJpeg = 1, kAfbeeldingBitmap = 2 };
// The save dialog's filter: "JPG (*.jpg);;BMP (*.bmp)".
QString AfbeeldingFilter();
// The type the dialog's chosen filter names; without one, the type of the
// typed name's extension (".bmp" a bitmap), else JPEG.
AfbeeldingSoort AfbeeldingSoortVan(const QString& gekozenFilter, const QString& naam);

// The name with the extension of the chosen type: kept when it already
// ends in it in any letter case (".jpg" or ".jpeg" for JPEG, ".bmp" for a
// bitmap); another picture extension (".png", ".bmp" for JPEG, ...) is
// replaced by it, so the name says what the file holds; any other name gets
// it appended ("kaart.2024" -> "kaart.2024.jpg"). A name of four characters
// or fewer always gets it appended.
QString AddAfbeeldingExtensie(const QString& naam, int soort);

}  // namespace pedigree
