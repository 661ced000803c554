/*
 * Prints the results of one flight as a table, either one level with its figures or a grid of
 * places at several levels. The rows come in two ways. By placing, the given dataset is walked
 * itself and supplies ring text, sex and name as fields; by ring, a ResultatenWandeling reads the
 * results and a map from NamenVanVlucht supplies names and sexes. The lambda `volgende` hides that
 * difference, so one loop fills the cells for both, in the order in which the columns were set up.
 * At one level the loop also counts rows and prizes for PerVluchtTotaalRegel.
 */
#include "reports/PrestatiesPerVlucht.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <tuple>

#include "core/Hulpfuncties.h"
#include "core/Pagina.h"
#include "flights/PresVlu2Logica.h"
#include "platform/db/Dataset.h"
#include "platform/text/Format.h"
#include "reports/RapportHulp.h"
#include "reports/ResultatenWandeling.h"

namespace reports {

namespace {

// Gives an empty text for a closed or empty dataset, so the titles can be put together without a
// current flight.
QString Tekst(db::Dataset& ds, const QString& veld) {
    return ds.Active() && !ds.IsEmpty() ? ds.FieldByName(veld).AsString() : QString();
}

}  // namespace

QString VluchtAfstandTekst(db::Dataset& vlucht, Edition editie) {
    if (!vlucht.Active() || vlucht.IsEmpty()) return {};
    const db::Field& f = vlucht.FieldByName("Afstand");
    if (editie != Edition::EN) return f.IsNull() ? QString() : text::FloatToStr(f.AsFloat());
    const QString t = Vast(f.AsFloat(), 8, 4);
    // The English distance holds yards in its four decimals, so the separator, fifth from the end,
    // is replaced by a colon: 123.0456 becomes "123:0456".
    return t.left(t.size() - 5) + u':' + t.right(4);
}

QString PerVluchtTotaalRegel(int prijzen, int rijen) {
    const float perc = rijen > 0 ? float(prijzen) * 100.0f / float(rijen) : 0.0f;
    // Four significant digits without trailing zeros: 1 prize in 3 rows gives 33.33, 1 in 12 gives
    // 8.333 and 1 in 2 gives 50.
    QString p = QString::number(double(perc), 'g', 4);
    // QString::number writes a point whatever the locale, so the program's own decimal separator
    // is put in afterwards.
    p.replace(u'.', text::GetFormatSettings().decimalSeparator);
    return QStringLiteral("Aantal prijzen: ") + QString::number(prijzen) + QStringLiteral(" (") + QString::number(rijen) +
           QStringLiteral(" Duiven)   Prijspercentage: ") + p;
}

void PrestatiesPerVlucht(const LijstKeuze& keuze, bool opKlassering, db::Dataset& vlucht, db::Dataset& rijen,
                         const QString& afstandTekst, QStringList* regels, print::Canvas* canvas) {
    ControleerNiveaus(keuze);
    const Edition ed = keuze.editie;
    const bool een = keuze.soort == Lijst::Een, acht = keuze.soort == Lijst::Acht;
    const bool extra = IsBelgian(ed) || ed == Edition::FR;
    const int aantal = keuze.Aantal();
    const int nr = opKlassering ? 1 : 0;  // the "Nr." column by placing
    // The level grids set up one column more than they fill: it has no
    // width, no header and no cell, and adds one blank to every text line.
    const int kolommen = een ? 8 + nr : 2 + nr + aantal + 1;
    core::TPagina pagina(acht ? 1 : 0, kolommen, 9, een ? 1 : 2, canvas);

    const bool opVlucht = vlucht.Active() && !vlucht.IsEmpty();
    // Without a current flight the count is 0, so the grid headings still read "Aant: 0".
    auto deelnemers = [&](int n) { return opVlucht ? vlucht.FieldByName(Niv("AantalDuiven", n)).AsInteger() : 0; };
    const QDate datum = opVlucht ? vlucht.FieldByName("Vluchtdatum").AsDate() : QDate();
    // A null temperature stays empty in the title, so that it does not read as 0 degrees.
    const QString temp = opVlucht && !vlucht.FieldByName("Temperatuur").IsNull()
                             ? QString::number(vlucht.FieldByName("Temperatuur").AsInteger())
                             : QString();
    QString kop2 = QStringLiteral("Vlucht: ") + Tekst(vlucht, "Vluchtcode") + u' ' + Tekst(vlucht, "Losplaats") + u' ' +
                   KorteDatum(datum) + u' ' + afstandTekst + QStringLiteral(" Km ");
    const QString weer = QStringLiteral("Wind: ") + Tekst(vlucht, "Windrichting") + (een ? QStringLiteral("    ") : QStringLiteral("   ")) +
                         QStringLiteral("Weer: ") + Tekst(vlucht, "Weer") + QStringLiteral(" Temp.: ") + temp +
                         QString::fromUtf8(" \u00b0C");
    if (een) {
        const int n = keuze.niveaus[0];
        // A level without a name adds no empty "()".
        const QString naam = keuze.namen[size_t(n)].trimmed();
        pagina.SetTitel1(naam.isEmpty() ? QStringLiteral("Prestaties per vlucht")
                                        : QStringLiteral("Prestaties per vlucht (") + keuze.namen[size_t(n)] + QStringLiteral(") "));
        kop2 += (opVlucht ? vlucht.FieldByName(Niv("AantalDuiven", n)).AsString() : QString()) + QStringLiteral(" Duiven");
    } else {
        pagina.SetTitel1(QStringLiteral("Prestaties per vlucht"));
    }
    pagina.SetGroteTitel(1);
    pagina.SetTitel2(kop2);
    pagina.SetTitel3(weer);

    int k = 0;
    // Columns are numbered by the order of the calls, and the row loop counts its cells in the
    // same way; a column added or moved here needs the same change there. The parameter `kop2`
    // hides the title text of that name.
    auto kolom = [&pagina, &k](int breedte, const QString& kop1, const QString& kop2 = {}) {
        pagina.SetKolom(++k, breedte, kop1, kop2, true);
    };
    if (opKlassering) kolom(3, "Nr.");
    if (een) {
        kolom(17, "Ringnummer");
        kolom(13, "Duifnaam");
        kolom(8, "Kloktijd");
        kolom(5, "Prijs");
        kolom(8, "Punten");
        kolom(8, IsBelgian(ed) && !opKlassering ? QString::fromUtf8("Co\u00ebff.") : QStringLiteral("Prestatie punten"));
        kolom(8, "Snelheid");
        kolom(opKlassering ? 16 : 18, "Opmerking");
    } else {
        kolom(18, "Ringnummer");
        kolom(20, "Duifnaam");
        for (int i = 0; i < aantal; ++i) {
            const int n = keuze.niveaus[size_t(i)];
            kolom(acht ? 11 : 12, keuze.namen[size_t(n)], QStringLiteral("Aant: ") + QString::number(deelnemers(n)));
        }
    }

    LijstUitvoer uit(pagina, regels, 3, een ? 1 : 2);
    int aantalRijen = 0, prijzen = 0;
    if (rijen.Active()) {
        // By ring the flight's results are read through a cursor of their
        // own, with the birds' names and sexes in one read, instead of a
        // lookup in the pigeon file for every row.
        std::unique_ptr<ResultatenWandeling> wandeling;
        // Declared out here because the row loop looks birds up in it; by placing it stays empty
        // and is not consulted.
        std::map<flights::VluchtDuif, std::pair<QString, QString>> namen;
        if (!opKlassering) {
            const QString code = opVlucht ? vlucht.FieldByName("Vluchtcode").AsString() : QString();
            wandeling = std::make_unique<ResultatenWandeling>(
                rijen, db::Filter::Eq(QStringLiteral("Vluchtdatum"), datum) && db::Filter::Eq(QStringLiteral("Vluchtcode"), code),
                QStringList());
            namen = flights::NamenVanVlucht(rijen.DatabaseName(), datum, code);
        }
        // By ring this refers into the object `wandeling` owns, so that object has to live until
        // the loop is done.
        db::Dataset& ds = wandeling ? wandeling->Rijen() : rijen;
        // Declared after `wandeling`, so it is destroyed first and releases the controls while the
        // dataset still exists.
        db::ControlsDisabledGuard stil(ds);
        // These four are null when listing by ring, where the fields are not asked for. The loop
        // tests `volgnummer` itself and reads the other three only by placing.
        db::Field* volgnummer = opKlassering ? &ds.FieldByName("Volgnummer") : nullptr;
        db::Field* ringTot = opKlassering ? &ds.FieldByName("DuifRingTot") : nullptr;
        db::Field* geslachtVeld = opKlassering ? &ds.FieldByName("Geslacht") : nullptr;
        db::Field* naamVeld = opKlassering ? &ds.FieldByName("Duifnaam") : nullptr;
        db::Field& jaar = ds.FieldByName("DuifJaar");
        db::Field& organ = ds.FieldByName("DuifOrgan");
        db::Field& ringVeld = ds.FieldByName("DuifRing");
        db::Field& uur = ds.FieldByName("KloktijdUur");
        db::Field& min = ds.FieldByName("KloktijdMin");
        db::Field& sec = ds.FieldByName("KloktijdSec");
        db::Field& snelheid = ds.FieldByName("Snelheid");
        db::Field& opmerking = ds.FieldByName("Opmerking");
        std::array<db::Field*, 8> prijs{};
        // At least one price field is looked up, because the one-level layout reads prijs[0]
        // whatever Aantal gives. The array has room for the eight levels of the widest grid.
        for (int i = 0; i < std::max(aantal, 1); ++i) prijs[size_t(i)] = &ds.FieldByName(Niv("Prijs", keuze.niveaus[size_t(i)]));
        const int n1 = keuze.niveaus[0];
        db::Field& punten = ds.FieldByName(Niv("Punten", n1));
        // The field chosen here decides how the cell is read below: PuntenExtra as a decimal
        // number, PresPunten as a whole one. Both places test `extra` and must change together.
        db::Field& presPunten = ds.FieldByName(Niv(extra ? "PuntenExtra" : "PresPunten", n1));
        bool eerste = true;
        // Moves to the next row and tells whether there is one. The given dataset needs First on
        // the first call and Next afterwards, which `eerste` remembers; if it is empty, the first
        // call already returns false.
        auto volgende = [&] {
            if (wandeling) return wandeling->Volgende();
            if (eerste) ds.First(); else ds.Next();
            eerste = false;
            return !ds.Eof();
        };
        while (volgende()) {
            int c = 0;
            if (volgnummer) pagina.SetCel(++c, Rechts(volgnummer->AsString(), 3));
            QString r, geslacht, naam;
            if (opKlassering) {
                r = ringTot->AsString();
                geslacht = geslachtVeld->AsString();
                naam = naamVeld->AsString();
            } else {
                r = core::RingToText(organ.AsString(), jaar.AsString(), ringVeld.AsString());
                // A null year goes into the key as -1, which keeps it apart from a year 0. A bird
                // that is not in the map is still printed, with name and sex left empty.
                const auto gevonden =
                    namen.find({jaar.IsNull() ? -1 : qint64(jaar.AsInteger()), organ.AsString(), ringVeld.AsString()});
                if (gevonden != namen.end()) std::tie(naam, geslacht) = gevonden->second;
            }
            if (een) {
                const int p = prijs[0]->AsInteger();
                // The column is 17 wide. A ring of 15 characters, a blank and a one-letter sex
                // just fill it; with 16 characters the blank is dropped to stay at 17. The grids
                // have a column of 18 and keep the blank.
                pagina.SetCel(++c, r + (r.size() > 15 ? QString() : QStringLiteral(" ")) + geslacht);
                pagina.SetCel(++c, naam);
                pagina.SetCel(++c, core::TijdToText(uur.AsString(), min.AsString(), sec.AsString()));
                pagina.SetCel(++c, HeelCel(p, 5));
                pagina.SetCel(++c, VastCel(punten.AsFloat(), 8, 2, 8));
                pagina.SetCel(++c, extra ? VastCel(presPunten.AsFloat(), 8, 2, 8) : HeelCel(presPunten.AsInteger(), 5));
                pagina.SetCel(++c, VastCel(snelheid.AsFloat(), 8, 3, 8));
                pagina.SetCel(++c, opmerking.AsString());
                ++aantalRijen;
                // A place of 0 is a miss: it counts as a row but not as a prize, and so lowers the
                // percentage.
                if (p > 0) ++prijzen;
            } else {
                pagina.SetCel(++c, r + u' ' + geslacht);
                pagina.SetCel(++c, naam);
                for (int i = 0; i < aantal; ++i) pagina.SetCel(++c, HeelCel(prijs[size_t(i)]->AsInteger(), 9));
            }
            uit.Regel();
        }
        // By ring the loop moved the cursor of `wandeling`, not that of `rijen`, so there is
        // nothing to put back.
        if (!wandeling) rijen.First();
    }
    // The grids keep no counts and close with an empty text.
    uit.Einde(een ? PerVluchtTotaalRegel(prijzen, aantalRijen) : QString());
}

}  // namespace reports
