#pragma once

// The pedigree print options and the page setup in the program: their
// long-lived forms, and the pedigree screen's and the pigeon file window's
// buttons that show the options.

namespace pedigree {

// Registers FmPrintStOptions, fmKleurDialoog2 and fmPagInst with the start
// and installs the hooks that read and show them.
void RegistreerPrintStForms();
// Removes the hooks again (the forms are gone).
void VerwijderPrintStHaken();

// The options as a settings dialog ("Afdrukmenu" of the pigeon file window
// and, while no print run reads the menu's choice, of the pedigree screen).
void ToonPrintOptiesAlsInstellingen();
}  // namespace pedigree

class TFrmSchermStam;

namespace pedigree {
// The connectors of the layout chosen in the print options (labels in the
// vertical layout) from the box being drawn to its parents' boxes; the
// pedigree screen's DrawVerbindingenPrint.
void DrawVerbindingenVolgensOpties(TFrmSchermStam& s, int x, int y, int h, int generatie);

}  // namespace pedigree
