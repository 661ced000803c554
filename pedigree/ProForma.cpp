/*
 * Keeps one temporary pigeon row under a reserved key: placing it clears an earlier one, inserts
 * the new row and then looks it up again, and the guard's destructor repeats the removal at the
 * end of its scope. Each removal passes through the same test, so a row with more in it than a
 * name and parents stays.
 */
#include "pedigree/ProForma.h"

#include <stdexcept>

#include "platform/db/Dataset.h"

namespace pedigree {

namespace {

// The value list in NaarJongeDuif follows this field order: year, organisation, ring.
const QString kSleutel = QStringLiteral("DuifJaar;DuifOrgan;DuifRing");

bool NaarJongeDuif(db::Dataset& duiven) {
    if (!duiven.Active()) duiven.Open();
    duiven.CheckBrowseMode();
    return duiven.Locate(kSleutel, {kJongeDuifJaar, kJongeDuifOrgan, kJongeDuifRing});
}

// Only the key, the name and the parents are ever filled in a placeholder.
bool IsPlaatsvervanger(db::Dataset& duiven) {
    static const QStringList eigen = {"DuifJaar",    "DuifOrgan",   "DuifRing",  "Duifnaam",   "VaderOrgan",
                                      "VaderJaar",   "VaderRing",   "MoederOrgan", "MoederJaar", "MoederRing"};
    // A different name settles it at once. After that, any stored field outside the list that
    // shows text, even a "0", marks the row as a real bird.
    if (duiven.FieldByName("Duifnaam").AsString().trimmed() != kJongeDuifNaam) return false;
    for (int i = 0; i < duiven.FieldCount(); ++i) {
        db::Field& f = duiven.FieldAt(i);
        if (f.IsCalculated() || eigen.contains(f.FieldName())) continue;
        if (!f.AsString().trimmed().isEmpty()) return false;
    }
    return true;
}

void ZetOuder(db::Dataset& duiven, const QString& rol, const QString& organ, const QString& jaar,
              const QString& ring) {
    duiven.FieldByName(rol + "Organ").SetAsString(organ.trimmed());
    bool ok = false;
    // "2021" sets the year, while "" or "abc" fails the conversion and leaves the field as Insert
    // gave it.
    const int j = jaar.trimmed().toInt(&ok);
    if (ok) duiven.FieldByName(rol + "Jaar").SetAsInteger(j);
    duiven.FieldByName(rol + "Ring").SetAsString(ring.trimmed());
}

}  // namespace

bool VerwijderJongeDuif(db::Dataset& duiven) {
    // No row under the key counts as success, so callers need not check first.
    if (!NaarJongeDuif(duiven)) return true;
    if (!IsPlaatsvervanger(duiven)) return false;
    duiven.Delete();
    return true;
}

void PlaatsJongeDuif(db::Dataset& duiven, const ProFormaOuders& ouders) {
    if (!VerwijderJongeDuif(duiven))
        throw std::runtime_error("Ringnummer 99999-9999-9999999 is in gebruik door een duif");
    duiven.Insert();
    try {
        duiven.FieldByName("DuifOrgan").SetAsString(kJongeDuifOrgan);
        duiven.FieldByName("DuifJaar").SetAsInteger(kJongeDuifJaar);
        duiven.FieldByName("DuifRing").SetAsString(kJongeDuifRing);
        duiven.FieldByName("Duifnaam").SetAsString(kJongeDuifNaam);
        ZetOuder(duiven, QStringLiteral("Vader"), ouders.vaderOrgan, ouders.vaderJaar, ouders.vaderRing);
        ZetOuder(duiven, QStringLiteral("Moeder"), ouders.moederOrgan, ouders.moederJaar, ouders.moederRing);
        duiven.Post();
    } catch (...) {
        // The half-filled row is dropped before the error travels on, otherwise the dataset would
        // stay in its insert state.
        if (duiven.State() != db::DsState::Browse && duiven.Active()) duiven.Cancel();
        throw;
    }
    // The post rules of the pigeon table abandon a failed post without a word.
    if (!NaarJongeDuif(duiven)) throw std::runtime_error("Jonge duif niet opgeslagen");
}

JongeDuifOpruimer::~JongeDuifOpruimer() {
    try {
        // An edit still open is cancelled first, because the removal moves the cursor.
        if (duiven_.State() != db::DsState::Browse && duiven_.Active()) duiven_.Cancel();
        VerwijderJongeDuif(duiven_);
    } catch (...) {
        // Nothing may leave a destructor; the next pro-forma pedigree removes it.
    }
}

}  // namespace pedigree
