#pragma once

// The long-lived forms of flights and results in the program and the main
// menu's commands that open them.

namespace flights {

// Registers the forms with the start; once made, "Onderhoud vluchten" shows
// the flights window, "Onderhoud prestaties" result entry and "Losplaatsen
// en afstanden" the release-point window, "Bladeren per vlucht" and the tool
// button "Prestaties per vlucht" the results per flight, "Bladeren per duif"
// and the pigeon file window's "Prestaties" the results per pigeon. Called by
// the program before it starts.
void RegistreerVluchtenForms();

// The results per pigeon in the given kind (2 main menu, 3 one bird).
void ToonPrestatiesPerDuif(int modus);
// "Prestaties" (kind 3) and "Diagram" (kind 37, the drawn report) of the
// pigeon file window: "Geen duiven gevonden" with an empty selection;
// otherwise the results of the selected bird.
void ToonPrestatiesVanDuiven(int modus = 3);

}  // namespace flights
