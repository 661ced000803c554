#pragma once

// The rules of result entry, without widgets: finding or starting a bird's
// result of the current flight, the checks of the clock time and the
// nomination, and the per-level coefficient and ace points.

#include <QString>
#include <functional>
#include <optional>

namespace flights {

// The result of the bird (organ, jaar, ring texts) in the current flight of
// tbVluchten. A pending change of tbPrestats is posted first; a new row
// with nothing typed in it is dropped instead. Found:
// tbPrestats stands on it in edit state (true). Not found: a new result is
// inserted into tbPrestats with the bird's key and the flight's key (false).
// No current flight: nothing happens (false).
bool ZoekOfStartPrestatie(const QString& organ, const QString& jaar, const QString& ring);

// The coefficient of a level: place x 100 / competitors, unrounded; nothing
// unless both are above 0.
std::optional<double> Coefficient(int deelnemers, int plaats);

// Leaving a prize edit: in the Belgian editions PuntenExtra(n) gets the
// coefficient (left as it was when there is none); in the German edition
// Punten(n) gets the ace points (also 0); other editions change nothing.
// The result goes into edit state when a value is written.
void PrijsVerlaten(int niveau);

// A typed clock part is kept when it is empty or a whole number from 0 to
// max; otherwise it becomes "00".
bool KlokdeelGeldig(const QString& tekst, int max);

// The ace points of every result with a ring, level 1 to 16, from its
// prizes and its flight's competing birds, in one transaction. The year
// filter of tbVluchten is switched off and stays off; tbVluchten is left on
// its first flight. voortgang gets each flight's line and each ring.
void BerekenAlleAspunten(const std::function<void(const QString& vlucht, const QString& ring)>& voortgang);

}  // namespace flights
