#pragma once

// The notes window, the ring series, the bulk changes of lofts and
// country codes and the pigeon-code chooser in the program: their
// long-lived forms and the commands that open them.

namespace pigeons {

// Registers fmNotities, fmRingenSeries, fmHoknrsWijzigen,
// fmLandcodesVervangen and fmDuifcodesVervangen with the start. Once made,
// the pigeon form's "Notities" shows the notes window, and the main menu's "Ringenserie
// toevoegen", "Duiven naar ander hok" and "Landcodes vervangen" show their
// forms. Called by the program before it starts.
void RegistreerBulkForms();

// Shows the notes of the current bird of tbDuiven modally.
void ToonNotitiesVenster();

}  // namespace pigeons
