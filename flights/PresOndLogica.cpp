/*
 * Finds or starts a pigeon's result for the current flight and computes points from its place and
 * the number of pigeons taking part. The functions share the flight and result tables of the
 * global data module, so they act on whatever record those tables stand on and move their cursors.
 * PrijsVerlaten updates one level of one result, BerekenAlleAspunten goes through the results of
 * all flights in one transaction.
 */
#include "flights/PresOndLogica.h"

#include "core/EditionType.h"
#include "core/Hulpfuncties.h"
#include "core/Unit3.h"
#include "core/Schema.h"
#include "platform/db/Dataset.h"
#include "platform/text/Format.h"

namespace flights {

namespace {

// A row that is being inserted already counts as editing and stays a new row.
void NaarBewerken(db::Dataset& ds) {
    if (!ds.Editing()) ds.Edit();
}

}  // namespace

// True means an existing result was found and opened for editing. False covers two cases: a new
// row was started, or there is no stored flight to hang a result on and nothing was changed.
bool ZoekOfStartPrestatie(const QString& organ, const QString& jaar, const QString& ring) {
    db::Dataset& vl = core::DM->tbVluchten;
    db::Dataset& ps = core::DM->tbPrestats;
    if (!vl.Active() || vl.IsEmpty() || vl.State() == db::DsState::Insert) return false;
    if (ps.Editing()) {
        ps.UpdateRecord();
        // The empty row that "Toevoegen" started is dropped, not posted: the
        // key rule would cancel it and stop the search half way, with the
        // cursor back on the result shown before.
        if (ps.State() == db::DsState::Insert && !ps.Modified()) ps.Cancel();
        else ps.Post();
    }
    ps.Refresh();
    const QDate datum = vl.FieldByName("Vluchtdatum").AsDate();
    const QString code = vl.FieldByName("Vluchtcode").AsString();
    const int jaarGetal = core::DigitsToInt(jaar);
    // The flight is not among the search fields, so this relies on the result table showing only
    // the rows of the current flight. The year is compared as a number.
    if (ps.Locate(QStringLiteral("DuifOrgan;DuifJaar;DuifRing"), {organ, jaarGetal, ring})) {
        ps.Edit();
        return true;
    }
    // The new row is left unposted, with pigeon and flight filled in, for the user to complete.
    ps.Insert();
    ps.FieldByName("DuifOrgan").SetAsString(organ);
    ps.FieldByName("DuifJaar").SetAsString(jaar);
    ps.FieldByName("DuifRing").SetAsString(ring);
    ps.FieldByName("Vluchtdatum").SetAsDate(datum);
    ps.FieldByName("Vluchtcode").SetAsString(code);
    return false;
}

// Place 5 among 200 pigeons gives 5 x 100 / 200 = 2.5. Without pigeons or without a place there is
// no value, which also keeps the division from zero.
std::optional<double> Coefficient(int deelnemers, int plaats) {
    if (deelnemers <= 0 || plaats <= 0) return std::nullopt;
    return plaats * 100.0 / deelnemers;
}

void PrijsVerlaten(int n) {
    const Edition e = core::CurrentEdition();
    if (!IsBelgian(e) && e != Edition::DE) return;
    db::Dataset& ps = core::DM->tbPrestats;
    // An empty table is still fine while its first row is being entered.
    if (!ps.Active() || (ps.IsEmpty() && !ps.Editing())) return;
    const int deelnemers = core::DM->tbVluchten.FieldByName(QStringLiteral("AantalDuiven(%1)").arg(n)).AsInteger();
    const int plaats = ps.FieldByName(QStringLiteral("Prijs(%1)").arg(n)).AsInteger();
    if (IsBelgian(e)) {
        // Without a coefficient the row is not even put into edit state, so leaving an empty field
        // changes nothing.
        if (const std::optional<double> c = Coefficient(deelnemers, plaats)) {
            NaarBewerken(ps);
            ps.FieldByName(QStringLiteral("PuntenExtra(%1)").arg(n)).SetAsFloat(*c);
        }
        return;
    }
    NaarBewerken(ps);
    ps.FieldByName(QStringLiteral("Punten(%1)").arg(n)).SetAsFloat(core::PrijsPercentage(deelnemers, plaats));
}

// Empty means not filled in and is accepted; with max 59, "59" passes while "60", "-1" and "5a" do
// not.
bool KlokdeelGeldig(const QString& tekst, int max) {
    if (tekst.isEmpty()) return true;
    bool ok = false;
    const int v = tekst.toInt(&ok);
    return ok && v >= 0 && v <= max;
}

void BerekenAlleAspunten(const std::function<void(const QString&, const QString&)>& voortgang) {
    db::Dataset& vl = core::DM->tbVluchten;
    db::Dataset& ps = core::DM->tbPrestats;
    // A filter left on would make the loop skip flights.
    vl.SetFiltered(false);
    if (!vl.Active()) vl.Open();
    if (!ps.Active()) ps.Open();
    // The result table follows the current flight through this source; the inner loop depends on
    // that to see the right rows.
    core::DM->dsVluchten.SetEnabled(true);
    db::DataSource& dsP = core::DM->dsPrestats;
    const bool aan = dsP.Enabled();
    // Keeps the screen from following each row. The earlier state is restored on both ways out.
    dsP.SetEnabled(false);
    try {
        db::Transaction tx({&ps});
        for (vl.First(); !vl.Eof(); vl.Next()) {
            if (voortgang)
                voortgang(vl.FieldByName("Vluchtcode").AsString() + "   " +
                              text::DateToStr(vl.FieldByName("Vluchtdatum").AsDate()) + "   " +
                              vl.FieldByName("Losplaats").AsString(),
                          QString());
            for (ps.First(); !ps.Eof(); ps.Next()) {
                const QString ring = ps.FieldByName("DuifRing").AsString();
                if (ring.isEmpty()) continue;
                // The callback gets either the flight or the ring; the other argument is empty.
                if (voortgang) voortgang(QString(), ring);
                NaarBewerken(ps);
                for (int n = 1; n <= core::kNiveaus; ++n) {
                    const int deelnemers = vl.FieldByName(QStringLiteral("AantalDuiven(%1)").arg(n)).AsInteger();
                    const int plaats = ps.FieldByName(QStringLiteral("Prijs(%1)").arg(n)).AsInteger();
                    ps.FieldByName(QStringLiteral("Punten(%1)").arg(n)).SetAsFloat(core::PrijsPercentage(deelnemers, plaats));
                }
                // Each row is posted before Next moves on; the commit comes only after the last
                // flight.
                ps.Post();
            }
        }
        tx.Commit();
    } catch (...) {
        // A row left half computed by the error is given up before the source is switched back.
        if (ps.Editing()) ps.Cancel();
        dsP.SetEnabled(aan);
        throw;
    }
    vl.First();
    dsP.SetEnabled(aan);
}

}  // namespace flights
