/*
 * Reads fixed-width angle texts and turns them into grid texts or radians. The conversions all go
 * through DecimaleGraden, which splits the digits and knows no sign; each caller applies the sign
 * itself. Unreadable digits travel up as an empty optional, which the grid functions turn into an
 * empty text and DmsToRadians into an exception. The grid steps are stored as float on purpose, so
 * their order and types decide the last unit.
 */
#include "flightlines/Coordconv.h"

#include <cmath>

#include "platform/db/Errors.h"

namespace flightlines {

namespace {

struct Hoek {
    int d, m, s, t;
};

// Accepts only the digits 0 to 9, so a space or sign inside the group gives nothing, as does a
// text that ends before the group does.
std::optional<int> Groep(const QString& tekst, int vanaf, int lengte) {
    if (tekst.size() < vanaf + lengte) return std::nullopt;
    int waarde = 0;
    for (int i = vanaf; i < vanaf + lengte; ++i) {
        const QChar c = tekst[i];
        if (c < u'0' || c > u'9') return std::nullopt;
        waarde = waarde * 10 + (c.unicode() - u'0');
    }
    return waarde;
}

std::optional<Hoek> LeesHoek(const QString& tekst) {
    // "0612345" splits into 06, 12, 34 and 5, about 6.20958 degrees. Characters after the seventh
    // are ignored, which lets DmsToRadians pass its text with the sign still attached.
    const auto d = Groep(tekst, 0, 2), m = Groep(tekst, 2, 2), s = Groep(tekst, 4, 2), t = Groep(tekst, 6, 1);
    if (!d || !m || !s || !t) return std::nullopt;
    return Hoek{*d, *m, *s, *t};
}

double Graden(const Hoek& h) { return h.d + h.m * (1.0 / 60) + h.s / 3600.0 + h.t / 36000.0; }

// floor(v * 10) * 0.1 kept in single precision, then cut toward zero.
QString GridTekst(float v) {
    // The floor goes down for negatives too: -2.95 becomes -3.0 and so "-3", where a plain cut
    // would give "-2".
    const float tiendes = float(std::floor(double(v) * 10) * 0.1);
    return QString::number(static_cast<long long>(std::trunc(double(tiendes))));
}

}  // namespace

GridXConstanten GridXConstantenVoor(bool engelseEditie) {
    if (engelseEditie) return {-0.58f, 68335.0f, 8535.45f, 130.0f, 140.0f};
    return {6.38f, 122300.0f, 8535.45f, 115.0f, 90.0f};
}

std::optional<double> DecimaleGraden(const QString& hoek) {
    const auto h = LeesHoek(hoek);
    if (!h) return std::nullopt;
    return Graden(*h);
}

// The length test is needed because LeesHoek would also accept a longer text.
bool HoekTekstGeldig(const QString& hoek) { return hoek.isEmpty() || (hoek.size() == 7 && LeesHoek(hoek)); }

QString CoordToGridY(const QString& breedte, const QString& teken) {
    const auto graden = DecimaleGraden(breedte);
    if (!graden) return {};
    const float lat = float(teken == u"-" ? -*graden : *graden);
    // Two steps, each stored in single precision: the product, then the difference.
    const float product = float(double(lat) * 11120);
    // Latitude 52 north gives 578240 - 433461.67 = 144778.33, so "144778".
    const float y = float(double(product) - 433461.6666296);
    return GridTekst(y);
}

QString CoordToGridX(const QString& lengte, const QString& teken, const QString& breedte, bool engelseEditie) {
    const auto lonGraden = DecimaleGraden(lengte);
    const auto latGraden = DecimaleGraden(breedte);
    if (!lonGraden || !latGraden) return {};
    const GridXConstanten c = GridXConstantenVoor(engelseEditie);
    const float lon = float(teken == u"-" ? -*lonGraden : *lonGraden);
    const float lat = float(*latGraden);
    const float l = float(double(lat) - 40);
    float x;
    if (lon > c.ref) {
        // Longitude 7.38 at latitude 50 with the non-English constants: l is 10, f is 8535.45 -
        // 1150 = 7385.45, and one degree east of 6.38 gives about 129685.45, so "129685".
        const float f = float(double(c.f0) - double(l) * c.kEast);
        x = float(double(c.base) + (double(lon) - c.ref) * f);
    } else {
        const float f = float(double(c.f0) - double(l) * c.kWest);
        x = float(double(c.base) - (double(c.ref) - lon) * f);
    }
    return GridTekst(x);
}

double DmsToRadians(const QString& hoekMetTeken) {
    const auto graden = DecimaleGraden(hoekMetTeken);
    if (!graden)
        throw db::ConversionError(db::GeneralError,
                                  QStringLiteral("'%1' is geen geldige hoek (graden, minuten, seconden, tienden)").arg(hoekMetTeken));
    // Degrees per radian as the distance tables have always used it, not 180/pi.
    const double radialen = *graden * (1 / 57.29577951);
    // The sign is the eighth character; a text of just seven digits counts as positive.
    return hoekMetTeken.size() > 7 && hoekMetTeken[7] == u'-' ? -radialen : radialen;
}

// The sign lands where DmsToRadians looks for it only when hoek has exactly seven characters. An
// empty hoek gives a lone sign, which DmsToRadians rejects by throwing.
QString MetTeken(const QString& hoek, const QString& teken) { return hoek + (teken == u"-" ? u'-' : u'+'); }

}  // namespace flightlines
