#pragma once

// The pigeon records' part of the program's start: their long-lived forms
// and the main menu's commands that open them.

namespace pigeons {

// Registers fmDuiven and fmZoekRing with the start; once made, the main
// menu's "Duifgegevens" and the pigeons tool button open the pigeon file
// window. Called by the program before it starts.
void RegistreerForms();

// "Duifgegevens": prepares the pigeon file window and shows it modally.
void ShowPigeonFile();

}  // namespace pigeons
