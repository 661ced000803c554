#pragma once

// A cursor of an import on one table file: finds a row by its whole key,
// edits it or adds it, and writes only the fields it is given. A guarded
// field that the table will not take keeps the row's value.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "legacy/DosImport.h"
#include "platform/db/Dataset.h"

namespace legacy {

class Tabelschrijver {
public:
    // Opens the table of the folder ("" = the current folder) on its primary key.
    Tabelschrijver(const QString& map, const QString& bestand, const QStringList& sleutel);

    db::Dataset ds;

    // Finds the row by its key, edits it or adds it, writes the key fields
    // and the fields, and posts. Throws the table layer's error; the row is
    // then given up.
    void Schrijf(const QVariantList& sleutel, const std::vector<Toekenning>& velden);
    // Only a row that is there: false when there is none.
    bool SchrijfBestaand(const QVariantList& sleutel, const std::vector<Toekenning>& velden);
    // The owner record: the first row, or a new one keyed "E1".
    void SchrijfEigenaar(const std::vector<Toekenning>& velden);
    // Removes every row (inside the caller's transaction).
    void Leeg();
    // Gives up a row being written.
    void Annuleer();

private:
    void Zet(const std::vector<Toekenning>& velden);
    void Post();
    QStringList sleutel_;
};

}  // namespace legacy
