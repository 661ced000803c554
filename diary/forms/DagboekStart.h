#pragma once

// The long-lived forms of the diary in the program: the diary window opens
// from the main menu's "Dagboek", the tool button "Dagboek", a double click
// in the main window's open entries and the pigeon form's diary page; the
// categories window from "Dagboek categorieën". Called by the program
// before it starts.

namespace diary {

void RegistreerDagboekForms();

// Opens the diary window on today with every status (the main menu).
void ToonDagboekVandaag();

}  // namespace diary
