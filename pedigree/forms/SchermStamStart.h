#pragma once

// The pedigree screen in the program: its long-lived form and the pigeon
// file window's "Stamboom" button that opens it.

class QImage;
class TfmDuiven;

namespace pedigree {

// Registers FrmSchermStam with the start; once made, the "Stamboom" button
// of the pigeon file window opens it. Called by the program before it starts.
void RegistreerForms();

// "Stamboom" of the pigeon file window: "Geen duiven gevonden" with an
// empty selection; otherwise the screen on the selected bird with previous
// and next bird buttons, then the window's grid, print colours and extra
// display refreshed.
void ToonStamboomVanDuiven(TfmDuiven* venster);

// The pedigree card of the bird tbDuiven stands on, for a picture of another
// form: the heading items and photo slots of the print options prepared,
// then the page drawn into the picture. False (and nothing drawn) without
// the pedigree screen.
bool TekenStamkaartKaart(QImage& beeld);

// The pigeon file window's extra display "Stamboom": the pedigree card of
// the bird tbDuiven stands on, with the heading and photos of the print
// options, drawn into the window's picture.
void TekenStamkaartVanDuiven(TfmDuiven& venster);

}  // namespace pedigree
