#pragma once

// The pedigree screen in the program: its long-lived form and the pigeon
// file window's "Stamboom" button that opens it.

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

}  // namespace pedigree
