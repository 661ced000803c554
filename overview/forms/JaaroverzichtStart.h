#pragma once

// The long-lived forms of the year overview in the program and what opens
// them: "Jaaroverzicht" of the results menu and its tool button; and the
// results graph in the windows that show it.

namespace overview {

// Registers the forms with the start. Called by the program before it starts.
void RegistreerOverzichtForms();

}  // namespace overview
