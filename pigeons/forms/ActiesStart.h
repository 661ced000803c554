#pragma once

namespace pigeons {

// Registers the bulk pigeon-code form and the copy dialog with the start;
// the bulk form connects its main-menu item when it is made.
void RegistreerActieForms();

// What the main menu's "Toevoegen/verwijderen duifcodes" does.
void ToonDfcToev();

}  // namespace pigeons
