#pragma once

// The pigeon form, the photos and the master lists in the program: their
// long-lived forms and the main-menu items that open the master lists.

class TfmHoofdScherm;

// Makes the long-lived forms in their start order (fmDuifFoto,
// fmFotoSelect, fmStamOnd2, fmRasOnd, fmToevoegenKleur, fmToevoegenRas,
// fmToevoegenAdres, fmToevoegenLand, fmToevoegenDuifcode); the data module
// must exist. Destroying them goes newest first.
void MaakStamOnd2Vormen();
void VernietigStamOnd2Vormen();

// The main menu's "Landencodes", "Rassen", "Duifkleuren" and "Duifcodes":
// the lists of countries, colours and codes are made for one showing, the
// breeds list is the long-lived fmRasOnd.
void KoppelStamlijstMenu(TfmHoofdScherm& hoofdScherm);
