#pragma once

// The long-lived forms of the competitions and the main-menu items that
// open them: "Competitie WHZB" (seasons 2000 to 2013), "Competitie
// WHZB/TBOTB (2014)" and "Competitie TBOTB (2011-2013)".

namespace competitions {

// Registers the forms with the start. Called by the program before it starts.
void RegistreerCompetitieForms();

}  // namespace competitions
