#pragma once

// The long-lived forms of the pigeon form, the photos and the master lists:
// made at start in this order (fmDuifFoto, fmFotoSelect, fmStamOnd2,
// fmRasOnd, fmToevoegenKleur, fmToevoegenRas, fmToevoegenAdres,
// fmToevoegenLand, fmToevoegenDuifcode) after the data module, and destroyed
// newest first before it.
void MaakStamOnd2Vormen();
void VernietigStamOnd2Vormen();
