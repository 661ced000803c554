#pragma once

// The long-lived forms of breeding in the program and the main menu's
// commands that open them.

namespace breeding {

// Registers the forms with the start; once made, "Bepaling koppeldatum",
// "Bladeren koppels en kweek" (and the tool button "Bladeren koppels en
// kweek"), "Onderhoud kweek", "Toevoegen jonge duiven", "Zoeken jonge duif
// in kweekbestand", "Copieer kweekjaar", "Koppellijst", "Lijst kweek per
// ronde" and "Koppelkaartjes voor broedbakken" show their forms. Called by the program
// before it starts.
void RegistreerKweekForms();

// "Onderhoud kweek": the pair table on the first pair of the owner's
// breeding year (where it was when the year has none), then the round form.
void ToonOnderhoudKweek();

}  // namespace breeding
