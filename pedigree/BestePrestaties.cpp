/*
 * Ranks the results of one bird by placing percentage and counts its flights and prizes.
 * CalcBestePrestaties drives the work: Reset takes the owner's rules, Voeg handles each result in
 * index order, and Sluit writes the summary once the counts are final. Voeg lets CalcNiveauPerc
 * pick the best level through besteScore_ and besteNiveau_, then moves the result up through the
 * slots of Vak. Tekst only reads those slots, so it belongs after the scan.
 */
#include "pedigree/BestePrestaties.h"

#include <QDate>

#include <cmath>

#include "core/Schema.h"
#include "core/Unit3.h"
#include "platform/db/Dataset.h"

namespace pedigree {

// Clears the slots and counts of a previous bird, so one object can serve several birds in turn.
// The best score and level are left alone, as Voeg resets them for each result.
void TBestePrestaties::Reset(const PrestatieRegels& regels) {
    regels_ = regels;
    for (BestePrestatie& s : Vak) s = BestePrestatie{};
    PrestatieSamenvatting.clear();
    vluchten = 0;
    geprijsd = 0;
}

void TBestePrestaties::CalcNiveauPerc(int niveau, int prijs, int aantal) {
    // The test for zero birds is needed apart from the minimum: with a minimum of 0 it alone
    // prevents the division by zero.
    if (aantal < regels_.minDuifMee || aantal == 0 || prijs == 0) return;
    double perc = 100.0 - double(prijs) * 100.0 / double(aantal);
    // Place 5 of 100 gives 95. A percentage under the minimum becomes 0, which can never beat the
    // starting score of 0, so the level drops out.
    if (regels_.minPerc > perc) perc = 0;
    // Compared as float because the score is kept as float; against the unrounded double, an equal
    // percentage at a higher level could seem larger and take over.
    if (float(perc) > besteScore_) {
        besteScore_ = float(perc);
        besteNiveau_ = niveau;
    }
}

void TBestePrestaties::Voeg(const PrestatieInvoer& u) {
    // A flight that is too short counts nowhere, not even in the number of flights.
    if (u.afstand < regels_.minAfstand) return;
    besteScore_ = 0;
    besteNiveau_ = 0;
    std::array<int, kNiveaus> prijs{};
    bool vlucht = false, prijsBehaald = false;
    for (int n = 0; n < kNiveaus; ++n) {
        // A level that does not count gets place 0, which rules it out both for the percentage and
        // for the prize count below.
        prijs[size_t(n)] = regels_.niveaus[size_t(n)] ? u.prijs[size_t(n)] : 0;
        CalcNiveauPerc(n + 1, prijs[size_t(n)], u.aantal[size_t(n)]);
    }
    for (int n = 0; n < kNiveaus; ++n) {
        // One level with competing birds makes it a flight, whether or not that level counts; the
        // prize looks at the counted levels only. A result adds at most one to each count.
        if (u.aantal[size_t(n)] > 0) vlucht = true;
        if (prijs[size_t(n)] > 0) prijsBehaald = true;
    }
    if (vlucht) ++vluchten;
    if (prijsBehaald) ++geprijsd;
    BestePrestatie& kandidaat = Vak[6];
    kandidaat.perc = besteScore_;
    // Level 0 means that no level scored; the candidate then has percentage 0 and cannot rise past
    // any slot.
    kandidaat.prijs = besteNiveau_ ? prijs[size_t(besteNiveau_ - 1)] : 0;
    kandidaat.aantal = besteNiveau_ ? u.aantal[size_t(besteNiveau_ - 1)] : 0;
    kandidaat.losplaats = u.losplaats;
    // Slots 1 to 5 are already in descending order, so one pass from the bottom places the
    // candidate: with 95 and 90 present, a 92 climbs past the empty slots and the 90 and stops
    // under the 95. The strict comparison keeps an earlier result above an equal later one. What
    // ends up in slot 6 is overwritten by the next result.
    for (int k = 5; k >= 1; --k) {
        if (Vak[size_t(k + 1)].perc > Vak[size_t(k)].perc) {
            Vak[7] = Vak[size_t(k)];
            Vak[size_t(k)] = Vak[size_t(k + 1)];
            Vak[size_t(k + 1)] = Vak[7];
        }
    }
}

void TBestePrestaties::Sluit() {
    // Without flights the percentage is 0 instead of a division by zero.
    const double perc = vluchten > 0 ? double(geprijsd) * 100.0 / double(vluchten) : 0.0;
    // Three flights with two prizes give 66.67, rounded half up to 67: "Prijs 3/2 (=67%)".
    PrestatieSamenvatting = QStringLiteral("Prijsperc.").left(5) + QLatin1Char(' ') + QString::number(vluchten) +
                            QLatin1Char('/') + QString::number(geprijsd) + QStringLiteral(" (=") +
                            QString::number(std::floor(perc + 0.5), 'f', 0) + QStringLiteral("%)");
}

QString TBestePrestaties::Tekst() const {
    QStringList regels;
    for (int k = 1; k <= 5; ++k) {
        const BestePrestatie& s = Vak[size_t(k)];
        // The slots descend, so behind the first one without a percentage there is nothing left to
        // show.
        if (!(s.perc > 0)) break;
        // Each line has a fixed 9 + 1 + 4 + 1 + 5 = 20 characters as long as the numbers fit; a
        // longer release point is cut at 9.
        regels << s.losplaats.left(9).leftJustified(9, QLatin1Char(' ')) + QLatin1Char(' ') +
                      QString::number(s.prijs).rightJustified(4, QLatin1Char(' ')) + QLatin1Char('/') +
                      QString::number(s.aantal).rightJustified(5, QLatin1Char(' '));
    }
    return regels.join(QLatin1Char('\r'));
}

PrestatieRegels LeesPrestatieRegels(const std::array<bool, kNiveaus>& niveaus) {
    PrestatieRegels r;
    r.niveaus = niveaus;
    // Without a data module or an owner record the minimums stay 0, but the levels passed in are
    // kept.
    if (!core::DM) return r;
    db::Dataset& eig = core::DM->tbEigenaar;
    if (!eig.Active() || eig.IsEmpty()) return r;
    db::Field& mee = eig.FieldByName(QStringLiteral("MinDuifMee"));
    bool ok = false;
    const int m = mee.AsString().trimmed().toInt(&ok);
    // Text that is no whole number ends up here just like an empty field, so reading the rules can
    // change the owner record.
    if (!ok) {
        // An empty minimum is stored as 0 so that the next reading finds a number.
        eig.Edit();
        mee.SetAsInteger(0);
        eig.Post();
    }
    r.minDuifMee = ok ? m : 0;
    r.minPerc = eig.FieldByName(QStringLiteral("MinPerc")).AsFloat();
    r.minAfstand = eig.FieldByName(QStringLiteral("MinAfstand")).AsFloat();
    return r;
}

void CalcBestePrestaties(TBestePrestaties& uit, const QString& organ, int jaar, const QString& ring,
                         const std::array<bool, kNiveaus>& niveaus) {
    uit.Reset(LeesPrestatieRegels(niveaus));
    if (core::DM) {
        // Cursors of our own: the scan reads the bird asked for, wherever
        // the data module's cursors stand, and moves none of them.
        const QString map = core::DM->tbPrestatsD.DatabaseName();
        db::Dataset pres;
        pres.SetDatabaseName(map);
        pres.SetTableName(QStringLiteral("PRESTATS.DB"));
        // The index keeps the rows of one bird together and fixes their order, which decides
        // between equal percentages.
        pres.SetIndexName(QStringLiteral("PerDuif"));
        // Only this bird's rows: the cursor opens on its key range of the
        // index, whatever the size of the results file.
        pres.SetFilter(db::Filter::Eq(QStringLiteral("DuifJaar"), jaar) && db::Filter::Eq(QStringLiteral("DuifOrgan"), organ) &&
                       db::Filter::Eq(QStringLiteral("DuifRing"), ring));
        pres.SetFiltered(true);
        db::Dataset vlu;
        vlu.SetDatabaseName(core::DM->tbVluchten.DatabaseName());
        vlu.SetTableName(QStringLiteral("VLUCHTEN.db"));
        pres.Open();
        vlu.Open();
        const QString org = organ.trimmed(), rng = ring.trimmed();
        for (pres.First(); !pres.Eof(); pres.Next()) {
            // The key is checked again on each row, with blanks around the texts ignored; the
            // first row of another bird ends the scan.
            if (pres.FieldByName(QStringLiteral("DuifJaar")).AsInteger() != jaar ||
                pres.FieldByName(QStringLiteral("DuifOrgan")).AsString().trimmed() != org ||
                pres.FieldByName(QStringLiteral("DuifRing")).AsString().trimmed() != rng)
                break;
            PrestatieInvoer u;
            const bool vluchtGevonden = vlu.FindKey({pres.FieldByName(QStringLiteral("Vluchtdatum")).AsDate(),
                                                     pres.FieldByName(QStringLiteral("Vluchtcode")).AsString()});
            // For a result whose flight is not found, distance and numbers of birds stay 0: any
            // minimum distance above 0 drops it, and otherwise it gets no percentage.
            if (vluchtGevonden) {
                u.afstand = vlu.FieldByName(QStringLiteral("Afstand")).AsFloat();
                u.losplaats = vlu.FieldByName(QStringLiteral("Losplaats")).AsString();
            }
            for (int n = 1; n <= kNiveaus; ++n) {
                u.prijs[size_t(n - 1)] = pres.FieldByName(core::NivVeld(QStringLiteral("Prijs"), n)).AsInteger();
                u.aantal[size_t(n - 1)] =
                    vluchtGevonden ? vlu.FieldByName(core::NivVeld(QStringLiteral("AantalDuiven"), n)).AsInteger() : 0;
            }
            uit.Voeg(u);
        }
    }
    // Runs without a data module too, so the summary is filled in either case, then as "Prijs 0/0
    // (=0%)".
    uit.Sluit();
}

QString BestePrestatiesTekst(TBestePrestaties& uit, const QString& organ, int jaar, const QString& ring,
                             const std::array<bool, kNiveaus>& niveaus) {
    // The caller's object keeps the slots, counts and summary, which can be read beside the
    // returned text.
    CalcBestePrestaties(uit, organ, jaar, ring, niveaus);
    return uit.Tekst();
}

}  // namespace pedigree
