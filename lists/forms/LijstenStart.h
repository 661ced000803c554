#pragma once

// The long-lived forms of the pigeon lists in the program and what opens
// them: the list items of the pigeon and breeding menus, and the pigeon
// window's brothers-and-sisters button, which shows its list in the viewer.

class TfmDuiven;

namespace lists {

// Registers the forms with the start. Called by the program before it starts.
void RegistreerLijstForms();

// The results of the brothers and sisters of the pigeon window's bird in the
// list viewer, its ring text as the caption.
void ToonBroersZusters();

}  // namespace lists
