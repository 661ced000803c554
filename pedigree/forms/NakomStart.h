#pragma once

// The offspring list and the pro-forma pedigree in the program: their
// long-lived forms, the main-menu items "Nakomelingenlijst" and "Proforma",
// the pigeon file window's "Nakomelingen" button and the pedigree screen's
// code choice for pro-forma browsing.

class TfmDuiven;

namespace pedigree {

void RegistreerNakomForms();

// "Nakomelingen" of the pigeon file window: "Geen duiven gevonden" with an
// empty selection; otherwise the offspring of the selected bird.
void ToonNakomelingenVanDuiven();

// "Nakomelingenlijst" of the main menu: the list as it was left.
void ToonNakomelingenlijst();

}  // namespace pedigree
