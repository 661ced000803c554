/*
 * Prints one bird's results as a table in one of four layouts, to a page or as text lines.
 * PrestatiesPerDuif checks the chosen levels, sets up the page with its titles and columns, then
 * walks the results, filling cells by column number and closing each line with uit.Regel. The
 * column count given to the page, the calls of `kolom` and the cells set in the walk must agree
 * for every layout and edition. For the one-level and all-levels layouts a PerDuifTotalen gathers
 * figures during the walk, and PerDuifTotaalRegel makes the closing line from it.
 */
#include "reports/PrestatiesPerDuif.h"

#include <cmath>
#include <functional>

#include "core/Hulpfuncties.h"
#include "core/Pagina.h"
#include "platform/db/Dataset.h"
#include "platform/text/Format.h"
#include "reports/BestePrestaties.h"
#include "reports/RapportHulp.h"

namespace reports {

namespace {

const QString kCoeff = QString::fromUtf8("Co\u00ebff.");

// The fields of one level of a result row, found once per run.
struct NiveauVelden {
    // The pointers are borrowed from the dataset and must not be used after its fields are gone.
    db::Field* prijs = nullptr;
    db::Field* aantal = nullptr;
    db::Field* punten = nullptr;
    db::Field* presPunten = nullptr;
    db::Field* extra = nullptr;
};

// The order must follow the members of NiveauVelden: they share one type, so a swapped pair would
// compile and show figures under the wrong heading.
NiveauVelden Velden(db::Dataset& ds, int n) {
    return {&ds.FieldByName(Niv("Prijs", n)), &ds.FieldByName(Niv("AantalDuiven", n)), &ds.FieldByName(Niv("Punten", n)),
            &ds.FieldByName(Niv("PresPunten", n)), &ds.FieldByName(Niv("PuntenExtra", n))};
}

// The Belgian and French editions show the coefficient where the others
// show performance points.
bool ToontExtra(Edition e) { return IsBelgian(e) || e == Edition::FR; }

// Any padding from AfstandCel is trimmed first, so the text can be aligned anew to the width the
// layout asks for: 9 at one level, 8 at all levels.
QString Afstand(double afstand, Edition e, int breedte) { return Rechts(AfstandCel(afstand, e).trimmed(), breedte); }

// The first six and the last two characters of a date written with four
// year digits ("01-05-2021" gives "01-05-21").
QString KortJaar(const QString& datum) { return datum.size() < 8 ? datum : datum.left(6) + datum.right(2); }

QString Formaat(const char* formaat, double waarde) { return text::FormatFloat(QLatin1String(formaat), waarde); }

}  // namespace

// The flight is counted before the prize test, so a miss raises `vluchten` alone and lowers the
// prize percentage without adding distance.
void PerDuifTotalen::Tel(int prijs, double afstand, Edition editie) {
    ++vluchten;
    if (prijs <= 0) return;
    ++prijzen;
    km += float(afstand);
    if (editie == Edition::EN) {
        // Miles, with the yards in the four decimals.
        const double mijl = std::trunc(afstand);
        mijlen += int(mijl);
        // 123.0456 stands for 123 miles and 456 yards. Rounding is needed because the fraction of
        // a double may come out just below 456. The yards pile up here uncarried;
        // PerDuifTotaalRegel turns them into miles.
        yards += int(std::lround((afstand - mijl) * 10000));
    }
}

QString PerDuifTotaalRegel(const PerDuifTotalen& t, bool een, Edition editie) {
    const bool be = IsBelgian(editie);
    // 3 prizes in 8 flights give 37.50; without flights the percentage is 0 and nothing is
    // divided.
    const float perc = t.vluchten > 0 ? float(t.prijzen) * 100.0f / float(t.vluchten) : 0.0f;
    QString s = (be ? QStringLiteral("Prijzen") : QStringLiteral("Aantal prijzen")) + QStringLiteral(": ") +
                QString::number(t.prijzen) + QStringLiteral("  ") +
                (be ? QStringLiteral("Vluchten") : QStringLiteral("Aantal vluchten")) + QStringLiteral(": ") +
                QString::number(t.vluchten) + QStringLiteral("  Prijsperc.: ") + Formaat("##0.00", perc) + u'%';
    // Carries the yards at 1760 to the mile: 12 miles and 4000 yards become 14:480.
    const QString mijlen = QString::number(t.mijlen + t.yards / 1760) + u':' + QString::number(t.yards % 1760);
    // The all-levels line ends here. Its walk calls Tel but never adds to `punten` or `extra`, so
    // there are no such sums to show.
    if (!een) return editie == Edition::EN ? s + QStringLiteral("   PrKm: ") + mijlen : s;
    s += QStringLiteral("  Punten: ") + Formaat("#####0.00", t.punten);
    // The Dutch one-level layout has no performance column: nothing to total.
    if (be) s += QStringLiteral("  ") + kCoeff + QStringLiteral(": ") + Formaat("####0.00", t.extra);
    else if (editie != Edition::NL) s += QStringLiteral("  Prest.p.: ") + Formaat("#####0.00", t.extra);
    return s + QStringLiteral("   PrKm: ") + (editie == Edition::EN ? mijlen : Formaat("#####0.000", t.km));
}

void PrestatiesPerDuif(const LijstKeuze& keuze, db::Dataset& duif, db::Dataset& prestaties, QStringList* regels,
                       print::Canvas* canvas) {
    ControleerNiveaus(keuze);
    const Edition ed = keuze.editie;
    const bool be = IsBelgian(ed), nl = ed == Edition::NL, extra = ToontExtra(ed);
    const bool metTotaal = keuze.soort == Lijst::Een || keuze.soort == Lijst::Alle;
    const bool acht = keuze.soort == Lijst::Acht;
    const int aantal = keuze.Aantal();

    // These counts must equal the number of `kolom` calls below. The grids have two leading
    // columns and three per level in the Belgian editions (14 or 26), and three leading columns
    // and two per level in the others (11 or 19). Their second heading line is needed because the
    // level name stands above the column names.
    int kolommen = 11, font = 9, kopRegels = metTotaal ? 1 : 2;
    if (keuze.soort == Lijst::Een) kolommen = nl ? 11 : 10;
    else if (!metTotaal) kolommen = be ? 2 + 3 * aantal : 3 + 2 * aantal;
    if (acht && be) font = 7;
    core::TPagina pagina(acht ? 1 : 0, kolommen, font, kopRegels, canvas);

    // Without a current bird the second title is left out and the ring text stays empty, but the
    // results are walked all the same.
    const bool opDuif = duif.Active() && !duif.IsEmpty();
    const QString ringTekst = opDuif ? duif.FieldByName("DuifRingTot").AsString() : QString();
    const QString scheiding = metTotaal ? QStringLiteral(" ") : QStringLiteral("  ");
    pagina.SetTitel1(QStringLiteral("Prestaties per duif"));
    pagina.SetGroteTitel(1);
    if (opDuif)
        pagina.SetTitel2(duif.FieldByName("Land").AsString() + scheiding + ringTekst + scheiding +
                         duif.FieldByName("Duifnaam").AsString());
    if (keuze.soort == Lijst::Een)
        pagina.SetTitel3(QStringLiteral("Niveau: ") + keuze.namen[size_t(keuze.niveaus[0])]);
    else if (keuze.soort == Lijst::Alle)
        pagina.SetTitel3(QStringLiteral("Niveau: Alle"));

    int k = 0;
    // Numbers the columns in the order of the calls, so moving a call also moves the cell number
    // the walk has to use. After a call `k` is the column just made. The flag `scheiding` hides
    // the title separator of the same name outside.
    auto kolom = [&pagina, &k](int breedte, const QString& kop1, const QString& kop2 = {}, bool scheiding = true) {
        pagina.SetKolom(++k, breedte, kop1, kop2, scheiding);
    };
    switch (keuze.soort) {
        case Lijst::Een:
            kolom(3, "Vlu");
            kolom(11, "Vluchtdatum");
            kolom(20, "Losplaats");
            kolom(4, "Get");
            kolom(5, "Prijs");
            kolom(6, "Aantal");
            kolom(9, "Afstand");
            kolom(8, "Snelheid");
            kolom(8, "Punten");
            // The walk makes the same choice for cells 10 and 11: wind and temperature for the
            // Dutch edition, a single points column for the others.
            if (nl) {
                kolom(4, "Wind");
                kolom(4, "Temp.");
            } else {
                kolom(8, be ? kCoeff : QStringLiteral("Prest.p."));
            }
            break;
        case Lijst::Alle:
            kolom(3, "Vlu");
            kolom(10, "Vluchtdatum");
            kolom(20, "Losplaats");
            kolom(8, "Niveau");
            kolom(3, "Get");
            kolom(5, "Prijs");
            kolom(6, "Aantal");
            kolom(8, "Afstand");
            kolom(8, "Snelheid");
            kolom(8, "Punten");
            kolom(be ? 5 : 8, be ? kCoeff : QStringLiteral("Prest.p."));
            break;
        case Lijst::Vier:
        case Lijst::Acht:
            if (be) {
                // The eight-level form shows each coefficient whole in five
                // places; the release point gives up three to keep the page.
                kolom(8, {}, "Vluchtdatum");
                kolom(acht ? 8 : 11, {}, "Losplaats");
            } else {
                kolom(acht ? 3 : 6, {}, "Vlucht");
                kolom(acht ? 8 : 11, {}, "Vluchtdatum");
                kolom(acht ? 15 : 17, {}, "Losplaats");
            }
            for (int i = 0; i < aantal; ++i) {
                kolom(be ? 4 : 5, keuze.namen[size_t(keuze.niveaus[size_t(i)])], "Prijs");
                // Must follow directly on the "Prijs" column, while `k` still points at it; that
                // column alone carries the level name, the ones after it have an empty first
                // heading.
                pagina.SetKopBreedte(k, 8);
                kolom(be ? 5 : 6, {}, "Aantal", false);
                if (be) kolom(5, {}, kCoeff, false);
            }
            break;
    }

    LijstUitvoer uit(pagina, regels, metTotaal ? 3 : 2, kopRegels, QStringLiteral("Veldrinax_Prestaties_") + ringTekst);
    PerDuifTotalen totaal;
    if (prestaties.Active()) {
        db::ControlsDisabledGuard stil(prestaties);
        // Seventeen entries, so that levels 1 to 16 index directly; slot 0 keeps its null pointers
        // and is not read in the all-levels walk.
        std::array<NiveauVelden, 17> niv{};
        for (int n = 1; n <= 16; ++n) niv[size_t(n)] = Velden(prestaties, n);
        db::Field& code = prestaties.FieldByName("Vluchtcode");
        db::Field& datum = prestaties.FieldByName("Vluchtdatum");
        db::Field& losplaats = prestaties.FieldByName("Losplaats");
        db::Field& getekende = prestaties.FieldByName("Getekende");
        db::Field& afstand = prestaties.FieldByName("Afstand");
        db::Field& snelheid = prestaties.FieldByName("Snelheid");
        db::Field& wind = prestaties.FieldByName("Windrichting");
        db::Field& temperatuur = prestaties.FieldByName("Temperatuur");
        // The last column of the one-level and all-levels layouts.
        auto laatste = [&](const NiveauVelden& v, int precisie) {
            // `precisie` also tells the layouts apart: 8 comes from the one-level layout and makes
            // the last argument 8, while the 7 of the all-levels layout makes it 5. Editions
            // without a coefficient show whole performance points instead.
            return extra ? VastCel(v.extra->AsFloat(), precisie, 2, precisie == 8 ? 8 : 5) : HeelCel(v.presPunten->AsInteger(), 5);
        };
        for (prestaties.First(); !prestaties.Eof(); prestaties.Next()) {
            const QDate d = datum.AsDate();
            const double km = afstand.AsFloat();
            switch (keuze.soort) {
                case Lijst::Een: {
                    const NiveauVelden& v = niv[size_t(keuze.niveaus[0])];
                    const int prijs = v.prijs->AsInteger();
                    pagina.SetCel(1, code.AsString());
                    pagina.SetCel(2, KorteDatum(d));
                    pagina.SetCel(3, losplaats.AsString());
                    pagina.SetCel(4, HeelCel(getekende.AsInteger(), 4));
                    pagina.SetCel(5, HeelCel(prijs, 5));
                    pagina.SetCel(6, HeelCel(v.aantal->AsInteger(), 6));
                    pagina.SetCel(7, Afstand(km, ed, 9));
                    pagina.SetCel(8, VastCel(snelheid.AsFloat(), 8, 3, 8));
                    pagina.SetCel(9, VastCel(v.punten->AsFloat(), 8, 2, 8));
                    if (nl) {
                        pagina.SetCel(10, wind.AsString());
                        // An empty field gives an empty cell, so that it is not read as a measured
                        // 0 degrees.
                        pagina.SetCel(11, temperatuur.IsNull() ? QString() : QString::number(temperatuur.AsInteger()));
                    } else {
                        pagina.SetCel(10, laatste(v, 8));
                    }
                    // Each result counts as a flight here, without the test on the number of birds
                    // that the all-levels layout makes.
                    totaal.Tel(prijs, km, ed);
                    totaal.punten += float(v.punten->AsFloat());
                    // Adds the same field that `laatste` shows, so the total matches its column.
                    // The Dutch edition has no such column and adds nothing.
                    if (extra) totaal.extra += float(v.extra->AsFloat());
                    else if (!nl) totaal.extra += float(v.presPunten->AsInteger());
                    uit.Regel();
                    break;
                }
                case Lijst::Alle:
                    for (int n = 1; n <= 16; ++n) {
                        const NiveauVelden& v = niv[size_t(n)];
                        const int deelnemers = v.aantal->AsInteger();
                        // A level the bird did not compete at gives no line and no count. A flight
                        // with birds at three levels gives three lines and adds 3 to `vluchten`.
                        if (deelnemers <= 0) continue;
                        const int prijs = v.prijs->AsInteger();
                        const QString& naam = keuze.namen[size_t(n)];
                        pagina.SetCel(1, code.AsString());
                        pagina.SetCel(2, KorteDatum(d));
                        pagina.SetCel(3, losplaats.AsString());
                        // A level without a name is shown by its number.
                        pagina.SetCel(4, naam.isEmpty() ? QString::number(n) : naam);
                        pagina.SetCel(5, HeelCel(getekende.AsInteger(), 3));
                        pagina.SetCel(6, HeelCel(prijs, 5));
                        pagina.SetCel(7, Rechts(QString::number(deelnemers), 6));
                        pagina.SetCel(8, Afstand(km, ed, 8));
                        pagina.SetCel(9, VastCel(snelheid.AsFloat(), 8, 3, 8));
                        pagina.SetCel(10, VastCel(v.punten->AsFloat(), 8, 2, 8));
                        pagina.SetCel(11, laatste(v, 7));
                        totaal.Tel(prijs, km, ed);
                        uit.Regel();
                    }
                    break;
                case Lijst::Vier:
                case Lijst::Acht: {
                    // The leading columns differ by edition, so the cells are counted up in the
                    // order in which the columns were set up.
                    int c = 0;
                    if (be) {
                        // The ten characters of the full date become eight, the width of this
                        // column: "01/05/2021" gives "01/05/21".
                        pagina.SetCel(++c, KortJaar(text::FormatDate(QStringLiteral("dd/mm/yyyy"), d)));
                        pagina.SetCel(++c, losplaats.AsString());
                    } else {
                        pagina.SetCel(++c, code.AsString());
                        // A null date becomes an empty text, which KortJaar passes through
                        // unchanged because it is shorter than eight characters.
                        pagina.SetCel(++c, acht ? KortJaar(core::IsNulDatum(d) ? QString() : core::DateToDatumText(d)) : KorteDatum(d));
                        pagina.SetCel(++c, losplaats.AsString());
                    }
                    for (int i = 0; i < aantal; ++i) {
                        // Follows the order of the chosen levels, as the headings do, so a figure
                        // stands under its own level name.
                        const NiveauVelden& v = niv[size_t(keuze.niveaus[size_t(i)])];
                        pagina.SetCel(++c, HeelCel(v.prijs->AsInteger(), be ? 4 : 5));
                        pagina.SetCel(++c, HeelCel(v.aantal->AsInteger(), be ? 5 : 6));
                        if (be) pagina.SetCel(++c, VastCel(v.extra->AsFloat(), 5, 2, 5));
                    }
                    uit.Regel();
                    break;
                }
            }
        }
        prestaties.First();
    }
    // With a closed results dataset the walk is skipped and the totals line shows zeros. The grids
    // have no totals and pass an empty text.
    uit.Einde(metTotaal ? PerDuifTotaalRegel(totaal, keuze.soort == Lijst::Een, ed) : QString());
}

}  // namespace reports
