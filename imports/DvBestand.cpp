/*
 * Reads a results file with fixed columns and imports the results of one breeder from it. LeesDv
 * goes through the lines once to gather flights, breeders and distances, and notes refused flight
 * lines by line number, counted from 1. DvVluchtenVoorFokker puts a chosen breeder's distances
 * into a copy of the flights. ImporteerDv has the kept lines read again, where LeesDvRegel makes a
 * record, a refusal or a skip of each. The two-character flight index ties result and breeder
 * lines to their flight.
 */
#include "imports/DvBestand.h"

#include <QMap>
#include <algorithm>
#include <limits>

#include "imports/Seizoen.h"
#include "imports/Velden.h"

namespace imports {

namespace {

qint64 Getal(const QString& r, int kolom, int breedte) { return LeesGeheel(Kolom(r, kolom, breedte)).Positief(); }

// Birds competing of competition k (1 to 5) in a flight line, and its place
// in a result line: competition 1 is the rightmost field.
int AantalKolom(int k) { return 143 - 14 * (k - 1); }
// The five fields adjoin, five wide: competition 1 starts at column 62, 2 at 57 and 5 at 42, just
// after the flag in column 41.
int PlaatsKolom(int k) { return 62 - 5 * (k - 1); }

// The ring as the breeder's country writes it, looked up among the stored
// birds (see ImporteerDv).
Duifsleutel ZoekRing(const std::function<bool(const Duifsleutel&)>& bestaat, const QString& r, const QString& land, int jaar) {
    const QString hoofd = land.toUpper();
    Duifsleutel d;
    d.jaar = jaar;
    // These countries have a ring of seven characters and no organisation in the line; the country
    // as written is tried in its place. When no such bird is stored the organisation is emptied,
    // and the key goes back without a further lookup.
    if (hoofd == u"NL" || hoofd == u"B" || hoofd == u"PT") {
        d.organ = land;
        d.ring = ZonderSlotspaties(Kolom(r, 14, 7));
        if (!bestaat(d)) d.organ.clear();
        return d;
    }
    const QString organ = ZonderSlotspaties(Kolom(r, 13, 4));
    QString ring = ZonderSlotspaties(Kolom(r, 17, 4));
    while (!ring.isEmpty() && (ring.front() == u' ' || ring.front() == u'0')) ring.remove(0, 1);
    // Tries the ring with ever more leading zeros up to four characters: "0042" was stripped to
    // "42", then "42", "042" and "0042" are looked up. On a hit d keeps the spelling that was
    // found.
    auto zoek = [&](const QString& o) {
        d.organ = o;
        d.ring = ring;
        while (true) {
            if (bestaat(d)) return true;
            if (d.ring.size() >= 4) return false;
            d.ring.prepend(u'0');
        }
    };
    if (zoek(organ)) return d;
    // An organisation of four characters may be stored with a zero in front: "0123" is tried as
    // "00123" too.
    if (organ.size() == 4 && zoek(u'0' + organ)) return d;
    // The failed searches have left a padded ring and perhaps a longer organisation in d, so both
    // are set back to the values from the line.
    d.organ = organ;
    d.ring = ring;
    return d;
}

}  // namespace

DvInhoud LeesDv(const QByteArray& bytes, text::CodePage codePage) {
    DvInhoud uit;
    uit.regels = PlainRegels(bytes, codePage);
    QMap<QString, QString> fokkers;  // by the entry without regard to case
    std::map<QString, size_t> gezien;
    for (int i = 0; i < uit.regels.size(); ++i) {
        const QString& r = uit.regels[i];
        if (r.startsWith(u'0')) {
            const QString index = Kolom(r, 2, 2);
            // Comes before the date check, so a repeated line with a bad date is not refused. An
            // index whose first line was refused is not in gezien, and a later good line can still
            // supply the flight.
            if (gezien.count(index)) continue;
            const std::optional<QDate> datum = MaakDatum(Kolom(r, 5, 2), Kolom(r, 7, 2), Kolom(r, 9, 2));
            if (!datum || IsBlanco(index)) {
                uit.geweigerd[i + 1] = QStringLiteral("Ongeldige vluchtdatum");
                continue;
            }
            BestandVlucht v;
            v.sleutel = index;
            // The line has day, month, year; the key turns them round: "150621" becomes "210615".
            v.flugdatum = Kolom(r, 9, 2) + Kolom(r, 7, 2) + Kolom(r, 5, 2);
            v.datum = *datum;
            v.flugnummer = u'F' + index;
            v.auflassort = ZonderSlotspaties(Kolom(r, 19, 15));
            for (int k = 1; k <= kDvNiveaus; ++k) v.anzahl[size_t(k)] = Getal(r, AantalKolom(k), 5);
            // Noted before the push_back, while the size is still the place the new flight will
            // get.
            gezien[index] = uit.vluchten.size();
            uit.vluchten.push_back(std::move(v));
        } else if (r.startsWith(u'1')) {
            const QString index = Kolom(r, 2, 2), club = Kolom(r, 4, 2), fokker = Kolom(r, 6, 3);
            // The field counts thousandths: "0123456" is 123.456 km.
            const double afstand = double(Getal(r, 27, 7)) * 0.001;
            uit.afstanden[index][club + fokker] = afstand;
            // Each further breeder line of the flight overwrites this, so it is the distance of
            // the last one read until DvVluchtenVoorFokker sets that of the chosen breeder.
            if (auto it = gezien.find(index); it != gezien.end()) uit.vluchten[it->second].entfernung = afstand;
            // DvClub and DvFokkernummer cut this text by position, so the two characters, the
            // separator and the three characters must keep their places.
            const QString entry = club + u'\\' + fokker + u' ' + Kolom(r, 34, 20);
            const QString sleutel = entry.toCaseFolded();
            if (!fokkers.contains(sleutel)) fokkers.insert(sleutel, entry);
        }
    }
    uit.fokkers = fokkers.values();
    return uit;
}

QString DvClub(const QString& fokker) { return fokker.left(2); }
QString DvFokkernummer(const QString& fokker) { return fokker.mid(3, 3); }

std::vector<BestandVlucht> DvVluchtenVoorFokker(const DvInhoud& inhoud, const std::vector<BestandVlucht>& vluchten,
                                                 const QString& club, const QString& fokker) {
    std::vector<BestandVlucht> uit = vluchten;
    for (BestandVlucht& v : uit) {
        // Cleared first, or a breeder without a record for this flight would keep another
        // breeder's distance.
        v.entfernung = 0;
        if (auto f = inhoud.afstanden.find(v.sleutel); f != inhoud.afstanden.end())
            if (auto a = f->second.find(club + fokker); a != f->second.end()) v.entfernung = a->second;
    }
    return uit;
}

GelezenRecord LeesDvRegel(int regel, const QString& r, const DvInhoud& inhoud, const std::vector<BestandVlucht>& vluchten,
                          const Toewijzing& toewijzing, const QString& club, const QString& fokker,
                          const std::function<bool(const Duifsleutel&)>& bestaat) {
    // Must come before the next test, which would pass over a refused "0" line without counting
    // it.
    if (auto it = inhoud.geweigerd.find(regel); it != inhoud.geweigerd.end()) return GelezenRecord::Weiger(it->second);
    if (!r.startsWith(u'2') || Kolom(r, 4, 2) != club || Kolom(r, 6, 3) != fokker) return GelezenRecord::Overslaan();
    const QString index = Kolom(r, 2, 2);
    const auto vlucht =
        std::find_if(vluchten.begin(), vluchten.end(), [&index](const BestandVlucht& v) { return v.sleutel == index; });
    if (vlucht == vluchten.end()) return GelezenRecord::Weiger(QStringLiteral("Vlucht niet gevonden"));
    const QString land = ZonderSlotspaties(Kolom(r, 9, 2));
    int jaar = 0;
    if (!LeesRingJaar(Kolom(r, 11, 2), jaar)) return GelezenRecord::Weiger(QStringLiteral("Ongeldig ringjaar"));
    std::array<qint64, kDvNiveaus + 1> plaats{};
    for (int k = 1; k <= kDvNiveaus; ++k) {
        plaats[size_t(k)] = Getal(r, PlaatsKolom(k), 5);
        // One place above 32767 refuses the whole line, not just that competition.
        if (plaats[size_t(k)] > std::numeric_limits<qint16>::max()) return GelezenRecord::Weiger(QStringLiteral("Ongeldige prijs"));
    }
    const Duifsleutel duif = ZoekRing(bestaat, r, land, jaar);
    PrestatieVelden p;
    p.duif = duif;
    p.datum = vlucht->datum;
    p.code = vlucht->flugnummer;
    p.prijzen = MapNiveaus(toewijzing, kDvNiveaus, [&plaats](int k) { return plaats[size_t(k)]; });
    // The speed is read when the flag in column 41 is "0"; "1234567" then gives 1234.567.
    if (Kolom(r, 41, 1) == u"0") {
        // A speed field that holds no number leaves the stored speed alone.
        const qint64 snelheid = Getal(r, 34, 7);
        if (snelheid > 0) p.snelheid = double(snelheid) * 0.001;
    }
    GelezenRecord uit;
    uit.werk.duif = DuifVelden{duif, std::nullopt, land.isEmpty() ? std::nullopt : std::optional<QString>(land), false};
    uit.werk.prestatie = std::move(p);
    return uit;
}

ImportVerslag ImporteerDv(const DvInhoud& inhoud, const std::vector<BestandVlucht>& vluchten, const QStringList& behouden,
                          const Toewijzing& toewijzing, const QString& club, const QString& fokker,
                          ImportTabellen& tabellen, const Voortgang& voortgang) {
    // Serves to look up birds while the lines are read. The lambdas hold it by reference, so it
    // must live until ImporteerMetVluchten returns.
    ImportSchrijver zoeker(tabellen);
    const auto bestaat = [&zoeker](const Duifsleutel& d) { return zoeker.DuifBestaat(d); };
    return ImporteerMetVluchten(
        vluchten, TempSoort::Dv, behouden, toewijzing, inhoud.regels,
        [&](int regel, const QString& r) { return LeesDvRegel(regel, r, inhoud, vluchten, toewijzing, club, fokker, bestaat); },
        tabellen, voortgang);
}

}  // namespace imports
