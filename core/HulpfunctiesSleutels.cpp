/*
 * Finds rows in the tables of the data module by key values given as texts. A search puts the
 * dataset in key mode, fills the key fields and goes to the key, and a text that a field refuses
 * takes the dataset out of key mode again before the error travels on. The dataset's position is
 * the shared state: a successful search moves it, and the routines that return a field read it
 * from the row just found. The bird's details come from a cursor of their own, tbDuifCtr, so
 * asking for them does not move the current bird in tbDuiven.
 */
#include "core/HulpfunctiesDb.h"

#include <utility>

#include "core/Unit3.h"

namespace core {

namespace {

// Gives a DbError instead of a null dereference when a lookup comes before the data module exists.
TDM& Dm() {
    if (!DM) throw db::DbError(db::GeneralError, QStringLiteral("Geen datamodule"));
    return *DM;
}

using Sleutel = std::initializer_list<std::pair<const char*, QString>>;

// The key search of the class library: key mode, key fields as texts, go to the key.
bool ZoekSleutel(db::Dataset& ds, Sleutel waarden) {
    ds.SetKey();
    try {
        for (const auto& [veld, waarde] : waarden) ds.FieldByName(veld).SetAsString(waarde);
    } catch (...) {
        // Without this the dataset would stay in key mode with a half-filled key after the error.
        ds.CheckBrowseMode();  // leave key mode
        throw;
    }
    return ds.GotoKey();
}

bool ZoekDuifCtr(const QString& organ, const QString& jaar, const QString& ring) {
    return ZoekSleutel(Dm().tbDuifCtr, {{"DuifOrgan", organ}, {"DuifJaar", jaar}, {"DuifRing", ring}});
}

// A field of the bird in tbDuifCtr, or "" when it is not there.
QString DuifVeld(const QString& organ, const QString& jaar, const QString& ring, const char* veld) {
    // The field is read only after a hit, because after a miss the cursor still stands on some
    // other bird. There is no test for a closed dataset here, so the breed and picture lookups
    // fail on one where the name lookup gives "".
    return ZoekDuifCtr(organ, jaar, ring) ? Dm().tbDuifCtr.FieldByName(veld).AsString() : QString();
}

}  // namespace

bool FindDuifCtr(const QString& organ, const QString& jaar, const QString& ring) { return ZoekDuifCtr(organ, jaar, ring); }

QString GetDuifnaam(const QString& organ, const QString& jaar, const QString& ring) {
    // Tested before the search, which would raise an error on a closed dataset.
    if (!Dm().tbDuifCtr.Active()) return {};
    return ZoekDuifCtr(organ, jaar, ring) ? Dm().tbDuifCtr.FieldByName("Duifnaam").AsString() : QStringLiteral("Onbekend");
}

QString GetDuifGeslachtLand(const QString& organ, const QString& jaar, const QString& ring, QString& geslacht) {
    // A bird without a country also gives "", so the result alone does not prove a miss; geslacht
    // is assigned only on a hit and needs a value from the caller beforehand.
    if (!Dm().tbDuifCtr.Active() || !ZoekDuifCtr(organ, jaar, ring)) return {};
    geslacht = Dm().tbDuifCtr.FieldByName("Geslacht").AsString();
    return Dm().tbDuifCtr.FieldByName("Land").AsString();
}

QString GetDuifRas(const QString& organ, const QString& jaar, const QString& ring) { return DuifVeld(organ, jaar, ring, "Ras"); }

QString GetDuifAfbeelding(const QString& organ, const QString& jaar, const QString& ring) {
    return DuifVeld(organ, jaar, ring, "Afbeelding");
}

bool FindDuif(const QString& organ, const QString& jaar, const QString& ring) {
    db::Dataset& ds = Dm().tbDuiven;
    ds.SetKey();
    try {
        try {
            // The year has its own inner try so that a refused text is replaced and the search
            // goes on in the same key mode. A refused ring or organ falls to the outer handler and
            // ends the search.
            ds.FieldByName("DuifJaar").SetAsString(jaar);
        } catch (const db::DbError&) {
            ds.FieldByName("DuifJaar").SetAsString(QStringLiteral("1900"));
        }
        ds.FieldByName("DuifRing").SetAsString(ring);
        ds.FieldByName("DuifOrgan").SetAsString(organ);
    } catch (...) {
        ds.CheckBrowseMode();
        throw;
    }
    return ds.GotoKey();
}

bool FindVlucht(const QString& datum, const QString& code) {
    return ZoekSleutel(Dm().tbVluchten, {{"Vluchtdatum", datum}, {"Vluchtcode", code}});
}

bool FindPrestatie(const QString& organ, const QString& jaar, const QString& ring, const QString& datum, const QString& code) {
    return ZoekSleutel(Dm().tbPrest, {{"DuifOrgan", organ}, {"DuifJaar", jaar}, {"DuifRing", ring}, {"Vluchtdatum", datum},
                                      {"Vluchtcode", code}});
}

bool FindKoppel(const QString& jaar, const QString& baknr, const QString& koppelnr) {
    return ZoekSleutel(Dm().tbKoppels, {{"Jaar", jaar}, {"Baknr", baknr}, {"Koppelnr", koppelnr}});
}

bool FindKweekRonde(const QString& jaar, const QString& baknr, const QString& koppelnr, const QString& rondenr) {
    // Has to come before the key search, which begins a key entry on this dataset; it lets the
    // search see rounds saved elsewhere.
    Dm().tbKweekOpSl1.Refresh();
    return ZoekSleutel(Dm().tbKweekOpSl1, {{"Jaar", jaar}, {"Baknr", baknr}, {"Koppelnr", koppelnr}, {"Rondenr", rondenr}});
}

// More than a test: on a hit tbDuifCods stands on the code found.
bool DuifcodeExists(const QString& code) { return ZoekSleutel(Dm().tbDuifCods, {{"DuifCode", code}}); }

}  // namespace core
