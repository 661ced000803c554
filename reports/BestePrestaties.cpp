/*
 * Rebuilds a work table with the best level of each result of one bird, and lays the table out as
 * a printed page or as text lines. VulBestPres walks the bird's results, looks up the flight of
 * each and runs TestNiveau over the sixteen levels with a fresh BesteStand. DrukBestePrestaties
 * only reads what is stored, in the order of the table's index, so the filling has to come first.
 * Both need the same edition, because it decides whether the stored figure is a percentage or a
 * coefficient.
 */
#include "reports/BestePrestaties.h"

#include "core/Hulpfuncties.h"
#include "core/Pagina.h"
#include "core/Schema.h"
#include "platform/db/Dataset.h"
#include "platform/db/TableFile.h"
#include "reports/RapportHulp.h"
#include "reports/ResultatenWandeling.h"

namespace reports {

// Place 5 among 200 birds gives 100 - 500 / 200 = 97.5. The last place gives 0, which can never
// become the best because bestePerc starts at 0 and has to be exceeded.
void TestNiveau(BesteStand& stand, int niveau, int prijs, int aantal, int minDuifMee, float minPerc) {
    stand.nivPerc = 0;
    // The test on aantal guards the division below: with minDuifMee 0 the first condition lets a
    // flight without birds through. Returning here leaves the best so far as it was.
    if (minDuifMee > aantal || aantal == 0 || prijs == 0) return;
    stand.nivPerc = float(100.0 - double(prijs) * 100.0 / double(aantal));
    // A percentage equal to the minimum still counts: with minPerc 90, place 20 of 200 stays at
    // 90, while place 21 gives 89.5 and is set to 0.
    if (minPerc > stand.nivPerc) stand.nivPerc = 0;
    if (stand.nivPerc > stand.bestePerc) {
        stand.bestePerc = stand.nivPerc;
        stand.besteNivNr = niveau;
    }
}

// Reading can write: text that does not convert as a whole is replaced in the owner record, so the
// next read succeeds. A closed or empty table gives 0 without an edit.
int LeesMinDuifMee(db::Dataset& eigenaar) {
    if (!eigenaar.Active() || eigenaar.IsEmpty()) return 0;
    bool goed = false;
    const int waarde = eigenaar.FieldByName("MinDuifMee").AsString().trimmed().toInt(&goed);
    if (goed) return waarde;
    eigenaar.Edit();
    eigenaar.FieldByName("MinDuifMee").SetAsString(QStringLiteral("0"));
    eigenaar.Post();
    return 0;
}

// VulBestPres uses the same edition test to choose the stored value, so the index direction and
// the figure agree.
db::TableDef BestPresDef(Edition editie) { return core::BestPresDef(MetCoefficient(editie)); }

void VulBestPres(db::Dataset& duif, db::Dataset& prestaties, db::Dataset& vluchten, db::Dataset& eigenaar,
                 db::Dataset& bestPres, const BestePrestatiesKeuze& keuze) {
    // The table file is made again under this dataset, so it has to be closed first. The index
    // name is cleared for the filling and set again once all rows are in.
    bestPres.Close();
    db::TableFile::Create(bestPres.DatabaseName(), BestPresDef(keuze.editie));
    bestPres.SetIndexName(QString());
    bestPres.Open();

    // Without an owner record the limits are all 0, and neither distance, percentage nor number of
    // birds excludes a result.
    const bool eigenaarOk = eigenaar.Active() && !eigenaar.IsEmpty();
    const int minAfstand = eigenaarOk ? eigenaar.FieldByName("MinAfstand").AsInteger() : 0;
    const float minPerc = eigenaarOk ? float(eigenaar.FieldByName("MinPerc").AsFloat()) : 0.0f;
    const int minDuifMee = LeesMinDuifMee(eigenaar);

    if (duif.Active() && !duif.IsEmpty() && prestaties.Active()) {
        const QString organ = ZonderSlotspaties(duif.FieldByName("DuifOrgan").AsString());
        const int jaar = duif.FieldByName("DuifJaar").AsInteger();
        const QString ring = ZonderSlotspaties(duif.FieldByName("DuifRing").AsString());
        QStringList velden = {"DuifJaar", "DuifOrgan", "DuifRing", "Vluchtdatum", "Vluchtcode", "Snelheid", "Getekende"};
        for (int n = 1; n <= 16; ++n) velden << Niv("Prijs", n);
        // The walk is limited to this bird by its three key fields, and velden names the columns
        // that are read or copied below. A column needed later has to be added there too.
        ResultatenWandeling wandeling(prestaties, db::Filter::Eq("DuifJaar", jaar) && db::Filter::Eq("DuifOrgan", organ) &&
                                                      db::Filter::Eq("DuifRing", ring), velden);
        db::Dataset& rijen = wandeling.Rijen();
        VluchtenOpslag vluchtOpslag(vluchten);
        std::array<db::Field*, 17> prijsVeld{};
        // The sixteen place fields are looked up once before the walk, and entry 0 stays unused so
        // that the index equals the level.
        for (int n = 1; n <= 16; ++n) prijsVeld[size_t(n)] = &rijen.FieldByName(Niv("Prijs", n));
        db::Field& datum = rijen.FieldByName("Vluchtdatum");
        db::Field& code = rijen.FieldByName("Vluchtcode");
        db::Transaction tx({&bestPres});
        while (wandeling.Volgende()) {
            const VluchtGegevens* vlucht = vluchtOpslag.Zoek(datum.AsDate(), code.AsString());
            // With a MinAfstand of 0 a result without a flight passes here, but its bird counts
            // are all 0, so TestNiveau finds no level and the row is dropped further on.
            if ((vlucht ? vlucht->afstand : 0.0) < minAfstand) continue;
            BesteStand stand;
            std::array<int, 17> prijsNiv{}, aantalNiv{};
            for (int n = 1; n <= 16; ++n) {
                // An unticked level keeps place 0, which TestNiveau refuses, so the loop can run
                // over all sixteen levels.
                if (keuze.niveaus[size_t(n)]) prijsNiv[size_t(n)] = prijsVeld[size_t(n)]->AsInteger();
                aantalNiv[size_t(n)] = vlucht ? vlucht->aantal[size_t(n)] : 0;
                TestNiveau(stand, n, prijsNiv[size_t(n)], aantalNiv[size_t(n)], minDuifMee, minPerc);
            }
            // No ticked level met the limits, or the bird came last in those that did: the result
            // gets no row.
            if (stand.bestePerc <= 0) continue;
            const int b = stand.besteNivNr;
            bestPres.Append();
            for (const char* veld : {"DuifJaar", "DuifOrgan", "DuifRing", "Vluchtdatum", "Vluchtcode", "Snelheid", "Getekende"})
                bestPres.FieldByName(veld).SetValue(rijen.FieldByName(veld).Value());
            bestPres.FieldByName("Prijs").SetAsInteger(prijsNiv[size_t(b)]);
            bestPres.FieldByName("AantalDuiven").SetAsInteger(aantalNiv[size_t(b)]);
            // The comparison of levels is done in percentages in every edition, and only the
            // stored figure is turned round: 97.5 becomes the coefficient 2.5.
            const float perc = MetCoefficient(keuze.editie) ? 100.0f - stand.bestePerc : stand.bestePerc;
            bestPres.FieldByName("KlasseringsPerc").SetAsFloat(double(perc));
            bestPres.FieldByName("BesteNiv").SetAsString(keuze.namen[size_t(b)]);
            bestPres.Post();
        }
        tx.Commit();
    }
    // Reopening on "Klassering" after the filling puts the best result on the first row.
    bestPres.Close();
    bestPres.SetIndexName(QStringLiteral("Klassering"));
    bestPres.Open();
    bestPres.First();
}

QString AfstandCel(double afstand, Edition editie) {
    if (afstand == 0) return Rechts(QString(), 9);
    if (editie != Edition::EN) return Rechts(Vast(afstand, 8, 3), 9);
    const QString t = Vast(afstand, 8, 4);
    // The last five characters are the decimal separator and four decimals: "123.4567" is cut into
    // "123" and "4567" and joined with a colon.
    return Rechts(t.left(t.size() - 5) + u':' + t.right(4), 9);
}

void DrukBestePrestaties(core::TPagina& pagina, db::Dataset& duif, db::Dataset& bestPres, Edition editie,
                         QStringList* regels) {
    pagina.SetTitel1(QStringLiteral("Beste prestaties per duif"));
    pagina.SetGroteTitel(1);
    if (duif.Active() && !duif.IsEmpty())
        pagina.SetTitel2(duif.FieldByName("Land").AsString() + u' ' + duif.FieldByName("DuifRingTot").AsString() + u' ' +
                         duif.FieldByName("Duifnaam").AsString());
    // This heading belongs to the ninth column, whose entry in the table below is null because its
    // text depends on the edition.
    const QString perc = MetCoefficient(editie) ? QString::fromUtf8("Co\u00ebff.") : QStringLiteral("Perc");
    const std::pair<const char*, int> kolommen[] = {{"Vlu", 3},     {"Vluchtdatum", 11}, {"Losplaats", 20}, {"Prijs", 5},
                                                    {"Aantal", 6},  {"Get", 4},          {"Afstand", 9},    {"Snelheid", 8},
                                                    {nullptr, 6},   {"Niveau", 8}};
    int k = 0;
    for (const auto& [kop, breedte] : kolommen) {
        ++k;
        pagina.SetKolom(k, breedte, kop ? QString::fromLatin1(kop) : perc, QString(), true);
    }
    // With regels no print job is begun, which is why EndDoc at the end is skipped under the same
    // condition.
    if (regels) {
        regels->clear();
        *regels << pagina.GetTitel(1) << pagina.GetTitel(2) << pagina.KopTekst(1) << QStringLiteral(" ");
    } else {
        pagina.BeginDoc();
        pagina.PrintKop();
    }
    if (bestPres.Active()) {
        // The loop moves the cursor of a dataset that controls may be showing, so they are held
        // still until the end of this block, after the return to the first row.
        db::ControlsDisabledGuard stil(bestPres);
        for (bestPres.First(); !bestPres.Eof(); bestPres.Next()) {
            const QString get = bestPres.FieldByName("Getekende").AsString();
            pagina.SetCel(1, bestPres.FieldByName("Vluchtcode").AsString());
            pagina.SetCel(2, KorteDatum(bestPres.FieldByName("Vluchtdatum").AsDate()));
            pagina.SetCel(3, bestPres.FieldByName("Losplaats").AsString());
            pagina.SetCel(4, Rechts(bestPres.FieldByName("Prijs").AsString(), 5));
            pagina.SetCel(5, Rechts(bestPres.FieldByName("AantalDuiven").AsString(), 5));
            // A nomination of "0" is shown as a blank cell.
            pagina.SetCel(6, Rechts(get == QLatin1String("0") ? QString() : get, 4));
            pagina.SetCel(7, AfstandCel(bestPres.FieldByName("Afstand").AsFloat(), editie));
            pagina.SetCel(8, Rechts(Vast(bestPres.FieldByName("Snelheid").AsFloat(), 8, 3), 8));
            pagina.SetCel(9, Rechts(Vast(bestPres.FieldByName("KlasseringsPerc").AsFloat(), 4, 2), 6));
            pagina.SetCel(10, bestPres.FieldByName("BesteNiv").AsString());
            if (regels) *regels << pagina.RegelTekst();
            else pagina.PrintRegel();
        }
        bestPres.First();
    }
    if (!regels) pagina.EndDoc();
}

}  // namespace reports
