/*
 * Computes average results per pigeon over a period and prints them as a report or returns it as
 * text lines. ZoekBesteDuiven checks the criteria, empties a work table, walks the result rows
 * between two dates and adds each accepted row to a running total, which becomes one table row
 * when the pigeon changes. There is a single running total, so the walk has to deliver the rows of
 * one pigeon next to each other. DrukBesteDuiven reads its figures from that table and uses the
 * criteria just for the titles, so the search has to run first.
 */
#include "reports/BesteDuiven.h"

#include <stdexcept>

#include "core/Hulpfuncties.h"
#include "core/Pagina.h"
#include "platform/db/Dataset.h"
#include "platform/db/TableFile.h"
#include "reports/RapportHulp.h"
#include "reports/ResultatenWandeling.h"

namespace reports {

namespace {

// Spaces around the number are accepted, so " 12 " gives 12, while "" and "12,5" are refused. On
// refusal waarde keeps what it had.
bool HeelGetal(const QString& tekst, int* waarde = nullptr) {
    bool goed = false;
    const int w = tekst.trimmed().toInt(&goed);
    if (goed && waarde) *waarde = w;
    return goed;
}

// Text that is no whole number gives 0, so the criteria must have passed ControleerCriteria before
// their limits are read through this.
int Getal(const QString& tekst) {
    int w = 0;
    HeelGetal(tekst, &w);
    return w;
}

QChar EersteHoofdletter(const QString& tekst) { return tekst.isEmpty() ? QChar() : tekst.at(0).toUpper(); }

}  // namespace

// An empty answer means the criteria can be used. The niveau check has to come before the search,
// which builds field names and an array index from it. Limits of a criterion that is switched off
// are not checked, since VoldoetAanCriteria doesn't read them either.
QString ControleerCriteria(const BesteDuivenCriteria& c) {
    if (c.niveau < 1 || c.niveau > 16) return QStringLiteral("Geen niveau gekozen");
    if (!c.start.isValid() || !c.eind.isValid()) return QStringLiteral("Ongeldige datum");
    int min = 0;
    if (!HeelGetal(c.minVluchten, &min) || min < 0) return QStringLiteral("Geen geldige waarde");
    if (!c.uitgebreid) return {};
    if (c.afstand && (!HeelGetal(c.afstand1) || !HeelGetal(c.afstand2)))
        return QStringLiteral("Geen geldige waarde voor afstand");
    if (c.temperatuur && (!HeelGetal(c.temp1) || !HeelGetal(c.temp2)))
        return QStringLiteral("Geen geldige waarde voor temperatuur");
    int get = 0;
    if (c.getekenden && (!HeelGetal(c.aantalGetekenden, &get) || get < 0)) return QStringLiteral("Ongeldig aantal getekenden");
    return {};
}

// Compares first letters regardless of case: "v12" fits "Vitesse", and a vluchtsoort starting with
// * takes every flight. An empty vluchtsoort fits only codes that are empty too.
bool VluchtsoortPast(const QString& vluchtcode, const QString& vluchtsoort) {
    const QChar soort = EersteHoofdletter(vluchtsoort);
    return soort == u'*' || EersteHoofdletter(vluchtcode) == soort;
}

// All criteria that are switched on must hold. The pigeon comes through a callback because looking
// it up is needed just for sex and code; the tests on the flight and the result go first and can
// settle the matter without it.
bool VoldoetAanCriteria(const BesteDuivenCriteria& c, const Resultaat& r, const Vlucht& v,
                        const std::function<Duif()>& duif) {
    if (!c.uitgebreid) return true;
    // Both limits belong to the range: 100 to 300 takes 100 and 300. Limits entered the wrong way
    // round take nothing.
    if (c.afstand && !(Getal(c.afstand1) <= v.afstand && v.afstand <= Getal(c.afstand2))) return false;
    if (c.temperatuur && !(Getal(c.temp1) <= v.temperatuur && v.temperatuur <= Getal(c.temp2))) return false;
    // A getekende of 0 never passes; with aantalGetekenden 3 the values 1, 2 and 3 do.
    if (c.getekenden && (r.getekende <= 0 || r.getekende > Getal(c.aantalGetekenden))) return false;
    if (c.wind) {
        // One ticked direction that matches is enough. With wind on and no direction ticked, every
        // flight is refused.
        bool past = false;
        for (int i = 0; i < 9; ++i)
            if (c.windrichting[size_t(i)] && v.windrichting == QLatin1String(kWindrichtingen[i])) past = true;
        if (!past) return false;
    }
    if (c.geslacht <= 0 && c.code.isEmpty()) return true;
    const Duif d = duif();
    if (c.geslacht > 0) {
        if (!d.gevonden) return false;
        if (c.geslacht == 1 && d.geslacht != QLatin1String("M")) return false;
        if (c.geslacht == 2 && d.geslacht != QLatin1String("V")) return false;
    }
    if (c.code.isEmpty()) return true;
    if (!d.gevonden) return false;
    // Just the first character of the chosen code counts, and a stored code has to equal it
    // exactly, case included. Blank stored codes are skipped so that they can't match.
    for (const QString& code : d.codes)
        if (!code.isEmpty() && code != QLatin1String(" ") && code == c.code.left(1)) return true;
    return false;
}

// A flight without a prize (p of 0) still counts as a flight, which lowers the averages. Place 5
// of 200 adds (200 - 5) / 200 * 100 = 97.5, and place 200 of 200 adds 0. The caller must keep n
// above 0 and not below p.
void BesteDuifTotaal::Tel(int p, int n, float punten) {
    ++aantalVluchten;
    if (p <= 0) return;
    ++aantalPrijzen;
    somKlassering += float(double(n - p) / double(n) * 100.0);
    somPunten += punten;
}

// Averages go over all counted flights, not over the prizes: 4 flights with 2 prizes of 97.5 and
// 82.5 give 180 / 4 = 45 and a prize percentage of 50. Each Inv value is a constant minus its
// partner, here 9999.99 - 45 = 9954.99, so ascending order on it puts the highest average first.
BesteDuifRij MaakRij(const BesteDuifTotaal& t) {
    BesteDuifRij r;
    r.aantalVlucht = t.aantalVluchten;
    r.aantalPrijs = t.aantalPrijzen;
    // Without flights there is nothing to divide by; the averages keep their initial values.
    if (t.aantalVluchten <= 0) return r;
    const double vluchten = t.aantalVluchten;
    r.klasseringsPerc = VastWaarde(double(t.somKlassering) / vluchten, 4, 2);
    r.klasseringsPercInv = VastWaarde(9999.99 - r.klasseringsPerc, 6, 2);
    r.punten = VastWaarde(double(t.somPunten) / vluchten, 8, 2);
    r.puntenInv = VastWaarde(999999.99 - r.punten, 8, 2);
    r.prijsPerc = VastWaarde(double(t.aantalPrijzen) / vluchten * 100.0, 6, 2);
    r.prijsPercInv = VastWaarde(9999.99 - r.prijsPerc, 6, 2);
    return r;
}

// Returns the number of rows written. Wrong criteria throw std::invalid_argument before the work
// table is touched.
int ZoekBesteDuiven(db::Dataset& prest, db::Dataset& vluchten, db::Dataset& duiven, db::Dataset& bestDuif,
                    const BesteDuivenCriteria& c, const QString& index, const std::function<void(const QString&)>& status) {
    const QString fout = ControleerCriteria(c);
    if (!fout.isEmpty()) throw std::invalid_argument(fout.toStdString());
    const int minVluchten = Getal(c.minVluchten);
    // Has to be read before the index name is cleared below. Only a null index means the current
    // order; an empty, non-null one is taken as given.
    const QString gekozenIndex = index.isNull() ? bestDuif.IndexName() : index;

    bestDuif.Close();
    bestDuif.SetIndexName(QString());
    db::TableFile::Empty(bestDuif.DatabaseName(), bestDuif.TableName());
    bestDuif.Open();

    // The fields fetched by name below come from this list, so a further field has to be added
    // here as well.
    ResultatenWandeling wandeling(prest, db::Filter::Ge("Vluchtdatum", c.start) && db::Filter::Le("Vluchtdatum", c.eind),
                                  {"DuifJaar", "DuifOrgan", "DuifRing", "Vluchtdatum", "Vluchtcode", "Getekende",
                                   Niv("Prijs", c.niveau), Niv("Punten", c.niveau)});
    VluchtenOpslag vluchtOpslag(vluchten);
    DuivenOpslag duifOpslag(duiven);
    db::Dataset& cursor = wandeling.Rijen();
    // Fetched once; the same references give the values of the new row after each Volgende.
    db::Field& jaar = cursor.FieldByName("DuifJaar");
    db::Field& organ = cursor.FieldByName("DuifOrgan");
    db::Field& ring = cursor.FieldByName("DuifRing");
    db::Field& datum = cursor.FieldByName("Vluchtdatum");
    db::Field& code = cursor.FieldByName("Vluchtcode");
    db::Field& getekende = cursor.FieldByName("Getekende");
    db::Field& prijs = cursor.FieldByName(Niv("Prijs", c.niveau));
    db::Field& punten = cursor.FieldByName(Niv("Punten", c.niveau));

    int rijen = 0;
    // False until the first pigeon is met, so that the first change of key doesn't write an empty
    // total.
    bool bezig = false;
    DuifSleutel huidig;
    BesteDuifTotaal totaal;
    struct Uit {
        db::Field &jaar, &organ, &ring, &aantalVlucht, &aantalPrijs, &klasseringsPerc, &klasseringsPercInv, &punten, &puntenInv,
            &prijsPerc, &prijsPercInv;
    } uit{bestDuif.FieldByName("DuifJaar"),           bestDuif.FieldByName("DuifOrgan"),   bestDuif.FieldByName("DuifRing"),
          bestDuif.FieldByName("AantalVlucht"),       bestDuif.FieldByName("AantalPrijs"), bestDuif.FieldByName("KlasseringsPerc"),
          bestDuif.FieldByName("KlasseringsPercInv"), bestDuif.FieldByName("Punten"),      bestDuif.FieldByName("PuntenInv"),
          bestDuif.FieldByName("PrijsPerc"),          bestDuif.FieldByName("PrijsPercInv")};
    // Writes the pigeon held in huidig and totaal, so it must run before either is replaced. A
    // minimum of 0 still requires one counted flight.
    auto schrijf = [&] {
        if (!bezig || totaal.aantalVluchten < 1 || totaal.aantalVluchten < minVluchten) return;
        const BesteDuifRij r = MaakRij(totaal);
        bestDuif.Append();
        uit.jaar.SetAsInteger(huidig.jaar);
        uit.organ.SetAsString(huidig.organ);
        uit.ring.SetAsString(huidig.ring);
        uit.aantalVlucht.SetAsInteger(r.aantalVlucht);
        uit.aantalPrijs.SetAsInteger(r.aantalPrijs);
        uit.klasseringsPerc.SetAsFloat(r.klasseringsPerc);
        uit.klasseringsPercInv.SetAsFloat(r.klasseringsPercInv);
        uit.punten.SetAsFloat(r.punten);
        uit.puntenInv.SetAsFloat(r.puntenInv);
        uit.prijsPerc.SetAsFloat(r.prijsPerc);
        uit.prijsPercInv.SetAsFloat(r.prijsPercInv);
        bestDuif.Post();
        ++rijen;
    };

    // On an error the work table is left empty, on the order it had.
    struct Terug {
        db::Dataset& bestDuif;
        const QString& index;
        bool klaar = false;
        // Declared before the transaction, so on an exception it runs after the transaction object
        // is gone. Errors are swallowed because an exception leaving a destructor during unwinding
        // would end the program.
        ~Terug() {
            if (klaar) return;
            try {
                bestDuif.Close();
                bestDuif.SetIndexName(index);
                bestDuif.Open();
            } catch (...) {
            }
        }
    } terug{bestDuif, gekozenIndex};
    {
        db::Transaction tx({&bestDuif});
        while (wandeling.Volgende()) {
            const QDate d = datum.AsDate();
            // The dates are tested again on the row itself, which also drops a row without a valid
            // date.
            if (!d.isValid() || d < c.start || d > c.eind) continue;
            const DuifSleutel sleutel{jaar.AsInteger(), ZonderSlotspaties(organ.AsString()), ZonderSlotspaties(ring.AsString())};
            // The change of pigeon is handled before the row is judged. A pigeon whose rows are
            // all refused therefore stays at 0 flights and is not written.
            if (!bezig || !(sleutel == huidig)) {
                schrijf();
                huidig = sleutel;
                totaal = {};
                bezig = true;
                if (status) status(core::RingToText(huidig.organ, jaar.AsString(), huidig.ring));
            }
            const QString vluchtcode = ZonderSlotspaties(code.AsString());
            if (!VluchtsoortPast(vluchtcode, c.vluchtsoort)) continue;
            const VluchtGegevens* vg = vluchtOpslag.Zoek(d, vluchtcode);
            if (!vg) continue;
            const int n = vg->aantal[size_t(c.niveau)];
            const int p = prijs.AsInteger();
            // Such a row doesn't count as a flight at all, unlike a row with place 0 in a flight
            // with n above 0. This also keeps the division in Tel from having n at 0.
            if (n <= 0 || n < p) continue;
            Resultaat r;
            r.vluchtcode = vluchtcode;
            r.getekende = getekende.AsInteger();
            Vlucht v;
            v.aantal = vg->aantal;
            v.afstand = vg->afstand;
            v.temperatuur = vg->temperatuur;
            v.windrichting = vg->windrichting;
            const bool past = VoldoetAanCriteria(c, r, v, [&] {
                Duif du;
                // A pigeon that isn't found leaves gevonden false, which refuses the row once sex
                // or code is asked for.
                if (const DuifGegevens* g = duifOpslag.Zoek(sleutel)) {
                    du.gevonden = true;
                    du.geslacht = g->geslacht;
                    du.codes = g->codes;
                }
                return du;
            });
            if (!past) continue;
            totaal.Tel(p, n, float(punten.AsFloat()));
        }
        // No change of key follows the last pigeon, so its total is written here, still inside the
        // transaction.
        schrijf();
        tx.Commit();
    }
    // The rows are committed by now, so the clean-up must not act any more, even if the reopening
    // below throws.
    terug.klaar = true;
    bestDuif.Close();
    bestDuif.SetIndexName(gekozenIndex);
    bestDuif.Open();
    bestDuif.First();
    return rijen;
}

// Builds the line from distance, temperature and wind; the other extended criteria do filter but
// are not named here.
QString BesteDuivenTitel3(const BesteDuivenCriteria& c) {
    if (!c.uitgebreid) return {};
    QString t;
    if (c.afstand) t += QStringLiteral("Afstand: ") + c.afstand1 + QStringLiteral(" t/m ") + c.afstand2 + QStringLiteral(" Km ");
    if (c.temperatuur)
        t += QStringLiteral(" Temp.: ") + c.temp1 + QStringLiteral(" t/m ") + c.temp2 + QString::fromUtf8(" \u00b0C ");
    if (c.wind) {
        t += QStringLiteral(" Wind: ");
        for (int i = 0; i < 9; ++i)
            if (c.windrichting[size_t(i)]) t += QLatin1String(kWindrichtingen[i]) + u' ';
    }
    return t;
}

// With regels the report goes into that list, cleared first, and no document is begun or ended;
// without it the page is printed. A table that isn't active gives the headings alone.
void DrukBesteDuiven(core::TPagina& pagina, db::Dataset& bestDuif, const BesteDuivenCriteria& c,
                     const QString& startTekst, const QString& eindTekst, const QString& niveauNaam,
                     QStringList* regels) {
    pagina.SetTitel1(QStringLiteral("Beste duiven"));
    pagina.SetGroteTitel(1);
    pagina.SetTitel2(QStringLiteral("van ") + startTekst + QStringLiteral(" t/m ") + eindTekst + QStringLiteral("  Vluchtsoort: ") +
                     c.vluchtsoort + QStringLiteral("  ") + niveauNaam);
    pagina.SetTitel3(BesteDuivenTitel3(c));
    struct Kolom {
        const char* kop1;
        const char* kop2;
        int breedte;
    };
    const Kolom kolommen[] = {{"", "Ringnummer", 16},    {"", "Duifnaam", 20},      {"", "G", 1},
                              {"Aant.", "Prijs", 6},     {"Aant.", "Vlucht", 6},    {"Prijs", "Percent.", 8},
                              {"Klasserings", "Percent.", 12}, {"Gemiddelde", "Punten", 12}};
    // Columns are numbered from 1 in the order of the array, so that order must agree with the
    // SetCel numbers below.
    int k = 0;
    for (const Kolom& kol : kolommen)
        pagina.SetKolom(++k, kol.breedte, QString::fromLatin1(kol.kop1), QString::fromLatin1(kol.kop2), true);
    if (regels) {
        regels->clear();
        *regels << pagina.GetTitel(1) << pagina.GetTitel(2) << pagina.GetTitel(3) << QStringLiteral(" ") << QStringLiteral(" ")
                << pagina.KopTekst(1) << pagina.KopTekst(2) << QStringLiteral(" ");
    } else {
        pagina.BeginDoc();
        pagina.PrintKop();
    }
    if (bestDuif.Active()) {
        // Lives until the end of this block, so it also covers the return to the first row after
        // the loop.
        db::ControlsDisabledGuard stil(bestDuif);
        for (bestDuif.First(); !bestDuif.Eof(); bestDuif.Next()) {
            pagina.SetCel(1, bestDuif.FieldByName("DuifRingTot").AsString());
            pagina.SetCel(2, bestDuif.FieldByName("DuifNaam").AsString());
            pagina.SetCel(3, bestDuif.FieldByName("Geslacht").AsString());
            pagina.SetCel(4, Rechts(bestDuif.FieldByName("AantalPrijs").AsString(), 5));
            pagina.SetCel(5, Rechts(bestDuif.FieldByName("AantalVlucht").AsString(), 5));
            pagina.SetCel(6, Rechts(Vast(bestDuif.FieldByName("PrijsPerc").AsFloat(), 6, 2), 8));
            pagina.SetCel(7, Rechts(Vast(bestDuif.FieldByName("KlasseringsPerc").AsFloat(), 6, 2), 8));
            pagina.SetCel(8, Rechts(Vast(bestDuif.FieldByName("Punten").AsFloat(), 10, 2), 8));
            if (regels) *regels << pagina.RegelTekst();
            else pagina.PrintRegel();
        }
        bestDuif.First();
    }
    if (!regels) pagina.EndDoc();
}

}  // namespace reports
