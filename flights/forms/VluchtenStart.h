#pragma once

// The long-lived forms of flights and results in the program and the main
// menu's commands that open them.

namespace flights {

// Registers the forms with the start; once made, "Onderhoud vluchten" shows
// the flights window, "Onderhoud prestaties" result entry and "Losplaatsen
// en afstanden" the release-point window. Called by the program before it starts.
void RegistreerVluchtenForms();

}  // namespace flights
