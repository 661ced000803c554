#pragma once

// The long-lived forms of the results reports in the program and what opens
// them: "Zoeken beste duiven" and "Kopprijzen hok" of the results menu, and
// "Beste prestaties" of the results-per-pigeon window.

namespace reports {

// Registers the forms with the start. Called by the program before it starts.
void RegistreerRapportForms();

}  // namespace reports
