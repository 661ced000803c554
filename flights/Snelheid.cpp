/*
 * Works out a bird's speed from its clocked time, corrected for the drift of the clock and for
 * neutral periods, and turns times to and from text. Typed times become seconds or a negative code
 * that has its own message. The order of the times is checked by a separate function, which the
 * calculation does not call itself. The calculation then goes from drift to corrected time, takes
 * out the neutral periods and divides the distance by what remains after the release.
 */
#include "flights/Snelheid.h"

#include <cmath>

#include "platform/text/FormatSettings.h"

namespace flights {

namespace {

// Reads two characters from position van; a missing or non-numeric part gives -1, which the range
// checks of the caller refuse.
int Getal(const QString& tekst, int van) {
    bool ok = false;
    const int n = tekst.mid(van, 2).trimmed().toInt(&ok);
    return ok ? n : -1;
}

QString Twee(qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

}  // namespace

// Takes digits without separators: "073015" gives 7 x 3600 + 30 x 60 + 15 = 27015. Seconds are
// read from a text of exactly six characters and are 0 otherwise.
int TijdInSeconden(const QString& tekst, int laagsteUur, int hoogsteUur) {
    const int uren = Getal(tekst, 0);
    if (uren < 0 || uren > 24) return -1;
    // Hour 0 passes whatever the bounds are; hour 24 passes when hoogsteUur allows it, and then
    // with zero minutes and seconds, as 86400.
    if (uren != 0 && (uren < laagsteUur || uren > hoogsteUur)) return -1;
    const int minuten = Getal(tekst, 2);
    if (minuten < 0 || minuten > 59 || (uren == 24 && minuten > 0)) return -2;
    int seconden = 0;
    if (tekst.size() == 6) {
        seconden = Getal(tekst, 4);
        if (seconden < 0 || seconden > 59 || (uren == 24 && seconden > 0)) return -3;
    }
    return uren * 3600 + minuten * 60 + seconden;
}

QString TijdFoutTekst(int code) {
    switch (code) {
        case -1: return QStringLiteral("Onjuiste waarde voor uur");
        case -2: return QStringLiteral("Onjuiste waarde voor minuten");
        default: return QStringLiteral("Onjuiste waarde voor seconden");
    }
}

QString FixedTekst(double waarde, int precisie, int decimalen) {
    if (!std::isfinite(waarde)) return QStringLiteral("0");
    const QString g = QString::number(waarde, 'g', precisie);
    QString s = QString::number(g.toDouble(), 'f', decimalen);
    s.replace(QLatin1Char('.'), text::GetFormatSettings().decimalSeparator);
    return s;
}

// Halves go up, also below zero: -2.5 at 0 decimals gives -2.
double RondAf(double x, int decimalen) {
    const double f = std::pow(10.0, decimalen);
    return std::floor(x * f + 0.5) / f;
}

// The allowed drift in whole seconds for a period in seconds: 86400 gives 71.9997, so 72.
int ToegestaanVerloop(int periode) {
    // The product is held in single precision, as the clock rules were written.
    const float product = static_cast<float>(periode * 0.00083333);
    return static_cast<int>(std::floor(static_cast<double>(product) + 0.5));
}

QString VerloopSoortTekst(VerloopSoort soort) {
    switch (soort) {
        case VerloopSoort::Voor: return QStringLiteral("Voor");
        case VerloopSoort::Achter: return QStringLiteral("Achter");
        default: return {};
    }
}

// The first check that fails decides the message; nullopt means that the order holds.
std::optional<VolgordeFout> ControleerVolgorde(const SnelheidInvoer& in) {
    const QString verloop = QStringLiteral("tsVerloop");
    const QString snelheid = QStringLiteral("tsSnelheid");
    const QString afslag = QStringLiteral("meAfslagtijd");
    const QString constatering = QStringLiteral("meConstateringstijd");
    // With all three clock times 0 the checks against them are skipped; otherwise an afslag of 0
    // would fail against a release after midnight.
    const bool klokdata = in.aanslag != 0 || in.afslag != 0 || in.dlnAfslag != 0;
    if (in.afslag < in.aanslag) return VolgordeFout{QStringLiteral("Afslagtijd valt voor aanslagtijd!"), verloop, afslag};
    if (klokdata && in.afslag < in.lossing)
        return VolgordeFout{QStringLiteral("Lossingstijd valt na afslagtijd!"), verloop, afslag};
    if (klokdata && in.constatering <= in.aanslag)
        return VolgordeFout{QStringLiteral("Constateringstijd valt voor aanslagtijd!"), snelheid, constatering};
    if (klokdata && in.constatering >= in.afslag)
        return VolgordeFout{QStringLiteral("Constateringstijd valt na afslagtijd!"), snelheid, constatering};
    if (in.constatering <= in.lossing)
        return VolgordeFout{QStringLiteral("Constateringstijd valt voor lossingstijd!"), snelheid, constatering};
    return std::nullopt;
}

// The periods must be filled from the front and in order of time, as the loop stops at the first
// one that is empty or starts at or after c. With a period from 79200 to 104400, a c of 108000
// becomes 82800, and a c of 90000 is first moved to 104400 and ends at 79200.
double VerwerkNeutralisatie(double c, const std::array<Neutralisatie, 6>& perioden) {
    double totaal = 0;
    for (const Neutralisatie& p : perioden) {
        if (p.begin >= c) break;
        if (!p.ingevuld) break;
        // A clocking inside the period counts as made at its beginning.
        if (p.eind > c) c = p.eind;
        totaal += p.eind - p.begin;
    }
    return c - totaal;
}

SnelheidUitkomst BerekenSnelheid(const SnelheidInvoer& in) {
    SnelheidUitkomst u;
    const int periode = in.afslag - in.aanslag;
    u.toegestaan = ToegestaanVerloop(periode);
    if (in.dlnAfslag == in.afslag) {
        u.soort = VerloopSoort::Gelijk;
    } else if (in.afslag > in.dlnAfslag) {
        u.soort = VerloopSoort::Achter;
        u.verloop = in.afslag - in.dlnAfslag;
    } else {
        u.soort = VerloopSoort::Voor;
        u.verloop = in.dlnAfslag - in.afslag;
    }
    // Beyond the allowance the two directions differ: with 72 allowed and a drift of 80, Voor
    // counts 72 and Achter counts 80 + 8 = 88.
    if (u.verloop > u.toegestaan)
        u.totaal = u.soort == VerloopSoort::Voor ? u.toegestaan : u.verloop + (u.verloop - u.toegestaan);
    else
        u.totaal = u.verloop;
    // The drift is spread evenly over the period; an empty period gives rate 0 instead of a
    // division by zero.
    const double rate = periode > 0 ? RondAf(static_cast<double>(u.totaal) / periode, 12) : 0.0;
    // A total of 88 over 86400 s, with a clocking 43200 s after aanslag, gives a correction of 44
    // s.
    u.correctie = RondAf((in.constatering - in.aanslag) * rate, 6);
    u.zuiver = u.soort == VerloopSoort::Achter ? in.constatering + u.correctie : in.constatering - u.correctie;
    u.uitslag = VerwerkNeutralisatie(u.zuiver, in.neutralisatie);
    u.vliegtijd = u.uitslag - in.lossing;
    // A correction larger than the margin between release and clocking
    // leaves no flight time: no speed rather than a division by zero.
    if (u.vliegtijd > 0) u.snelheid = in.afstandKm * 1000.0 / u.vliegtijd * 60.0;
    return u;
}

// Brings any time back within one day: 90000.5 gives "01:00:00,500000" and -1 gives
// "23:59:59,000000".
QString ZuivereTijdTekst(double tijd) {
    const double rest = tijd - std::floor(tijd / 86400.0) * 86400.0;
    // Whole microseconds first, so that a fraction never rounds up to 1000000.
    qint64 micro = static_cast<qint64>(std::floor(rest * 1000000.0 + 0.5)) % (86400LL * 1000000LL);
    const qint64 sec = micro / 1000000;
    micro %= 1000000;
    return Twee(sec / 3600) + u':' + Twee(sec / 60 % 60) + u':' + Twee(sec % 60) + u',' +
           QStringLiteral("%1").arg(micro, 6, 10, QLatin1Char('0'));
}

// Cuts the fraction off without rounding: 27015.9 gives "07:30:15".
QString UitslagTijdTekst(double tijd) { return ZuivereTijdTekst(tijd).left(8); }

}  // namespace flights
