#pragma once

// The pigeon form, the photos and the master lists in the program: their
// long-lived forms and the main-menu items that open the master lists.

class TfmHoofdScherm;

namespace pigeons {

// Registers fmDuifFoto, fmFotoSelect, fmStamOnd2, fmRasOnd and the add
// dialogs with the start. Once made, the main menu's "Landencodes",
// "Rassen", "Duifkleuren" and "Duifcodes" open their lists. Called by the
// program before it starts.
void RegistreerStamOnd2Forms();

}  // namespace pigeons

// Makes the same forms at once, in the start's order, and destroys them
// newest first (for a program or test that does not run the start).
void MaakStamOnd2Vormen();
void VernietigStamOnd2Vormen();

// Connects the main menu's master-list items: the lists of countries,
// colours and codes are made for one showing, the breeds list is the
// long-lived fmRasOnd. The connections go with fmRasOnd.
void KoppelStamlijstMenu(TfmHoofdScherm& hoofdScherm);
