#pragma once

// The long-lived forms of the results reports per pigeon and per flight, of
// removing results and of the race entry sheet, and what opens them: the
// print buttons and "Diagram" of the results windows, "Diagram" of the
// pigeon window, the menu items of "Verwijderen prestaties" and "Race
// Sheet" of result entry.

namespace reports {

// Registers the forms with the start (called with the other report forms).
void RegistreerResultaatForms();

}  // namespace reports
