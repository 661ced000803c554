#pragma once

// The arithmetic of the speed calculation: the time parser of the masked
// time fields, the clock variation against the master clock with its
// tolerance and penalty, the overnight neutralisation and the speed in
// metres per minute. All times are whole seconds counted from 00:00 of
// day 0 (day x 86400 + time of day).

#include <QString>

#include <array>
#include <optional>

namespace flights {

// Seconds since midnight of a time field's text: "hhmm" or "hhmmss" (a
// leading blank in the hour is allowed). Hour 0 is always accepted, other
// hours only between laagsteUur and hoogsteUur and never above 24; 24 only
// as 24:00(:00). Gives -1 for a bad hour, -2 for bad minutes, -3 for bad
// seconds.
int TijdInSeconden(const QString& tekst, int laagsteUur, int hoogsteUur);

// The message of a negative TijdInSeconden result (-1, -2, -3).
QString TijdFoutTekst(int code);

// A number in fixed notation: rounded to `precisie` significant digits, then
// shown with `decimalen` decimals and the program's decimal separator.
QString FixedTekst(double waarde, int precisie, int decimalen);

// floor(x x 10^n + 0.5) x 10^-n
double RondAf(double x, int decimalen);

// The clock allowance: about 3 seconds per hour of clocking period.
int ToegestaanVerloop(int periode);

enum class VerloopSoort { Gelijk, Voor, Achter };
QString VerloopSoortTekst(VerloopSoort soort);  // "", "Voor", "Achter"

struct Neutralisatie {
    int begin = 0;           // seconds from day 0
    int eind = 0;
    bool ingevuld = false;   // neither the begin nor the end field reads "0000"
};

struct SnelheidInvoer {
    double afstandKm = 0;
    int lossing = 0;
    int aanslag = 0;         // master clock set
    int afslag = 0;          // master clock stop
    int dlnAfslag = 0;       // participant's clock at the stop
    int constatering = 0;    // clocking
    std::array<Neutralisatie, 6> neutralisatie{};
};

// The first order check that fails: the message, and the page and the field
// that the form shows.
struct VolgordeFout {
    QString melding;
    QString pagina;  // "tsSnelheid" or "tsVerloop"
    QString veld;
};
std::optional<VolgordeFout> ControleerVolgorde(const SnelheidInvoer& in);

// Takes the neutralisation periods out of the corrected clocking time c.
double VerwerkNeutralisatie(double c, const std::array<Neutralisatie, 6>& perioden);

struct SnelheidUitkomst {
    int verloop = 0;          // V
    int toegestaan = 0;       // A
    int totaal = 0;           // T, with the penalty
    VerloopSoort soort = VerloopSoort::Gelijk;
    double correctie = 0;     // L
    double zuiver = 0;        // corrected clocking time before neutralisation
    double uitslag = 0;       // after neutralisation
    double vliegtijd = 0;     // uitslag - release, seconds
    double snelheid = 0;      // metres per minute; 0 when the flight time is not positive
};

// The calculation after the order checks.
SnelheidUitkomst BerekenSnelheid(const SnelheidInvoer& in);

// Time of day of a time in seconds: "hh:mm:ss,uuuuuu" and "hh:mm:ss".
QString ZuivereTijdTekst(double tijd);
QString UitslagTijdTekst(double tijd);

}  // namespace flights
