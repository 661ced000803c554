#pragma once

// The pedigree print options and the page setup in the program: their
// long-lived forms, and the pedigree screen's and the pigeon file window's
// buttons that show the options.

namespace pedigree {

// Registers FmPrintStOptions, fmKleurDialoog2 and fmPagInst with the start
// and installs the hooks that read and show them.
void RegistreerPrintStForms();
// The hooks through which the pedigree screen, the preview and the pigeon
// file window read and show FmPrintStOptions (made by the caller).
void InstalleerPrintStHaken();
// Removes the hooks again (the forms are gone).
void VerwijderPrintStHaken();

// The options as a settings dialog ("Afdrukmenu" of the pigeon file window).
void ToonPrintOptiesAlsInstellingen();
// The options as the print menu (print, preview and save shown): the
// modal result is the chosen action, 20, 21 or 22.
int ToonPrintOptiesAlsAfdrukmenu();
}  // namespace pedigree

class TFrmSchermStam;

namespace pedigree {
// The connectors of the layout chosen in the print options (labels in the
// vertical layout) from the box being drawn to its parents' boxes; the
// pedigree screen's DrawVerbindingenPrint.
void DrawVerbindingenVolgensOpties(TFrmSchermStam& s, int x, int y, int h, int generatie);

}  // namespace pedigree
