/*
 * Writes rows through one open dataset: a row is found or appended, filled by Zet and posted. When
 * filling or posting throws, the pending edit is cancelled before the error goes on, so the cursor
 * can take a next row. Guarded values pass through Past first, and one that it rejects is skipped
 * without an error.
 */
#include "legacy/Tabelschrijver.h"

#include <optional>

#include "platform/db/TableFile.h"

namespace legacy {

namespace {

// The guarded write: the value as the field takes it, or nothing when the
// field cannot hold it or it lies outside the field's range.
std::optional<QVariant> Past(const db::Field& f, const db::FieldDef* def, const QVariant& v) {
    QVariant getypt;
    try {
        getypt = f.Convert(v);
    } catch (const db::ConversionError&) {
        return std::nullopt;
    }
    // The range is tested on the converted value; a null passes untested, as does a field without
    // a definition.
    if (!def || getypt.isNull()) return getypt;
    const double d = getypt.toDouble();
    if (def->minValue.isValid() && !def->minValue.isNull() && d < def->minValue.toDouble()) return std::nullopt;
    if (def->maxValue.isValid() && !def->maxValue.isNull() && d > def->maxValue.toDouble()) return std::nullopt;
    return getypt;
}

}  // namespace

Tabelschrijver::Tabelschrijver(const QString& map, const QString& bestand, const QStringList& sleutel)
    : ds(QStringLiteral("tbImport")), sleutel_(sleutel) {
    ds.SetDatabaseName(map);
    ds.SetTableName(bestand);
    ds.Open();
}

void Tabelschrijver::Zet(const std::vector<Toekenning>& velden) {
    for (const Toekenning& t : velden) {
        db::Field& f = ds.FieldByName(t.veld);
        if (!t.bewaakt) {
            f.SetValue(t.waarde);
        } else if (const auto getypt = Past(f, ds.FileDef().Field(t.veld), t.waarde)) {
            ds.SetFieldValue(f, *getypt);
        }
    }
}

void Tabelschrijver::Post() {
    try {
        ds.Post();
    } catch (...) {
        Annuleer();
        throw;
    }
}

void Tabelschrijver::Schrijf(const QVariantList& sleutel, const std::vector<Toekenning>& velden) {
    if (ds.FindKey(sleutel)) {
        ds.Edit();
    } else {
        ds.Append();
    }
    try {
        // The key fields are written in a found row too; sleutel must hold a value for each name
        // in sleutel_, in the same order.
        for (int i = 0; i < sleutel_.size(); ++i) ds.FieldByName(sleutel_[i]).SetValue(sleutel[i]);
        Zet(velden);
    } catch (...) {
        Annuleer();
        throw;
    }
    Post();
}

bool Tabelschrijver::SchrijfBestaand(const QVariantList& sleutel, const std::vector<Toekenning>& velden) {
    if (!ds.FindKey(sleutel)) return false;
    ds.Edit();
    try {
        Zet(velden);
    } catch (...) {
        Annuleer();
        throw;
    }
    Post();
    return true;
}

void Tabelschrijver::SchrijfEigenaar(const std::vector<Toekenning>& velden) {
    ds.First();
    if (ds.IsEmpty()) {
        ds.Append();
        ds.FieldByName("Key").SetAsString(QStringLiteral("E1"));
    } else {
        ds.Edit();
    }
    try {
        Zet(velden);
    } catch (...) {
        Annuleer();
        throw;
    }
    Post();
}

void Tabelschrijver::Leeg() {
    ds.File()->DeleteAll();
    // The rows were removed through the file and not through the cursor, which therefore has to
    // read the table again.
    ds.Refresh();
}

void Tabelschrijver::Annuleer() {
    // The test makes a call without a row being written harmless.
    if (ds.Editing()) ds.Cancel();
}

}  // namespace legacy
