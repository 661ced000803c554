#pragma once

// The long-lived forms of the address book and of the purchases and sales
// overview: "Adresboek" (menu and tool button) shows the address list,
// "Overzicht aankopen/verkopen" the overview. Called by the program before
// it starts.

namespace contacts {

void RegistreerContactForms();

}  // namespace contacts
