#pragma once

// The arrival-time table: for a distance and a release time, the time of day
// and the day on which birds flying at a range of speeds reach the loft.

#include <QString>

#include <vector>

namespace flights {

struct AankomstRij {
    int snelheid = 0;  // per minute: metres, or yards in the English edition
    int tijd = 0;      // hh x 10000 + mm x 100 + ss
    int dag = 0;       // counted from day 0, the day number of the release
};

// One row per speed from hoogste down to laagste in steps of 25. afstand is
// in metres or yards, lossing in seconds from 00:00 of day 0.
std::vector<AankomstRij> BerekenAankomstRijen(double afstand, int lossing, int hoogste, int laagste);

// The rows of the metric editions (2300 down to 500 metres per minute) for a
// distance in km, and of the English edition (2500 down to 500 yards per
// minute) for miles and yards.
std::vector<AankomstRij> AankomstRijenMeters(double afstandKm, int lossing);
std::vector<AankomstRij> AankomstRijenYards(int miles, int yards, int lossing);

// "hh:mm:ss" of a Tijd value.
QString AankomstTijdTekst(int tijd);

// A whole number typed in a miles, yards, hours, minutes or seconds edit:
// text that is not a non-negative number, or a value at or above the limit
// (0 = no limit), gives 0.
int LeesGeheel(const QString& tekst, int limiet = 0);

}  // namespace flights

namespace flights {

// Empties the work table "Aankomst" of the data module (making it when the
// start folder lacks it), writes the rows and leaves tbAankomst open on the
// index "Snelheid_Reverse" at its first row.
void SchrijfAankomsten(const std::vector<AankomstRij>& rijen);

}  // namespace flights
