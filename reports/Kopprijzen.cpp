/*
 * Collects the results with a place 1 to 10 at one level into a work table, counts them per place,
 * and shows or prints one place of it. SelecteerKopprijzen fills the table and gives the counts,
 * which TelCel and PlaatsRij can format for a grid. ToonPlaats then narrows the same dataset by a
 * filter, and DrukKopprijzen writes the rows that filter leaves. The filter is state shared
 * through the dataset, so ToonPlaats has to be called with the same place before printing.
 */
#include "reports/Kopprijzen.h"

#include <QHash>

#include "core/Hulpfuncties.h"
#include "core/Pagina.h"
#include "core/Schema.h"
#include "platform/db/Dataset.h"
#include "platform/db/TableFile.h"
#include "reports/RapportHulp.h"
#include "reports/ResultatenWandeling.h"

namespace reports {

// A bird that was not found passes only when neither a sex nor a code is chosen.
bool DuifVoldoet(int geslacht, const QString& code, const DuifKenmerken& duif) {
    if (geslacht == 1 && !(duif.gevonden && duif.geslacht == QLatin1String("M"))) return false;
    if (geslacht == 2 && !(duif.gevonden && duif.geslacht == QLatin1String("V"))) return false;
    if (code.isEmpty()) return true;
    if (!duif.gevonden) return false;
    // Skipping blank fields matters for a code of one blank: it would otherwise match birds with a
    // blank code field, and now matches none.
    for (const QString& c : duif.codes)
        if (!c.isEmpty() && c != QLatin1String(" ") && c == code) return true;
    return false;
}

// The count 7 becomes ten blanks and a "7".
QString TelCel(int aantal) { return Rechts(QString::number(aantal), 11); }

QString PlaatsRij(int plaats) { return QStringLiteral("Prijs") + Rechts(QString::number(plaats), 2); }

KopprijsTellers SelecteerKopprijzen(db::Dataset& prest, db::Dataset& vluchten, db::Dataset& duiven, db::Dataset& werk,
                                    const KopprijzenKeuze& keuze) {
    // ToonPlaats may have left a filter on one place, which would otherwise still hide rows of the
    // new selection, so it is switched off and emptied before the table is made again.
    werk.Close();
    werk.SetFiltered(false);
    werk.SetFilter(db::Filter());
    db::TableFile::Create(werk.DatabaseName(), *core::FindTableDef(QStringLiteral("~tmpKopPr.DB")));
    werk.SetIndexName(QString());
    werk.Open();

    KopprijsTellers tellers{};
    // The column name depends on the level, for example the place column of level 3, and is used
    // for the filter, the columns fetched and the reading below.
    const QString prijsVeld = Niv("Prijs", keuze.niveau);
    // Only results in the period with a place 1 to 10 at the level can count.
    ResultatenWandeling wandeling(prest, db::Filter::Ge("Vluchtdatum", keuze.van) && db::Filter::Le("Vluchtdatum", keuze.tot) &&
                                             db::Filter::Ge(prijsVeld, 1) && db::Filter::Le(prijsVeld, 10),
                                  {"DuifJaar", "DuifOrgan", "DuifRing", "Vluchtdatum", "Vluchtcode", prijsVeld});
    VluchtenOpslag vluchtOpslag(vluchten);
    DuivenOpslag duifOpslag(duiven);
    // Without a sex or code the test on the bird is skipped altogether, so results of unknown
    // birds are kept.
    const bool selectie = keuze.geslacht > 0 || !keuze.code.isEmpty();

    db::Dataset& rijen = wandeling.Rijen();
    db::Field& jaar = rijen.FieldByName("DuifJaar");
    db::Field& organ = rijen.FieldByName("DuifOrgan");
    db::Field& ring = rijen.FieldByName("DuifRing");
    db::Field& datum = rijen.FieldByName("Vluchtdatum");
    db::Field& code = rijen.FieldByName("Vluchtcode");
    db::Field& prijs = rijen.FieldByName(prijsVeld);

    db::Transaction tx({&werk});
    while (wandeling.Volgende()) {
        const QDate d = datum.AsDate();
        // The period and place are tested again on the values as read. The place has to be within
        // 1 to 10 here because it indexes the eleven counters below.
        if (!d.isValid() || d < keuze.van || d > keuze.tot) continue;
        const int p = prijs.AsInteger();
        if (p < 1 || p > 10) continue;
        // The organ and ring in this form serve both for the lookup and for the row that is
        // written, so the two cannot differ.
        const DuifSleutel sleutel{jaar.AsInteger(), ZonderSlotspaties(organ.AsString()), ZonderSlotspaties(ring.AsString())};
        const DuifGegevens* duif = duifOpslag.Zoek(sleutel);
        if (selectie) {
            // For an unknown bird this keeps its defaults, with gevonden false, and DuifVoldoet
            // then refuses it under any selection.
            DuifKenmerken k;
            if (duif) {
                k.gevonden = true;
                k.geslacht = duif->geslacht;
                k.codes = duif->codes;
            }
            if (!DuifVoldoet(keuze.geslacht, keuze.code, k)) continue;
        }
        // Counting comes after all tests and goes with one appended row, so each counter equals
        // the number of rows ToonPlaats shows for that place.
        ++tellers[size_t(p)];
        werk.Append();
        werk.FieldByName("Prijs").SetAsInteger(p);
        werk.FieldByName("DuifJaar").SetValue(jaar.Value());
        werk.FieldByName("DuifOrgan").SetAsString(sleutel.organ);
        werk.FieldByName("DuifRing").SetAsString(sleutel.ring);
        werk.FieldByName("Vluchtdatum").SetAsDate(d);
        werk.FieldByName("Vluchtcode").SetValue(code.Value());
        const QString jaarTekst = jaar.AsString();
        werk.FieldByName("DuifRingTot").SetAsString(core::RingToText(sleutel.organ, jaarTekst, sleutel.ring));
        // An unknown bird still gets its row, with the sex, name and parents not filled in.
        if (duif) {
            werk.FieldByName("Geslacht").SetAsString(duif->geslacht);
            werk.FieldByName("Duifnaam").SetAsString(duif->naam);
            // Both parents go through the same steps, with the field names built from the prefix:
            // "Vader" and "Jaar" give "VaderJaar".
            for (const auto& [ouder, sl] : {std::pair{"Vader", &duif->vader}, std::pair{"Moeder", &duif->moeder}}) {
                const QString o = QLatin1String(ouder);
                // An empty year is not written, so the field stays unset.
                if (!sl->jaar.isEmpty()) werk.FieldByName(o + "Jaar").SetAsString(sl->jaar);
                werk.FieldByName(o + "Organ").SetAsString(sl->organ);
                werk.FieldByName(o + "Ring").SetAsString(sl->ring);
                werk.FieldByName(o + "RingTot").SetAsString(core::RingToText(sl->organ, sl->jaar, sl->ring));
            }
        }
        // A result without a known flight is kept as well; only the number of birds, the release
        // place and the wind are then missing.
        if (const VluchtGegevens* v = vluchtOpslag.Zoek(d, code.AsString())) {
            // The number of birds is that of the chosen level, so it belongs to the place stored
            // in the same row.
            werk.FieldByName("AantalDuiven").SetAsInteger(v->aantal[size_t(keuze.niveau)]);
            werk.FieldByName("Losplaats").SetAsString(v->losplaats);
            werk.FieldByName("Windrichting").SetAsString(v->windrichting);
        }
        werk.Post();
    }
    // The rows are committed together after the walk; leaving the loop by an exception skips this
    // step.
    tx.Commit();
    return tellers;
}

// The filter stays on the dataset after the call, until another place is shown or
// SelecteerKopprijzen clears it. A closed table is left alone.
void ToonPlaats(db::Dataset& werk, int plaats) {
    if (!werk.Active()) return;
    werk.SetFilter(db::Filter::Eq(QStringLiteral("Prijs"), plaats));
    werk.SetFiltered(true);
    werk.First();
}

// The place is used for the title only and does not select rows: the loop below takes whatever the
// current filter lets through.
void DrukKopprijzen(core::TPagina& pagina, db::Dataset& werk, int plaats, const QString& van, const QString& tot,
                    const QString& niveauNaam, QStringList* regels) {
    pagina.SetTitel1(QStringLiteral("Kopprijzen hok  Prijs ") + QString::number(plaats));
    pagina.SetGroteTitel(1);
    pagina.SetTitel2(QStringLiteral("van ") + van + QStringLiteral(" t/m ") + tot + QStringLiteral("    ") + niveauNaam);
    const std::pair<const char*, int> kolommen[] = {{"Ringnummer", 16}, {"G", 1},           {"Duifnaam", 16},
                                                    {"Vader", 16},      {"Moeder", 16},     {"Losplaats", 16},
                                                    {"Vluchtdatum", 10}, {"Wind", 2},       {"Aantal", 5}};
    int k = 0;
    for (const auto& [kop, breedte] : kolommen) pagina.SetKolom(++k, breedte, QString::fromLatin1(kop), QString(), true);
    // The text starts with three titles although only two are set here; the third is whatever the
    // page already holds.
    if (regels) {
        regels->clear();
        *regels << pagina.GetTitel(1) << pagina.GetTitel(2) << pagina.GetTitel(3) << QStringLiteral(" ")
                << pagina.KopTekst(1) << QStringLiteral(" ");
    } else {
        pagina.BeginDoc();
        pagina.PrintKop();
    }
    if (werk.Active()) {
        db::ControlsDisabledGuard stil(werk);
        for (werk.First(); !werk.Eof(); werk.Next()) {
            // The order of these six fields is that of the first six columns above, so a change in
            // one list has to be made in the other. The remaining three cells need formatting or
            // follow after them and are set by number.
            const char* velden[] = {"DuifRingTot", "Geslacht", "Duifnaam", "VaderRingTot", "MoederRingTot", "Losplaats"};
            int c = 0;
            for (const char* v : velden) pagina.SetCel(++c, werk.FieldByName(v).AsString());
            pagina.SetCel(7, KorteDatum(werk.FieldByName("Vluchtdatum").AsDate()));
            pagina.SetCel(8, werk.FieldByName("Windrichting").AsString());
            pagina.SetCel(9, Rechts(werk.FieldByName("AantalDuiven").AsString(), 5));
            if (regels) *regels << pagina.RegelTekst();
            else pagina.PrintRegel();
        }
        // Puts the cursor back on the first row of the shown place, while the controls are still
        // held.
        werk.First();
    }
    if (!regels) pagina.EndDoc();
}

}  // namespace reports
