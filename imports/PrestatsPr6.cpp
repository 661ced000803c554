/*
 * Turns the lines of a fixed-column text file into records for the shared import run, mapping the
 * file's eight levels onto the owner's levels. LeesPrestatsRecord reads and checks one line
 * without touching a table, so a refused line has written nothing. ImporteerPrestatsPr6 passes it
 * as the reader to ImporteerRecords, which does the writing. Splitting the lines, finding the
 * header and cutting out the level names use the same functions as the season files: PlainRegels,
 * HeaderIndex and NiveauNamen.
 */
#include "imports/PrestatsPr6.h"

#include "imports/Seizoen.h"
#include "imports/Velden.h"

namespace imports {

namespace {

// Prize, birds competing and points of file level n: columns 15n + 51,
// widths 4, 5 and 6.
int NiveauKolom(int n, int deel) {
    // The offsets are the running sums of the widths in NiveauBreedte, so both tables must change
    // together. Level 1 has columns 66 to 69, 70 to 74 and 75 to 80, and level 2 starts at 81.
    static constexpr int kBegin[] = {0, 4, 9};
    return 15 * n + 51 + kBegin[deel];
}
int NiveauBreedte(int deel) {
    static constexpr int kBreedte[] = {4, 5, 6};
    return kBreedte[deel];
}

}  // namespace

QStringList LeesPrestatsRegels(const QByteArray& bytes, text::CodePage codePage) { return PlainRegels(bytes, codePage); }

int PrestatsHeader(const QStringList& regels) { return HeaderIndex(regels); }

QStringList PrestatsNiveauNamen(const QString& header) { return NiveauNamen(header, kPrestatsNiveaus); }

GelezenRecord LeesPrestatsRecord(const QString& r, const Toewijzing& toewijzing) {
    const auto weiger = GelezenRecord::Weiger;
    if (r.startsWith(u';') || r.startsWith(u'#')) return GelezenRecord::Overslaan();
    // Any other line is a record: a blank one holds none of its fields.
    if (IsBlanco(ZonderSlotspaties(r))) return weiger(QStringLiteral("Lege regel"));
    Duifsleutel duif;
    duif.organ = ZonderSlotspaties(Kolom(r, 1, 5));
    if (!LeesRingJaar(Kolom(r, 6, 2), duif.jaar)) return weiger(QStringLiteral("Ongeldig ringjaar"));
    duif.ring = ZonderSlotspaties(Kolom(r, 8, 7));

    // The date stands as year, month, day in two columns each, while MaakDatum takes day, month,
    // year.
    const std::optional<QDate> datum = MaakDatum(Kolom(r, 19, 2), Kolom(r, 17, 2), Kolom(r, 15, 2));
    if (!datum) return weiger(QStringLiteral("Ongeldige vluchtdatum"));
    const Decimaal afstand = LeesDecimaal(Kolom(r, 46, 7));
    if (afstand.soort == Decimaal::Fout) return weiger(QStringLiteral("Ongeldige afstand"));
    const Decimaal snelheid = LeesDecimaal(Kolom(r, 53, 7));
    if (snelheid.soort == Decimaal::Fout) return weiger(QStringLiteral("Ongeldige snelheid"));

    // The three values of every mapped file level; the others are not read.
    std::array<std::array<qint64, 3>, kPrestatsNiveaus + 1> waarden{};
    for (int n = 1; n <= kPrestatsNiveaus; ++n) {
        // An unmapped level may hold anything; a malformed number in a mapped one refuses the
        // whole line.
        if (toewijzing[size_t(n)] < 1) continue;
        for (int deel = 0; deel < 3; ++deel) {
            const Geheel g = LeesGeheel(Kolom(r, NiveauKolom(n, deel), NiveauBreedte(deel)));
            if (g.soort == Geheel::Fout) return weiger(QStringLiteral("Ongeldig getal in niveau %1").arg(n));
            waarden[size_t(n)][size_t(deel)] = g.Positief();
        }
    }
    VluchtVelden v;
    v.datum = *datum;
    v.code = ZonderSlotspaties(Kolom(r, 21, 3));
    v.losplaats = ZonderSlotspaties(Kolom(r, 24, 20));
    if (afstand.IsOk() && afstand.waarde > 0) v.afstand = afstand.waarde * 0.001;
    const QString wind = Kolom(r, 44, 2);
    // Two blanks leave both fields unset, so the stored wind stays. Any other value also replaces
    // a stored description.
    if (wind != u"  ") v.windrichting = v.windomschrijving = ZonderSlotspaties(wind);
    // deel 0 is the prize, 1 the birds competing and 2 the points.
    auto niveau = [&waarden](int deel) {
        return [&waarden, deel](int n) { return waarden[size_t(n)][size_t(deel)]; };
    };
    v.aantallen = MapNiveaus(toewijzing, kPrestatsNiveaus, niveau(1));

    PrestatieVelden p;
    p.duif = duif;
    p.datum = v.datum;
    p.code = v.code;
    if (snelheid.IsOk() && snelheid.waarde > 0) p.snelheid = snelheid.waarde * 0.001;
    p.prijzen = MapNiveaus(toewijzing, kPrestatsNiveaus, niveau(0));
    p.punten = MapNiveaus(toewijzing, kPrestatsNiveaus, niveau(2));

    GelezenRecord uit;
    uit.werk.duif = DuifVelden{duif, std::nullopt, std::nullopt, false};
    uit.werk.vlucht = std::move(v);
    uit.werk.prestatie = std::move(p);
    return uit;
}

ImportVerslag ImporteerPrestatsPr6(const QStringList& regels, const Toewijzing& toewijzing, ImportTabellen& tabellen,
                                   const Voortgang& voortgang) {
    return ImporteerRecords(
        regels, [&](int, const QString& r) { return LeesPrestatsRecord(r, toewijzing); }, tabellen, voortgang);
}

}  // namespace imports
