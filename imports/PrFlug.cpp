/*
 * Reads a results file with fixed columns in two steps. LeesPrFlug collects one flight per date
 * from the "P" lines and keeps all lines; ImporteerPrFlug has those lines read again, and
 * LeesPrFlugRegel turns a "T" line into a bird and its prizes. The steps meet in the date key,
 * built alike from columns 3 to 8 of both kinds of line, and in the numbers of refused lines,
 * counted from 1.
 */
#include "imports/PrFlug.h"

#include <algorithm>
#include <limits>

#include "imports/Seizoen.h"
#include "imports/Velden.h"

namespace imports {

namespace {

constexpr int kMaxVluchten = 999;

// A count, distance or prize: a number, or 0 when the field holds none.
qint64 Getal(const QString& r, int kolom, int breedte) { return LeesGeheel(Kolom(r, kolom, breedte)).Positief(); }

// The date key "yymmdd" of a line: columns 7-8, 5-6 and 3-4.
QString DatumSleutel(const QString& r) { return Kolom(r, 7, 2) + Kolom(r, 5, 2) + Kolom(r, 3, 2); }

// Day, month, year: "150621" is 15 June of year 21, for which DatumSleutel gives "210615".
std::optional<QDate> RegelDatum(const QString& r) { return MaakDatum(Kolom(r, 3, 2), Kolom(r, 5, 2), Kolom(r, 7, 2)); }

QString ZonderVoorloopSpaties(const QString& t) {
    qsizetype i = 0;
    while (i < t.size() && t[i] == u' ') ++i;
    return t.mid(i);
}

}  // namespace

PrFlugInhoud LeesPrFlug(const QByteArray& bytes, text::CodePage codePage) {
    PrFlugInhoud uit;
    uit.regels = PlainRegels(bytes, codePage);
    std::map<QString, size_t> gezien;
    for (int i = 0; i < uit.regels.size(); ++i) {
        const QString& r = uit.regels[i];
        if (!r.startsWith(u'P')) continue;
        const std::optional<QDate> datum = RegelDatum(r);
        if (!datum) {
            uit.geweigerd[i + 1] = QStringLiteral("Ongeldige vluchtdatum");
            continue;
        }
        const QString sleutel = DatumSleutel(r);
        // Tested before the limit, so that with a full list a line for a known date is passed over
        // and just a new date is refused.
        if (gezien.count(sleutel)) continue;
        if (int(uit.vluchten.size()) >= kMaxVluchten) {
            uit.geweigerd[i + 1] = QStringLiteral("Te veel vluchten in het bestand");
            continue;
        }
        BestandVlucht v;
        v.sleutel = v.flugdatum = sleutel;
        v.datum = *datum;
        // Numbered by place among the accepted flights, from 1; refused and repeated lines use up
        // no number.
        v.flugnummer = PrFlugNummer(int(uit.vluchten.size()) + 1);
        v.auflassort = ZonderSlotspaties(Kolom(r, 9, 15));
        v.entfernung = double(Getal(r, 37, 4));
        // The four counts stand 17 columns apart, at 27, 44, 61 and 78.
        v.anzahl[1] = Getal(r, 27, 5);
        v.anzahl[2] = Getal(r, 44, 5);
        v.anzahl[3] = Getal(r, 61, 5);
        v.anzahl[4] = Getal(r, 78, 5);
        gezien[sleutel] = uit.vluchten.size();
        uit.vluchten.push_back(std::move(v));
    }
    return uit;
}

GelezenRecord LeesPrFlugRegel(int regel, const QString& r, const std::vector<BestandVlucht>& vluchten,
                              const std::map<int, QString>& geweigerd, const Toewijzing& toewijzing) {
    // Must precede the test for "T", which would skip a refused "P" line without counting it.
    if (auto it = geweigerd.find(regel); it != geweigerd.end()) return GelezenRecord::Weiger(it->second);
    if (!r.startsWith(u'T')) return GelezenRecord::Overslaan();
    if (!RegelDatum(r)) return GelezenRecord::Weiger(QStringLiteral("Ongeldige vluchtdatum"));
    const QString sleutel = DatumSleutel(r);
    const auto vlucht = std::find_if(vluchten.begin(), vluchten.end(), [&](const BestandVlucht& v) { return v.sleutel == sleutel; });
    // Also the outcome for a result whose date had its flight line refused, for instance beyond
    // the flight limit.
    if (vlucht == vluchten.end()) return GelezenRecord::Weiger(QStringLiteral("Vlucht niet gevonden"));

    Duifsleutel duif;
    QString jaar;
    // A "0" in column 9 marks the form with an organisation: organisation in 9 to 13, year in 14
    // and 15, ring in 16 to 19. Otherwise the year is in 10 and 11, the ring in 12 to 18, and the
    // organisation stays empty. Column 20 is free for the sex in both.
    if (Kolom(r, 9, 1) == u"0") {
        duif.organ = ZonderSlotspaties(Kolom(r, 9, 5));
        jaar = Kolom(r, 14, 2);
        duif.ring = ZonderVoorloopSpaties(ZonderSlotspaties(Kolom(r, 16, 4)));
    } else {
        jaar = Kolom(r, 10, 2);
        duif.ring = ZonderVoorloopSpaties(ZonderSlotspaties(Kolom(r, 12, 7)));
    }
    if (!LeesRingJaar(jaar, duif.jaar)) return GelezenRecord::Weiger(QStringLiteral("Ongeldig ringjaar"));

    std::array<qint64, kPrFlugNiveaus + 1> prijs{};
    for (int k = 1; k <= kPrFlugNiveaus; ++k) {
        // Five columns per competition: the first starts at 21, the second at 26.
        prijs[size_t(k)] = Getal(r, 16 + 5 * k, 5);
        // A prize above 32767 refuses the whole line, before anything of the result is built.
        if (prijs[size_t(k)] > std::numeric_limits<qint16>::max()) return GelezenRecord::Weiger(QStringLiteral("Ongeldige prijs"));
    }

    PrestatieVelden p;
    p.duif = duif;
    p.datum = vlucht->datum;
    p.code = vlucht->flugnummer;
    p.prijzen = MapNiveaus(toewijzing, kPrFlugNiveaus, [&prijs](int k) { return prijs[size_t(k)]; });
    // The file's sex letter: "W" a hen, any other (a lower-case "w" too) a cock.
    const QString geslacht = Kolom(r, 20, 1) == u"W" ? QStringLiteral("V") : QStringLiteral("M");
    GelezenRecord uit;
    // The country stays unset, as none is read from the line.
    uit.werk.duif = DuifVelden{duif, geslacht, std::nullopt, false};
    uit.werk.prestatie = std::move(p);
    return uit;
}

ImportVerslag ImporteerPrFlug(const PrFlugInhoud& inhoud, const std::vector<BestandVlucht>& vluchten,
                              const QStringList& behouden, const Toewijzing& toewijzing, ImportTabellen& tabellen,
                              const Voortgang& voortgang) {
    // The same flights go to the line reader and to ImporteerMetVluchten, so the date and code put
    // in a result are those of the list handed over here.
    return ImporteerMetVluchten(
        vluchten, TempSoort::PrFlug, behouden, toewijzing, inhoud.regels,
        [&](int regel, const QString& r) { return LeesPrFlugRegel(regel, r, vluchten, inhoud.geweigerd, toewijzing); },
        tabellen, voortgang);
}

}  // namespace imports
